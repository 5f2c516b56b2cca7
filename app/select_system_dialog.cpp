#include "app/select_system_dialog.h"

#include <QBoxLayout>
#include <QListWidget>

SelectSystemDialog::SelectSystemDialog(QWidget* owner)
    : ModalDialog(owner, "Select System"), system_list(with_id(new QListWidget(this), system_list_id)) {
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(system_list);
    for (const char* title : system_titles) system_list->addItem(QString::fromUtf8(title));
    connect(system_list, &QListWidget::itemDoubleClicked, this, [this] { on_ok(); });
    add_ok_cancel(*layout);
}

void SelectSystemDialog::on_ok() {
    // The current row is only the keyboard's place in the list; what counts is the selection.
    const QList<QListWidgetItem*> selected = system_list->selectedItems();
    chosen_index = selected.isEmpty() ? -1 : system_list->row(selected.front());
    done(chosen_index >= 0 ? accepted_result : cancelled_result);
}
