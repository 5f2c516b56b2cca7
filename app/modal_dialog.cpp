/*
 * Gives the dialogs their common ground: title, modality, named buttons and the way they end. OK
 * goes to the virtual on_ok, and an override must call done itself to close.
 */
#include "app/modal_dialog.h"

#include <QBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>

ModalDialog::ModalDialog(QWidget* owner, const char* title) : QDialog(owner) {
    setWindowTitle(QString::fromUtf8(title));
    setModal(true);
}

// QDialog brings Esc and the close box here too; its own version would end with 0.
void ModalDialog::reject() { done(cancelled_result); }

// Empty text passes too, and length is not limited. The edit owns the validator.
void ModalDialog::take_digits_only(QLineEdit& edit) {
    edit.setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), &edit));
}

QPushButton* ModalDialog::add_button(QBoxLayout& layout, int id, const char* text) {
    auto* button = with_id(new QPushButton(QString::fromUtf8(text), this), id);
    layout.addWidget(button);
    return button;
}

void ModalDialog::add_ok_cancel(QBoxLayout& layout) {
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    QPushButton* ok = add_button(*buttons, ok_id, "OK");
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, [this] { on_ok(); });
    connect(add_button(*buttons, cancel_id, "Cancel"), &QPushButton::clicked, this, &ModalDialog::reject);
    layout.addLayout(buttons);
}
