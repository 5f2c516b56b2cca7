#include "app/main_window.h"

#include <QAction>
#include <QCloseEvent>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QWindow>

#include <array>
#include <exception>
#include <initializer_list>
#include <utility>

#include "app/about_dialog.h"
#include "app/emulator_control.h"
#include "app/graphics_setting_dialog.h"
#include "app/select_system_dialog.h"
#include "app/sound_setting_dialog.h"
#include "app/sound_test_dialog.h"
#include "input/input_system.h"
#include "platform/debug_output.h"
#include "platform/gfx/graphics_context.h"
#include "platform/gfx/graphics_system.h"
#include "video/display_context.h"

namespace {

struct MenuItem {
    const char* popup;
    const char* text;  // null: a separator
    int id;
    void (MainWindow::*handler)();  // null: grayed
};

// Menu 101, in order.
constexpr auto menu_items = std::to_array<MenuItem>({
    {"System", "Load...", MainWindow::ID_SYSTEM_LOAD, &MainWindow::on_load_system},
    {"System", "Reset", MainWindow::ID_SYSTEM_RESET, &MainWindow::on_reset},
    {"System", nullptr, 0, nullptr},
    {"System", "Exit", MainWindow::ID_SYSTEM_EXIT, &MainWindow::on_exit},
    {"Setting", "Graphics Setting...", MainWindow::ID_SETTING_GRAPHICS, &MainWindow::on_graphics_setting},
    {"Setting", "Sound Setting...", MainWindow::ID_SETTING_SOUND, &MainWindow::on_sound_setting},
    {"Setting", "Controler Setting...", MainWindow::ID_SETTING_CONTROLER, nullptr},
    {"Setting", "Link Setting...", MainWindow::ID_SETTING_LINK, nullptr},
    {"Setting", nullptr, 0, nullptr},
    {"Setting", "Game Option...", MainWindow::ID_SETTING_GAME_OPTION, nullptr},
    {"Setting", nullptr, 0, nullptr},
    {"Setting", "Toggle Full Screen Mode", MainWindow::ID_SETTING_FULL_SCREEN, &MainWindow::on_toggle_full_screen},
    {"Sound", "Sound Test...", MainWindow::ID_SOUND_TEST, &MainWindow::on_sound_test},
    {"Sound", "Wave Out...", MainWindow::ID_SOUND_WAVE_OUT, nullptr},
    {"Help", "About...", MainWindow::ID_HELP_ABOUT, &MainWindow::on_about},
});

struct Accelerator {
    int id;
    QKeyCombination keys;
};

// Accelerators 102. The Enter key is both Return and the keypad's Enter.
constexpr auto accelerators = std::to_array<Accelerator>({
    {MainWindow::ID_SYSTEM_EXIT, QKeyCombination(Qt::Key_Escape)},
    {MainWindow::ID_SETTING_FULL_SCREEN, QKeyCombination(Qt::AltModifier, Qt::Key_Return)},
    {MainWindow::ID_SETTING_FULL_SCREEN, QKeyCombination(Qt::AltModifier, Qt::Key_Enter)},
});

constexpr std::string_view error_caption = "error";

constexpr int default_device = -1;
constexpr int color_bits = 32;
constexpr int depth_bits = 32;
constexpr int refresh_rate = 60;

QString from_utf8(std::string_view text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

// Boxes have no owner window, as the program's boxes never had one.
void show_qt_message_box(std::string_view text, std::string_view caption) {
    QMessageBox box(QMessageBox::NoIcon, from_utf8(caption), from_utf8(text), QMessageBox::Ok);
    box.exec();
}

}  // namespace

MainWindow::MainWindow(std::unique_ptr<GraphicsSystem> graphics_system)
    : display(std::make_unique<DisplayContext>(*graphics_system)),
      input(std::make_unique<InputSystem>()),
      graphics(std::move(graphics_system)),
      picture(new QWindow),
      previous_message_box(set_message_box_handler(
          [this](std::string_view text, std::string_view caption) { show_box(text, caption); })) {
    // The container owns the picture from here on.
    setCentralWidget(QWidget::createWindowContainer(picture, this));
    picture->installEventFilter(this);
}

MainWindow::~MainWindow() {
    set_message_box_handler(std::move(previous_message_box));
    input.reset();
    // The context goes before the picture it draws in, and before the library it came from.
    display.reset();
}

bool MainWindow::build(bool with_menu) {
    if (with_menu) create_menu();
    setWindowTitle(from_utf8(title));
    return on_create();
}

void MainWindow::create_menu() {
    QMenu* menu = nullptr;
    for (const MenuItem& item : menu_items) {
        if (menu == nullptr || menu->title() != QString::fromUtf8(item.popup)) {
            menu = menuBar()->addMenu(QString::fromUtf8(item.popup));
        }
        if (item.text == nullptr) {
            menu->addSeparator();
            continue;
        }
        QAction* action = menu->addAction(QString::fromUtf8(item.text));
        action->setObjectName(QString::number(item.id));
        if (item.handler == nullptr) {
            action->setEnabled(false);
            continue;
        }
        connect(action, &QAction::triggered, this, [this, handler = item.handler] { run_command(handler); });
    }
    findChild<QAction*>(QString::number(ID_SETTING_FULL_SCREEN))->setCheckable(true);
}

void MainWindow::load_accelerators() {
    for (const Accelerator& accelerator : accelerators) {
        auto* action = findChild<QAction*>(QString::number(accelerator.id));
        // A window made without its menu has no commands to accelerate.
        if (action == nullptr) continue;
        QList<QKeySequence> keys = action->shortcuts();
        keys.append(QKeySequence(accelerator.keys));
        action->setShortcuts(keys);
        // Shortcuts of a hidden menu bar's actions would not fire; the window's own do.
        addAction(action);
    }
}

bool MainWindow::init_display() {
    if (display->init(height, width, picture, default_device, fullscreen, color_bits, depth_bits, refresh_rate)) return true;
    debug_output("Direct3D の初期化に失敗.\n");
    display->shutdown();
    return false;
}

bool MainWindow::on_create() {
    // The client area is the picture; the menu bar comes on top of it.
    resize(width, height + (menuWidget() != nullptr ? menuWidget()->sizeHint().height() : 0));
    // The picture's window must hang in the top-level one before a context is made on it.
    centralWidget()->winId();
    if (!init_display()) return false;
    if (!input->init()) {
        debug_output("DirectInput の初期化に失敗.\n");
        input->release();
        return false;
    }
    return true;
}

void MainWindow::on_destroy() {
    input->release();
    display->shutdown();
    quit_posted = true;
}

void MainWindow::closeEvent(QCloseEvent* event) {
    on_destroy();
    event->accept();
}

void MainWindow::changeEvent(QEvent* event) {
    if (event->type() == QEvent::ActivationChange && isActiveWindow()) input->acquire();
    QMainWindow::changeEvent(event);
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == picture) {
        switch (event->type()) {
        case QEvent::Expose:
            on_paint();
            break;
        case QEvent::Enter:
        case QEvent::MouseMove:
            on_set_cursor();
            break;
        default:
            break;
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

void MainWindow::on_paint() {
    // In full screen the next frame shows itself; windowed, the last one is shown again.
    if (display->ready && !display->fullscreen) display->context->update_frame(GraphicsContext::update_no_vsync);
}

void MainWindow::on_set_cursor() {
    if (display->fullscreen) {
        picture->setCursor(Qt::BlankCursor);
    } else {
        picture->unsetCursor();
    }
}

void MainWindow::show_box(std::string_view text, std::string_view caption) {
    // A box without an owner may open behind a full-screen window, where the user could neither
    // read nor close it.
    if (caption == error_caption) leave_full_screen();
    show_qt_message_box(text, caption);
}

void MainWindow::show_status(std::string_view text) {
    if (fullscreen) return;
    setWindowTitle(from_utf8(title + " - " + std::string(text)));
}

void MainWindow::run_command(void (MainWindow::*command)()) {
    try {
        (this->*command)();
    } catch (const std::exception& error) {
        show_message_box(error.what(), "error");
    }
}

bool MainWindow::stop_running_sound() {
    return reach_current_emulator([](EmulatorControl& game) { game.stop_sound(); });
}

void MainWindow::on_load_system() {
    if (!stop_running_sound()) return;
    SelectSystemDialog dialog(this);
    if (dialog.exec() == ModalDialog::accepted_result) {
        system_index = dialog.chosen_index;
        reset_requested = false;
    }
}

void MainWindow::on_reset() { reset_requested = true; }

void MainWindow::on_exit() { close(); }

void MainWindow::on_graphics_setting() {
    if (!stop_running_sound()) return;
    GraphicsSettingDialog dialog(*settings, this);
    const int result = dialog.exec();
    // Even unchanged settings are applied again.
    graphics_changed = true;
    // New textures need a new display, which the emulation loop makes when it finds this one gone.
    if (result == ModalDialog::accepted_result && system_index != -1) display->shutdown();
}

void MainWindow::on_sound_setting() {
    if (!stop_running_sound()) return;
    SoundSettingDialog dialog(*settings, this);
    if (dialog.exec() == ModalDialog::accepted_result) sound_changed = true;
}

void MainWindow::on_toggle_full_screen() {
    if (display->ready && system_index != -1) {
        switch_full_screen(!fullscreen);
    } else {
        show_full_screen_check();
    }
}

void MainWindow::leave_full_screen() {
    if (fullscreen) switch_full_screen(false);
}

void MainWindow::switch_full_screen(bool on) {
    fullscreen = on;
    // The whole screen is the picture's: no frame, no menu bar.
    setWindowState(fullscreen ? windowState() | Qt::WindowFullScreen : windowState() & ~Qt::WindowFullScreen);
    if (menuWidget() != nullptr) menuWidget()->setVisible(!fullscreen);
    display->shutdown();
    graphics_changed = true;
    debug_output(fullscreen ? "enter fullscreen mode.\n" : "enter window mode.\n");
    show_full_screen_check();
}

void MainWindow::show_full_screen_check() {
    // Qt flips a checkable item by itself when it is chosen: put back what holds.
    if (auto* action = findChild<QAction*>(QString::number(ID_SETTING_FULL_SCREEN))) action->setChecked(fullscreen);
}

void MainWindow::on_sound_test() {
    if (!stop_running_sound()) return;
    SoundTestDialog dialog(input->keyboard.get(), this);
    dialog.exec();
}

void MainWindow::on_about() {
    if (!stop_running_sound()) return;
    AboutDialog dialog(this);
    dialog.exec();
}
