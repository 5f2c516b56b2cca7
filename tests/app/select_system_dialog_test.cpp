/*
 * Drives the system selection dialog through its numbered controls and checks the two things it
 * leaves behind: the result code, 1 for a choice and 2 for none, and chosen_index, which is the
 * row or -1. The choice follows the list's selection and not its current row, and a double click
 * on an entry ends the dialog as OK does.
 */
#include "app/select_system_dialog.h"

#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include "tests/app/dialog_test_support.h"

namespace {

class SelectSystemDialogTest : public testing::Test {
protected:
    // Declared first because members are initialised in declaration order and Qt needs the
    // application object before any widget is built.
    QApplication& application = widget_application();
    SelectSystemDialog dialog{nullptr};
    QListWidget& list = control<QListWidget>(dialog, 1000);
};

TEST_F(SelectSystemDialogTest, ListsTheSixGamesInSystemOrderWithNoneChosen) {
    EXPECT_EQ(dialog.windowTitle(), "Select System");
    const QStringList expected{"Ridge Racer (Japan-A)", "Ridge Racer 2 (Japan-A)", "Ridge Racer 2 (Japan-B)",
                               "Rave Racer (Japan-A)",  "Rave Racer (Japan-B)",    "Rave Racer (World-B)"};
    QStringList shown;
    for (int row = 0; row < list.count(); ++row) shown.append(list.item(row)->text());
    EXPECT_EQ(shown, expected);
    EXPECT_TRUE(list.selectedItems().isEmpty());
    EXPECT_EQ(dialog.chosen_index, -1);
    EXPECT_TRUE(control<QPushButton>(dialog, 1).isDefault());
    EXPECT_EQ(control<QPushButton>(dialog, 1).text(), "OK");
    EXPECT_EQ(control<QPushButton>(dialog, 2).text(), "Cancel");
}

TEST_F(SelectSystemDialogTest, OkWithNothingSelectedChoosesNothing) {
    // The current row alone is no choice.
    list.setCurrentRow(3, QItemSelectionModel::NoUpdate);
    // OK without a selection ends with the same result as Cancel.
    control<QPushButton>(dialog, 1).click();
    EXPECT_EQ(dialog.result(), 2);
    EXPECT_EQ(dialog.chosen_index, -1);
}

TEST_F(SelectSystemDialogTest, OkChoosesTheSelectedGame) {
    // Without a selection flag this call also selects the row, unlike the NoUpdate form.
    list.setCurrentRow(3);
    control<QPushButton>(dialog, 1).click();
    EXPECT_EQ(dialog.result(), 1);
    EXPECT_EQ(dialog.chosen_index, 3);
}

TEST_F(SelectSystemDialogTest, DoubleClickChoosesTheGameClicked) {
    // Shown first so that the list is laid out and the item's rectangle gives a point that can be
    // clicked.
    dialog.show();
    QListWidgetItem* item = list.item(5);
    const QPoint centre = list.visualItemRect(item).center();
    // A double click selects on its first press, as the list box does.
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, centre);
    QTest::mouseDClick(list.viewport(), Qt::LeftButton, {}, centre);
    EXPECT_EQ(dialog.result(), 1);
    EXPECT_EQ(dialog.chosen_index, 5);
}

TEST_F(SelectSystemDialogTest, CancelAndEscEndWithTwo) {
    list.setCurrentRow(1);
    control<QPushButton>(dialog, 2).click();
    EXPECT_EQ(dialog.result(), 2);

    dialog.show();
    // Clears the 2 left by Cancel, so that only the Escape key can bring it back.
    dialog.setResult(0);
    QTest::keyClick(&dialog, Qt::Key_Escape);
    EXPECT_EQ(dialog.result(), 2);
}

}  // namespace
