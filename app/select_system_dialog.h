#pragma once

#include <array>

#include "app/modal_dialog.h"

class QListWidget;

// The games as the list shows them, by system index.
inline constexpr std::array<const char*, 6> system_titles{
    "Ridge Racer (Japan-A)", "Ridge Racer 2 (Japan-A)", "Ridge Racer 2 (Japan-B)",
    "Rave Racer (Japan-A)",  "Rave Racer (Japan-B)",    "Rave Racer (World-B)",
};

// "Select System": the game to run, chosen with OK or a double click in the list.
class SelectSystemDialog : public ModalDialog {
public:
    static constexpr int system_list_id = 1000;

    explicit SelectSystemDialog(QWidget* owner);

    // The system index chosen; -1 until one is.
    int chosen_index = -1;

protected:
    void on_ok() override;

private:
    QListWidget* system_list;
};
