#pragma once

#include "platform/key_state_source.h"

#include <QObject>

#include <memory>

class QEvent;

// The DirectInput keyboard's state table, kept from the application's own key events. It filters
// the events of the whole application, since keyboard focus sits on whichever window (the
// picture's GL window, a dialog) the user last clicked. Qt sees keys only while the application
// has focus, so every key is released when it loses focus; none can stay down meanwhile.
class QtKeyboard : public QObject, public KeyStateSource {
public:
    // Null when there is no Qt application to take key events from.
    static std::unique_ptr<QtKeyboard> create();
    ~QtKeyboard() override;

    const KeyStates& key_states() const override { return keys; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QtKeyboard() = default;

    KeyStates keys{};
};
