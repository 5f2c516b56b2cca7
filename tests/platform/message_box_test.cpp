/*
 * Checks where show_message_box sends its text: to stderr by default, or to a handler once one is
 * installed. The handler is shared by the whole program, so the second test puts back the one it
 * found.
 */
#include "platform/message_box.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

TEST(MessageBox, WithoutAWindowTheBoxGoesToTheDebugOutput) {
    testing::internal::CaptureStderr();
    show_message_box("rr1cg0.bin : crc error.", "warning");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "warning: rr1cg0.bin : crc error.\n");
}

TEST(MessageBox, TheInstalledHandlerShowsTheBoxUntilReplaced) {
    std::vector<std::pair<std::string, std::string>> shown;
    // The call returns the handler it replaces. The lambda refers to the local vector, so it must
    // be uninstalled before the test returns.
    MessageBoxHandler previous = set_message_box_handler(
        [&](std::string_view text, std::string_view caption) { shown.emplace_back(text, caption); });
    show_message_box("Sound Initialize Error.", "error");
    EXPECT_EQ(shown, (std::vector<std::pair<std::string, std::string>>{{"Sound Initialize Error.", "error"}}));

    // An empty handler puts the default back.
    MessageBoxHandler mine = set_message_box_handler(nullptr);
    EXPECT_TRUE(mine);
    testing::internal::CaptureStderr();
    show_message_box("text", "caption");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "caption: text\n");
    // Still one entry: the second box did not reach the removed handler.
    EXPECT_EQ(shown.size(), 1u);
    set_message_box_handler(std::move(previous));
}

}  // namespace
