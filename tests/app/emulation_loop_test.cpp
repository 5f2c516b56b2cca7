#include "app/program/emulation_loop.h"

#include <QAction>
#include <QCheckBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSlider>
#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <ostream>
#include <span>
#include <string>
#include <vector>

#include "cpu/cpu_state.h"
#include "tests/app/emulation_loop_fixture.h"
#include "tests/support/file_bytes.h"
#include "tests/support/scoped_environment.h"
#include "tests/support/sound_rom/synthetic_sound_rom.h"

namespace {

class EmulationLoopRunTest : public EmulationLoopTest {
protected:
    EmulationLoopRunTest() { window().system_index = ridge_racer; }

    // True asks the caller for another run, as after a display that could not be made again; false
    // ends the program, after a close as well as after an error box.
    bool run() { return run_emulation_loop(*frame, settings); }

    // The program counter each time the title said "system resetted".
    std::vector<uint32_t> reset_pcs() const {
        // The pc values were stored by the title-change handler at the moment the title was set,
        // so they show whether the CPU had been reset by then.
        std::vector<uint32_t> pcs;
        for (const TitleChange& title : titles) {
            if (title.text == "ovra tessa - system resetted") pcs.push_back(title.pc);
        }
        return pcs;
    }
};

TEST_F(EmulationLoopRunTest, RunsTheChosenGameFrameByFrameUntilTheWindowCloses) {
    bool running = false;
    int drawn = 0;
    script.at(10, [&] {
        running = current_emulator != nullptr;
        drawn = frames_drawn();
    });
    close_at(10);

    EXPECT_FALSE(run());
    EXPECT_TRUE(running);
    // Nine passes ran before the tenth handled the events; each drew its completed frame.
    EXPECT_EQ(drawn, 9);
    EXPECT_EQ(reset_pcs(), std::vector<uint32_t>{program_label("start")});
    // The emulator is gone: the dialogs find none, and the board saved its EEPROM.
    EXPECT_EQ(current_emulator, nullptr);
    EXPECT_TRUE(std::filesystem::exists("eeprom/rr1.bin"));
    EXPECT_TRUE(script.boxes.empty());
}

TEST_F(EmulationLoopRunTest, ResetRequestResetsTheCpuBeforeTheTitleSaysSo) {
    script.at(6, [&] { window().on_reset(); });
    close_at(12);

    EXPECT_FALSE(run());
    const uint32_t start = program_label("start");
    // One entry from the start of the game, one from the request. Had the title come before the
    // reset, the second would hold the address the game had reached. The outer parentheses keep
    // the comma in the braces from splitting the macro's arguments.
    EXPECT_EQ(reset_pcs(), (std::vector<uint32_t>{start, start}));
    EXPECT_FALSE(window().reset_requested);
}

TEST_F(EmulationLoopRunTest, ReleasedDisplayIsMadeAgainInTheNewModeAndTheRendererWithIt) {
    script.at(5, [&] { window().on_toggle_full_screen(); });
    bool ready = false;
    int drawn = 0;
    std::size_t textures = 0;
    script.at(10, [&] {
        ready = window().display->ready;
        // Counts on the current display's device alone, so frames drawn before the switch drop
        // out.
        drawn = frames_drawn();
        textures = device_calls<TextureCreate>().size();
    });
    close_at(10);

    EXPECT_FALSE(run());
    ASSERT_EQ(graphics->requests.size(), 2u);
    const ContextRequest& request = graphics->requests[1];
    EXPECT_TRUE(request.fullscreen);
    EXPECT_EQ(request.window, window().display_window());
    EXPECT_EQ(request.device_index, -1);
    EXPECT_EQ(request.width, 640);
    EXPECT_EQ(request.height, 480);
    EXPECT_EQ(request.color_bits, 32);
    EXPECT_EQ(request.depth_bits, 32);
    EXPECT_EQ(request.refresh_rate, 60);
    EXPECT_TRUE(ready);
    // The pass that made it again and the four after it drew on the new device, with textures of
    // its own.
    EXPECT_EQ(drawn, 5);
    EXPECT_GT(textures, 0u);
    EXPECT_FALSE(window().graphics_changed);
    EXPECT_TRUE(script.boxes.empty());
}

TEST_F(EmulationLoopRunTest, RendererThatCannotBeMadeOnTheNewDisplayEndsWithAnError) {
    script.at(5, [&] {
        graphics->refusing_textures = true;
        window().on_toggle_full_screen();
    });

    EXPECT_FALSE(run());
    ASSERT_EQ(script.boxes.size(), 1u);
    EXPECT_EQ(script.boxes[0].text, "Renderer initializing failed");
    EXPECT_EQ(script.boxes[0].caption, "error");
    EXPECT_FALSE(script.boxes[0].game_running);
    EXPECT_TRUE(script.boxes[0].rr1_eeprom_saved);
    // The box is not left behind the full-screen window.
    EXPECT_FALSE(script.boxes[0].fullscreen);
    EXPECT_FALSE(window().fullscreen);
}

TEST_F(EmulationLoopRunTest, AnErrorInFullScreenIsShownInTheWindow) {
    script.at(5, [&] { window().on_toggle_full_screen(); });
    script.at(8, [&] {
        // A read that no device of the board claims.
        cpu_state.pc = program_label("read_a0");
        cpu_state.a(0) = 0xC0000000;
    });

    EXPECT_FALSE(run());
    ASSERT_EQ(script.boxes.size(), 1u);
    EXPECT_EQ(script.boxes[0].text, "Bus Error Exception");
    EXPECT_FALSE(script.boxes[0].fullscreen);
    EXPECT_FALSE(window().fullscreen);
    EXPECT_FALSE(window().menuWidget()->isHidden());
    EXPECT_FALSE(control<QAction>(window(), MainWindow::ID_SETTING_FULL_SCREEN).isChecked());
}

// A display released in the running game that the graphics library fails to make this many times
// over; each try asks as the window first did, then at the library's defaults.
struct DisplayLoss {
    const char* name;
    bool full_screen;      // released by the full-screen toggle, else by a change of textures
    int failing_creations;
    std::size_t requests;  // made in all, the window's first included
    bool ends_full_screen;
};

void PrintTo(const DisplayLoss& loss, std::ostream* out) { *out << loss.name; }

const DisplayLoss display_losses[] = {
    {"FullScreenAtTheDefaultsOfTheFirstTry", true, 1, 3, true},
    {"FullScreenOnTheSecondTry", true, 2, 4, true},
    {"FullScreenAtTheDefaultsOfTheLastTry", true, 5, 7, true},
    {"TheWindowOnceFullScreenCannotBeHad", true, 6, 8, false},
    {"TheWindowAfterAChangeOfTextures", false, 5, 7, false},
};

class DisplayRecreationTest : public EmulationLoopRunTest, public testing::WithParamInterface<DisplayLoss> {};

TEST_P(DisplayRecreationTest, IsTriedAgainAndTheGameGoesOnWithoutBeingBuiltAgain) {
    const DisplayLoss& loss = GetParam();
    script.at(5, [&] { lose_display(loss.full_screen, loss.failing_creations); });
    int drawn = 0;
    script.at(10, [&] { drawn = frames_drawn(); });
    close_at(10);

    EXPECT_FALSE(run());
    ASSERT_EQ(graphics->requests.size(), loss.requests);
    EXPECT_EQ(graphics->requests.back().fullscreen, loss.ends_full_screen);
    EXPECT_EQ(window().fullscreen, loss.ends_full_screen);
    EXPECT_EQ(window().isFullScreen(), loss.ends_full_screen);
    EXPECT_EQ(window().menuWidget()->isHidden(), loss.ends_full_screen);
    // The pass that made it again and the four after it drew on it.
    EXPECT_EQ(drawn, 5);
    EXPECT_EQ(status_count("initilizing system emulator ..."), 1);
    EXPECT_TRUE(script.boxes.empty());
}

INSTANTIATE_TEST_SUITE_P(Losses, DisplayRecreationTest, testing::ValuesIn(display_losses),
                         [](const testing::TestParamInfo<DisplayLoss>& info) { return std::string(info.param.name); });

TEST_F(EmulationLoopRunTest, ChangedGraphicsSettingsAreAppliedAgain) {
    // Differs from the 0 expected below, so an action that did not run fails the test.
    int lines_before = -1;
    int lines_after = 0;
    script.at(5, [&] {
        lines_before = lines_drawn();
        settings.set_string("/general/graphics/interlace", "1");
        window().graphics_changed = true;
    });
    script.at(10, [&] { lines_after = lines_drawn(); });
    close_at(10);

    EXPECT_FALSE(run());
    EXPECT_EQ(lines_before, 0);
    // Every other row of the four frames drawn since.
    EXPECT_EQ(lines_after, 4 * 240);
    EXPECT_FALSE(window().graphics_changed);
    EXPECT_TRUE(script.boxes.empty());
}

TEST_F(EmulationLoopRunTest, ChangedSoundSettingsReopenTheOutput) {
    script.at(5, [&] {
        settings.set_string("/general/sound/playback_freq", "22050");
        window().sound_changed = true;
    });
    close_at(10);

    EXPECT_FALSE(run());
    // Once while the game is built and once for the reopening.
    EXPECT_EQ(status_count("initializing sound sequencer ..."), 2);
    EXPECT_FALSE(window().sound_changed);
    EXPECT_TRUE(script.boxes.empty());
}

TEST_F(EmulationLoopRunTest, SoundAndGraphicsChangesOfOnePassAreBothCarriedOut) {
    int lines = 0;
    script.at(5, [&] {
        settings.set_string("/general/graphics/interlace", "1");
        window().sound_changed = true;
        window().graphics_changed = true;
    });
    script.at(10, [&] { lines = lines_drawn(); });
    close_at(10);

    EXPECT_FALSE(run());
    EXPECT_TRUE(script.boxes.empty());
    EXPECT_EQ(status_count("initializing sound sequencer ..."), 2);
    // The same 960 lines as for a graphics change alone: the sound change in that pass neither
    // drops nor delays it.
    EXPECT_EQ(lines, 4 * 240);
}

TEST_F(EmulationLoopRunTest, SoundOutputThatCannotBeReopenedEndsWithAnError) {
    std::optional<ScopedEnvironment> no_device;
    script.at(5, [&] {
        no_device.emplace("SDL_AUDIODRIVER", missing_audio_driver);
        window().sound_changed = true;
    });

    EXPECT_FALSE(run());
    ASSERT_EQ(script.boxes.size(), 1u);
    EXPECT_EQ(script.boxes[0].text, "Sound Initialize Error.");
    EXPECT_EQ(script.boxes[0].caption, "error");
    EXPECT_FALSE(script.boxes[0].game_running);
    EXPECT_TRUE(script.boxes[0].rr1_eeprom_saved);
    EXPECT_EQ(current_emulator, nullptr);
}

TEST_F(EmulationLoopRunTest, SoundSettingRefusesABadBufferSizeAndTheGameGoesOn) {
    bool open_after_refusal = false;
    std::string size_after_refusal;
    std::vector<std::string> refusal;
    int drawn_at_refusal = 0;
    int drawn_at_end = 0;
    script.at(5, [&] {
        when_modal_opens([&](QWidget& dialog) {
            control<QLineEdit>(dialog, 1012).setText("0");
            // The script's own timer waits while its step runs: the box is closed here.
            when_modal_opens([&](QWidget& modal) {
                auto& box = dynamic_cast<QMessageBox&>(modal);
                refusal = {box.windowTitle().toStdString(), box.text().toStdString(),
                           current_emulator != nullptr ? "game running" : "no game"};
                box.done(QMessageBox::Ok);
            });
            control<QPushButton>(dialog, 1).click();
            open_after_refusal = dialog.isVisible();
            size_after_refusal = settings.get_string("/general/sound/buffer_size");
            drawn_at_refusal = frames_drawn();
            // Mended by the user, and accepted.
            control<QLineEdit>(dialog, 1012).setText("60");
            control<QPushButton>(dialog, 1).click();
        });
        control<QAction>(window(), 40008).trigger();
    });
    script.at(12, [&] { drawn_at_end = frames_drawn(); });
    close_at(12);

    EXPECT_FALSE(run());
    EXPECT_EQ(refusal,
              (std::vector<std::string>{"Sound Setting", "The sound buffer size must be 30 to 10000 ms.", "game running"}));
    EXPECT_TRUE(script.boxes.empty());
    EXPECT_TRUE(open_after_refusal);
    EXPECT_EQ(size_after_refusal, "200");
    EXPECT_EQ(settings.get_string("/general/sound/buffer_size"), "60");
    // The output was opened again once, with the mended size, and the game ran on.
    EXPECT_EQ(status_count("initializing sound sequencer ..."), 2);
    EXPECT_GT(drawn_at_end, drawn_at_refusal);
}

struct SoundOffCase {
    const char* name;
    const char* driver;
    bool opened;      // the output is open once sound was turned on
    const char* box;  // "" when none
};

void PrintTo(const SoundOffCase& c, std::ostream* out) { *out << c.name; }

class EmulationLoopSoundOffTest : public EmulationLoopRunTest, public testing::WithParamInterface<SoundOffCase> {};

TEST_P(EmulationLoopSoundOffTest, NeedsNoAudioDeviceUntilSoundSettingTurnsTheSoundOn) {
    const SoundOffCase& c = GetParam();
    const ScopedEnvironment driver("SDL_AUDIODRIVER", c.driver);
    settings.set_string("/general/sound/enable_sound", "0");
    bool running_silent = false;
    script.at(4, [&] {
        running_silent = current_emulator != nullptr && SDL_WasInit(SDL_INIT_AUDIO) == 0 && script.boxes.empty();
        when_modal_opens([](QWidget& dialog) {
            control<QCheckBox>(dialog, 1010).setChecked(true);
            control<QPushButton>(dialog, 1).click();
        });
        control<QAction>(window(), 40008).trigger();
    });
    bool opened = false;
    script.at(8, [&] { opened = SDL_WasInit(SDL_INIT_AUDIO) != 0; });
    close_at(8);

    EXPECT_FALSE(run());
    EXPECT_TRUE(running_silent);
    EXPECT_EQ(opened, c.opened);
    if (std::string(c.box).empty()) {
        EXPECT_TRUE(script.boxes.empty());
    } else {
        ASSERT_EQ(script.boxes.size(), 1u);
        EXPECT_EQ(script.boxes[0].text, c.box);
        EXPECT_EQ(script.boxes[0].caption, "error");
    }
}

INSTANTIATE_TEST_SUITE_P(Drivers, EmulationLoopSoundOffTest,
                         testing::Values(SoundOffCase{"AudioDevice", working_audio_driver, true, ""},
                                         SoundOffCase{"NoAudioDevice", missing_audio_driver, false,
                                                      "Sound Initialize Error."}),
                         [](const testing::TestParamInfo<SoundOffCase>& info) { return std::string(info.param.name); });

// What SDL's disk driver played into a file while the game ran at the volume the Sound Setting
// slider was given: a song started through the Sound Test's path, fed by the loop's own passes
// at the paced 60 a second.
class EmulationLoopVolumeTest : public EmulationLoopRunTest, public testing::WithParamInterface<int> {};

TEST_P(EmulationLoopVolumeTest, TheSliderSetsWhatIsHeard) {
    SyntheticRomSet set = rom_set(rr1_board);
    const std::vector<uint8_t> song_data = endless_song_rom().data_rom();
    // The song ROM's last bytes are free, and take the CRC patch.
    set.set_sound_data(std::span(song_data).first(song_data.size() - 4));
    write(set, false);
    const std::filesystem::path heard_file = folder.path() / "heard.raw";
    const ScopedDiskAudio disk_audio(heard_file);
    settings.set_string("/general/graphics/no_wait", "0");
    const int position = GetParam();
    // Both master volumes at unity from the first pass on.
    script.at(1, [] { cpu_state.pc = program_label("full_volume"); });
    script.at(3, [&] {
        when_modal_opens([position](QWidget& dialog) {
            control<QSlider>(dialog, 1013).setValue(position);
            control<QPushButton>(dialog, 1).click();
        });
        control<QAction>(window(), 40008).trigger();
    });
    script.at(5, [] { current_emulator->play_song(0); });
    close_at(45);

    EXPECT_FALSE(run());
    EXPECT_TRUE(script.boxes.empty());
    const std::vector<uint8_t> heard = file_bytes(heard_file);
    // At least a third of a second since the output was opened again.
    ASSERT_GT(heard.size(), 44100u * 4 / 3);
    const auto loud = std::ranges::count_if(heard, [](uint8_t byte) { return byte != 0; });
    if (position == 0) {
        EXPECT_EQ(loud, 0);
    } else {
        EXPECT_GT(loud, 1000);
    }
}

INSTANTIATE_TEST_SUITE_P(Positions, EmulationLoopVolumeTest, testing::Values(0, 1000));

}  // namespace
