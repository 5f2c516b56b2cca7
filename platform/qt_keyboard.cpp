/*
 * Keeps a table of key states current through an application-wide event filter, installed by
 * create() and removed by the destructor. Events are only observed: each goes on to the base class
 * and then to its receiver.
 */
#include "platform/qt_keyboard.h"

#include "platform/qt_key_table.h"

#include <QCoreApplication>
#include <QKeyEvent>

std::unique_ptr<QtKeyboard> QtKeyboard::create() {
    QCoreApplication* application = QCoreApplication::instance();
    if (application == nullptr) {
        return nullptr;
    }
    // The constructor is private, so std::make_unique cannot reach it.
    std::unique_ptr<QtKeyboard> keyboard(new QtKeyboard);
    application->installEventFilter(keyboard.get());
    return keyboard;
}

QtKeyboard::~QtKeyboard() {
    // The application may already be gone here, and then there is no filter left to remove.
    if (QCoreApplication* application = QCoreApplication::instance()) {
        application->removeEventFilter(this);
    }
}

bool QtKeyboard::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease: {
        const auto* key = static_cast<const QKeyEvent*>(event);
        // Auto-repeat sends release and press pairs while the key stays down.
        if (key->isAutoRepeat()) {
            break;
        }
        const int number = direct_input_key(key->key(), key->modifiers());
        // A -1 cast to size_t would index far outside the table.
        if (number >= 0) {  // the table gives 0..255 or -1
            keys[static_cast<std::size_t>(number)] = event->type() == QEvent::KeyPress ? KEY_DOWN : 0;
        }
        break;
    }
    case QEvent::ApplicationStateChange:
        if (static_cast<const QApplicationStateChangeEvent*>(event)->applicationState() != Qt::ApplicationActive) {
            keys.fill(0);
        }
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}
