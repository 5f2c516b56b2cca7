#pragma once

#include <QDialog>
#include <QString>

class QBoxLayout;
class QLineEdit;
class QPushButton;

// A dialog run modally with exec(), over its owner. It ends with 1 when accepted and with 2 on
// Cancel, Esc or the close box. Every control is named after its numeric id, so that it can be
// found by it.
class ModalDialog : public QDialog {
public:
    static constexpr int ok_id = 1;
    static constexpr int cancel_id = 2;
    static constexpr int accepted_result = 1;
    static constexpr int cancelled_result = 2;

    ModalDialog(QWidget* owner, const char* title);

    void reject() override;

protected:
    template <class Control>
    static Control* with_id(Control* control, int id) {
        control->setObjectName(QString::number(id));
        return control;
    }

    // Takes digits only, as a number-only edit does.
    static void take_digits_only(QLineEdit& edit);

    // "OK" as the default button, calling `on_ok`, and "Cancel", side by side at the end of `layout`.
    void add_ok_cancel(QBoxLayout& layout);
    QPushButton* add_button(QBoxLayout& layout, int id, const char* text);

    virtual void on_ok() { done(accepted_result); }
};
