/*
 * Builds the whole box in its constructor: a fixed-size column of text lines above an OK button
 * pushed to the right, which Enter also presses and which ends the dialog with accepted_result.
 */
#include "app/about_dialog.h"

#include <QBoxLayout>
#include <QLabel>
#include <QPushButton>

AboutDialog::AboutDialog(QWidget* owner) : ModalDialog(owner, "About") {
    auto* layout = new QVBoxLayout(this);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    for (const char* line : {"ovra tessa", "Version 1.0", "Quillmar Emulator"}) {
        layout->addWidget(new QLabel(QString::fromUtf8(line), this));
    }
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    QPushButton* ok = add_button(*buttons, ok_id, "OK");
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, [this] { done(accepted_result); });
    layout->addLayout(buttons);
}
