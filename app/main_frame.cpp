/*
 * Opens the main window and hands Qt's events to it one pass at a time, for a caller that runs its
 * own loop.
 */
#include "app/main_frame.h"

#include <QCoreApplication>

#include "platform/gfx/gl_graphics_system.h"

MainFrame::MainFrame() : MainFrame(std::make_unique<GlGraphicsSystem>()) {}

MainFrame::MainFrame(std::unique_ptr<GraphicsSystem> graphics) : window(std::move(graphics)) {}

bool MainFrame::create_window(bool with_menu) {
    // build comes first: it makes the menu actions that load_accelerators looks up.
    if (!window.build(with_menu)) return false;
    window.show();
    window.load_accelerators();
    return true;
}

bool MainFrame::pump_messages() { return handle_events(QEventLoop::AllEvents); }

bool MainFrame::wait_for_messages() { return handle_events(QEventLoop::WaitForMoreEvents); }

bool MainFrame::handle_events(QEventLoop::ProcessEventsFlags flags) {
    QCoreApplication::processEvents(flags);
    // No event loop of the application's own runs to delete what was handed to deleteLater.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // Read after the events, so a close handled in this pass counts at once.
    return !window.quit_posted;
}
