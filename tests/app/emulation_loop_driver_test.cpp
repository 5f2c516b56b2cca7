/*
 * Plays whole sessions of the emulation driver against a scripted window. Actions are queued by
 * firing number, run_emulation_driver blocks while they run inside its event handling, and the
 * recorded titles, boxes and EEPROM files are checked once it returns. A session has to end by a
 * scripted close or by an error, or the script's limit fails it.
 */
#include "app/program/emulation_driver.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "tests/app/emulation_loop_fixture.h"

namespace {

using EmulationDriverTest = EmulationLoopTest;

constexpr const char* building = "ovra tessa - initilizing system emulator ...";

TEST_F(EmulationDriverTest, ClosingTheWindowBeforeAGameIsChosenEndsTheWait) {
    close_at(3);

    run_emulation_driver(*frame, settings);
    EXPECT_EQ(script.firings, 3);
    EXPECT_EQ(status_count("initilizing system emulator ..."), 0);
    EXPECT_FALSE(std::filesystem::exists("eeprom"));
    EXPECT_TRUE(script.boxes.empty());
}

TEST_F(EmulationDriverTest, AGameChosenWhileWaitingIsRunUntilTheWindowCloses) {
    // Starts as true, the value the test rejects, so the test also fails if the action at firing 4
    // did not run.
    bool running_while_waiting = true;
    bool running = false;
    script.at(4, [&] {
        running_while_waiting = current_emulator != nullptr;
        window().system_index = ridge_racer;
    });
    script.at(12, [&] { running = current_emulator != nullptr; });
    // Actions of one firing run in the order they were added, so the check above sees the game
    // before this close.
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
        // Taken before the pass in hand draws, hence the one extra frame expected when the second
        // build's title appears.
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
    // Searching from the back finds the second of the two build titles; from the front it would
    // find the first game's.
    const auto second_run = std::find_if(titles.rbegin(), titles.rend(),
                                         [](const TitleChange& title) { return title.text == building; });
    ASSERT_NE(second_run, titles.rend());
    EXPECT_EQ(second_run->frames_drawn, drawn_before + 1);
    EXPECT_TRUE(first_saved);
    // A board writes its EEPROM as it goes, so the game still running at firing 16 has no file
    // yet.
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

TEST_F(EmulationDriverTest, DisplayThatCannotBeMadeAgainHasTheGameBuiltAgain) {
    script.at(3, [&] { window().system_index = ridge_racer; });
    script.at(8, [&] {
        // The request as asked and the retry at the library's defaults; the display goes as the
        // Graphics Setting command lets it go after a change of textures.
        graphics->failing_creations = 2;
        window().display->shutdown();
        window().graphics_changed = true;
    });

    // No close is scripted: the error box of the second run ends the session.
    run_emulation_driver(*frame, settings);
    // One request for the display at the start, then the two that fail.
    EXPECT_EQ(graphics->requests.size(), 3u);
    EXPECT_EQ(status_count("initilizing system emulator ..."), 2);
    // Without a display the new run has no renderer.
    ASSERT_EQ(script.boxes.size(), 1u);
    EXPECT_EQ(script.boxes[0].text, "Renderer initializing failed");
    EXPECT_EQ(script.boxes[0].caption, "error");
    EXPECT_FALSE(script.boxes[0].game_running);
    EXPECT_EQ(current_emulator, nullptr);
}

}  // namespace
