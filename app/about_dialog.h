#pragma once

#include "app/modal_dialog.h"

// "About": the program's name and version; OK, Esc or the close box end it.
class AboutDialog : public ModalDialog {
public:
    explicit AboutDialog(QWidget* owner);
};
