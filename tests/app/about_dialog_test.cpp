/*
 * Builds the about dialog without a parent and checks its title, its three labels and the result
 * each way of closing leaves.
 */
#include "app/about_dialog.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include "tests/app/dialog_test_support.h"

namespace {

TEST(AboutDialog, ShowsTheProgramAndEndsWithOkOrEsc) {
    widget_application();
    AboutDialog dialog(nullptr);
    EXPECT_EQ(dialog.windowTitle(), "About");
    QStringList lines;
    for (const QLabel* label : dialog.findChildren<QLabel*>()) lines.append(label->text());
    EXPECT_TRUE(lines.contains("ovra tessa"));
    EXPECT_TRUE(lines.contains("Quillmar Emulator"));
    EXPECT_EQ(lines.size(), 3) << "with the version line";

    control<QPushButton>(dialog, 1).click();
    EXPECT_EQ(dialog.result(), 1);
    dialog.show();
    QTest::keyClick(&dialog, Qt::Key_Escape);
    // The result still held 1 from the click, so 2 can only come from Esc.
    EXPECT_EQ(dialog.result(), 2);
}

}  // namespace
