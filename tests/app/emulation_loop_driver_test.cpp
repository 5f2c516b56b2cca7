/*
 * Runs the driver against a real main window over a recording graphics library and checks when a
 * game is built, swapped and torn down. A test first puts actions at numbered firings of the
 * fixture's zero timer, then calls the driver, which returns when the run has ended, so the
 * actions run inside its event handling. They choose a game by writing the window's
 * `system_index`. The outcome is read from the recorded titles, the EEPROM files,
 * `current_emulator` and the boxes noted.
 */
#include "app/program/emulation_driver.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <ostream>
#include <string>

#include "tests/app/emulation_loop_fixture.h"

namespace {

using EmulationDriverTest = EmulationLoopTest;

// The whole title, prefix included, since it is compared with recorded titles directly;
// `status_count` adds the prefix itself.
constexpr const char* building = "ovra tessa - initilizing system emulator ...";

TEST_F(EmulationDriverTest, ClosingTheWindowBeforeAGameIsChosenEndsTheWait) {
    close_at(3);

    run_emulation_driver(*frame, settings);
    // A fourth firing would mean that events were handled again after the close.
    EXPECT_EQ(script.firings, 3);
    EXPECT_EQ(status_count("initilizing system emulator ..."), 0);
    EXPECT_FALSE(std::filesystem::exists("eeprom"));
    EXPECT_TRUE(script.boxes.empty());
}

TEST_F(EmulationDriverTest, AGameChosenWhileWaitingIsRunUntilTheWindowCloses) {
    // Starts as the opposite of what is expected, so an action that did not run fails the test.
    bool running_while_waiting = true;
    bool running = false;
    script.at(4, [&] {
        running_while_waiting = current_emulator != nullptr;
        window().system_index = ridge_racer;
    });
    script.at(12, [&] { running = current_emulator != nullptr; });
    // Actions at one firing run in the order they were added, so `running` is read before the
    // window closes.
    close_at(12);

    run_emulation_driver(*frame, settings);
    EXPECT_FALSE(running_while_waiting);
    EXPECT_TRUE(running);
    EXPECT_EQ(status_count("system resetted"), 1);
    EXPECT_EQ(current_emulator, nullptr);
    EXPECT_TRUE(std::filesystem::exists("eeprom/rr1.bin"));
    EXPECT_TRUE(script.boxes.empty());
}

TEST_F(EmulationDriverTest, AnotherGameChosenIsBuiltOnceThePassInHandIsDrawn) {
    int drawn_before = 0;
    bool first_saved = false;
    bool second_saved = true;
    bool running = false;
    script.at(3, [&] { window().system_index = ridge_racer; });
    script.at(8, [&] {
        drawn_before = frames_drawn();
        window().system_index = rave_racer;
    });
    script.at(16, [&] {
        first_saved = std::filesystem::exists("eeprom/rr1.bin");
        second_saved = std::filesystem::exists("eeprom/rv1.bin");
        running = current_emulator != nullptr;
    });
    close_at(16);

    run_emulation_driver(*frame, settings);
    EXPECT_EQ(status_count("initilizing system emulator ..."), 2);
    EXPECT_EQ(status_count("system resetted"), 2);
    // Searched from the back, this finds the latest build, the second of the two counted above.
    const auto second_run = std::find_if(titles.rbegin(), titles.rend(),
                                         [](const TitleChange& title) { return title.text == building; });
    ASSERT_NE(second_run, titles.rend());
    // The choice falls in event handling; the pass then draws one more frame before the new build
    // sets its title.
    EXPECT_EQ(second_run->frames_drawn, drawn_before + 1);
    EXPECT_TRUE(first_saved);
    EXPECT_FALSE(second_saved);
    EXPECT_TRUE(running);
    EXPECT_TRUE(std::filesystem::exists("eeprom/rv1.bin"));
    EXPECT_TRUE(script.boxes.empty());
}

TEST_F(EmulationDriverTest, TheSameGameChosenAgainGoesOnRunning) {
    script.at(3, [&] { window().system_index = ridge_racer; });
    script.at(8, [&] { window().system_index = ridge_racer; });
    close_at(14);

    run_emulation_driver(*frame, settings);
    EXPECT_EQ(status_count("initilizing system emulator ..."), 1);
    EXPECT_TRUE(script.boxes.empty());
}

// A display released in the running game that the graphics library cannot make again: three tries
// in the mode it was in, each as asked and at the library's defaults, then three in the window
// when that was full screen.
struct LostDisplay {
    const char* name;
    bool full_screen;  // released by the full-screen toggle, else by a change of textures
    int creations;     // tried after the loss
};

// Found by gtest through the argument's namespace, so it must stay in the same one as
// `LostDisplay`.
void PrintTo(const LostDisplay& lost, std::ostream* out) { *out << lost.name; }

class LostDisplayTest : public EmulationDriverTest, public testing::WithParamInterface<LostDisplay> {};

TEST_P(LostDisplayTest, EndsWithAnErrorInTheWindowWithoutBuildingTheGameAgain) {
    const LostDisplay& lost = GetParam();
    script.at(3, [&] { window().system_index = ridge_racer; });
    // No close is scripted: the failed creations alone must end the run.
    script.at(8, [&] { lose_display(lost.full_screen, lost.creations); });

    run_emulation_driver(*frame, settings);
    // Request 0 is the window made in `SetUp`, so the totals are 7 and 13; the assertion also
    // guards the indexing below.
    ASSERT_EQ(graphics->requests.size(), 1u + lost.creations);
    for (int index = 1; index <= lost.creations; ++index) {
        SCOPED_TRACE(index);
        // With 12 creations, requests 1-6 are full screen and 7-12 windowed; with 6, all are
        // windowed.
        EXPECT_EQ(graphics->requests[index].fullscreen, lost.full_screen && index <= 6);
    }
    EXPECT_EQ(status_count("initilizing system emulator ..."), 1);
    ASSERT_EQ(script.boxes.size(), 1u);
    EXPECT_EQ(script.boxes[0].text, "Renderer initializing failed");
    EXPECT_EQ(script.boxes[0].caption, "error");
    EXPECT_FALSE(script.boxes[0].fullscreen);
    EXPECT_FALSE(script.boxes[0].game_running);
    EXPECT_TRUE(script.boxes[0].rr1_eeprom_saved);
    EXPECT_EQ(current_emulator, nullptr);
}

INSTANTIATE_TEST_SUITE_P(Modes, LostDisplayTest,
                         testing::Values(LostDisplay{"Windowed", false, 6}, LostDisplay{"FullScreen", true, 12}),
                         [](const testing::TestParamInfo<LostDisplay>& info) { return std::string(info.param.name); });

}  // namespace
