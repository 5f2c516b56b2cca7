/*
 * Builds the emulator from synthetic ROM sets and settings and checks the state it comes up in,
 * for every game and for starts that have to fail. Most tests change settings or files first, call
 * start(), then read the emulator's fields, the window's status texts or the device log. The rest
 * check what happens later: the EEPROM written at the end, graphics settings applied while
 * running, a renderer started again, and fog taken off certain models. Tests that start several
 * times in a loop destroy the emulator at the end of each round.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <typeindex>
#include <typeinfo>
#include <vector>

#include "bus/emulation_error.h"
#include "bus/palette_device.h"
#include "input/control_map.h"
#include "settings/default_settings.h"
#include "sound/direct_sound_output.h"
#include "tests/emulator/system_emulator_fixture.h"
#include "tests/support/message_box_recorder.h"
#include "video/bg_layer_renderer.h"
#include "video/gamma_table.h"
#include "video/polygonizer.h"

namespace {

// Compared as a whole, so wording, order and number all count. A start that fails leaves just the
// texts shown up to that point.
const std::vector<std::string> start_statuses{
    "initilizing system emulator ...",  "initializing window ...", "initializing renderer system ...",
    "initializing sound sequencer ...", "initialized",
};

// The message of what `action` throws, or "" when it throws nothing.
std::string thrown_message(const std::function<void()>& action) {
    // Only EmulationError is turned into text. Anything else escapes and fails the test, so a
    // wrong kind of exception cannot pass for a wrong message.
    try {
        action();
    } catch (const EmulationError& error) {
        return error.what();
    }
    return "";
}

// Runs its tests once per game; the parameter is the index into game_boards.
class SystemEmulatorGameTest : public SystemEmulatorTest, public testing::WithParamInterface<int> {
protected:
    const GameBoardKind& kind() const { return game_boards[GetParam()]; }
};

TEST_P(SystemEmulatorGameTest, BuildsTheGamesBoardAndBringsUpInputPictureAndSound) {
    SystemEmulator& emulator = start(GetParam());
    EXPECT_EQ(window.statuses, start_statuses);
    ASSERT_NE(emulator.board, nullptr);
    // A second board is made only to compare types. typeid of a dereferenced pointer gives the
    // type of the object itself, and a null pointer would throw, hence the check just above.
    const std::unique_ptr<Board> expected = kind().make();
    EXPECT_EQ(std::type_index(typeid(*emulator.board)), std::type_index(typeid(*expected)));
    EXPECT_EQ(emulator.system_index, GetParam());
    EXPECT_EQ(emulator.board->ready, 1);

    EXPECT_EQ(emulator.control_map->input, &window.input_system);
    EXPECT_EQ(emulator.bg_layer->display, &window.display_context);
    EXPECT_NE(emulator.bg_layer->texture, nullptr);
    EXPECT_EQ(emulator.polygonizer->display, &window.display_context);
    EXPECT_TRUE(emulator.polygonizer->core.loaded);
    // One texture per page the board reports, so the expected number follows the game.
    EXPECT_EQ(emulator.polygonizer->core.textures.page_textures.size(),
              static_cast<std::size_t>(emulator.board->texture_page_count()));
    // Nothing has been converted yet: a zero makes the first drawn frame build the colours.
    EXPECT_EQ(emulator.palette_device().polygon_colors_clean, 0);
    EXPECT_EQ(emulator.palette_device().text_colors_clean, 0);

    // The defaults: 200 ms of stereo at 44100 Hz, stopped until the first audio is fed.
    EXPECT_EQ(emulator.sound_running, 1);
    EXPECT_EQ(emulator.sound_enabled, 1);
    EXPECT_EQ(emulator.sound_start_delay, 50);
    ASSERT_NE(emulator.sound_output->secondary_buffer, nullptr);
    EXPECT_EQ(emulator.sound_output->sample_rate, 44100);
    EXPECT_EQ(emulator.sound_output->channels, 2);
    // 44100 Hz for 0.2 s is 8820 frames, at 4 bytes for two 16-bit samples: 35280.
    EXPECT_EQ(emulator.sound_output->buffer_bytes, 35280);
    EXPECT_EQ(emulator.sound_output->playing, 0);
    EXPECT_EQ(sound().tracks[0].index(), 0);

    EXPECT_EQ(emulator.wait_enabled, 1);
    EXPECT_EQ(emulator.show_fps, 0);
    EXPECT_EQ(emulator.frame_skip, 0);
    // -1 means that the interlace is off, whatever level the settings hold.
    EXPECT_EQ(emulator.interlace_level, -1);
    EXPECT_EQ(emulator.frame_time, 0.016666668f);
    EXPECT_EQ(emulator.pause_countdown, 0);
    EXPECT_EQ(emulator.frame_done, 0);
}

// The file is written when the emulator is destroyed, so the test has to end it before looking.
TEST_P(SystemEmulatorGameTest, WritesTheBoardsEepromWhenItEnds) {
    start(GetParam());
    // This has to come before the reset, because the bus is reached through the emulator's board.
    bus().write(0x58000000, 0x5A, 1);
    emulator.reset();
    const std::filesystem::path file = folder.path() / kind().eeprom_file;
    ASSERT_TRUE(std::filesystem::exists(file));
    // 0x2000 is 8192 bytes: the full memory is saved, not just the byte written.
    EXPECT_EQ(std::filesystem::file_size(file), 0x2000u);
}

// Range excludes its end, so this runs indexes 0 to 5. The titles become test names, which
// GoogleTest requires to be unique and made of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(EveryGame, SystemEmulatorGameTest, testing::Range(0, 6),
                         [](const testing::TestParamInfo<int>& info) { return std::string(game_boards[info.param].title); });

TEST_F(SystemEmulatorTest, AnUnknownSystemThrowsBeforeAnythingIsShown) {
    // 6 is the first index past the last game and -1 the first below zero. write_set returns early
    // for both, so the error comes from the emulator and not from the fixture.
    for (const int index : {6, -1}) {
        SCOPED_TRACE(index);
        EXPECT_EQ(thrown_message([&] { start(index); }), "Unknown system (internal error)");
        EXPECT_TRUE(window.statuses.empty());
        EXPECT_FALSE(std::filesystem::exists(folder.path() / "eeprom"));
    }
}

TEST_F(SystemEmulatorTest, AMissingProgramRomStopsTheSetUpWithTheLoadersMessage) {
    // Written here so that start() finds the set marked as written and does not put the deleted
    // file back.
    write_set(0);
    std::filesystem::remove(folder.path() / "roms/rr1/rr1prg-uu.bin");
    const std::string message = thrown_message([&] { start(0); });
    EXPECT_NE(message.find("rr1prg-uu.bin"), std::string::npos) << message;
    // Only the first text is there: the ROMs are loaded before the window is set up.
    EXPECT_EQ(window.statuses, std::vector<std::string>{"initilizing system emulator ..."});
    // A board that was never built leaves no EEPROM behind.
    EXPECT_FALSE(std::filesystem::exists(folder.path() / "eeprom/rr1.bin"));
}

TEST_F(SystemEmulatorTest, ADisplayWithoutADeviceFailsTheRenderer) {
    // The display has to lose its device before the start, since the renderer is brought up inside
    // the constructor.
    window.display_context.shutdown();
    EXPECT_EQ(thrown_message([&] { start(0); }), "Renderer initializing failed");
}

TEST_F(SystemEmulatorTest, ATextureReductionOutsideWhatTheFormatTakesIsHeldToIt) {
    struct Case {
        const char* reduction;
        const char* texture_format;
        int held;
    };
    // The Ridge Racer board's pages are 2048 texels a side before reduction; DXT1 cells keep at
    // least 4 texels (a reduction of 2), the others 1 (4).
    for (const Case c : {Case{"-1", "2", 0}, Case{"-40", "1", 0}, Case{"5", "1", 4}, Case{"31", "0", 4},
                         Case{"99", "2", 2}, Case{"12", "2", 2}}) {
        // For a request of 99 in format 2 the reduction is held at 2, which gives pages of 2048 >>
        // 2 = 512 texels. The other formats go up to 4, which gives 128. Negative values are held
        // at 0 and keep the full 2048.
        SCOPED_TRACE(std::string(c.reduction) + " in format " + c.texture_format);
        set("/general/graphics/texture_reduction", c.reduction);
        set("/general/graphics/texture_format", c.texture_format);
        const TextureStore& textures = start(0).polygonizer->core.textures;
        EXPECT_EQ(textures.reduction, c.held);
        EXPECT_EQ(textures.page_width, 2048 >> c.held);
        // The device log also holds textures of earlier rounds, so the last entry is the one that
        // belongs to this start.
        const std::vector<TextureCreate> created = window.device().calls_of<TextureCreate>();
        ASSERT_FALSE(created.empty());
        EXPECT_EQ(created.back().width, static_cast<uint32_t>(2048 >> c.held));
        // The file keeps what the user wrote.
        EXPECT_EQ(settings.get_string("/general/graphics/texture_reduction"), c.reduction);
        // start() builds the new emulator before the assignment destroys the old one. Without this
        // reset, two would share the window for a moment.
        emulator.reset();
    }
}

// A key below /general/sound, the text put there, and the range as the message has to word it.
struct BadSoundSetting {
    const char* key;
    const char* text;
    const char* range;
};

// Empty or zero, as a hand-edited file may hold them, below the gap-free size, not a number, and
// sizes whose frame count would overflow.
constexpr BadSoundSetting bad_sound_settings[] = {
    {"buffer_size", "0", "30 to 10000 ms"},          {"buffer_size", "", "30 to 10000 ms"},
    {"buffer_size", "-5", "30 to 10000 ms"},         {"buffer_size", "29", "30 to 10000 ms"},
    {"buffer_size", "2000000000", "30 to 10000 ms"}, {"buffer_size", "abc", "30 to 10000 ms"},
    {"playback_freq", "0", "1000 to 192000 Hz"},     {"playback_freq", "2000000000", "1000 to 192000 Hz"},
};

TEST_F(SystemEmulatorTest, SoundSettingsTheOutputCannotTakeAreNamedAndGiveWayToTheDefault) {
    for (const BadSoundSetting& bad : bad_sound_settings) {
        SCOPED_TRACE(std::string(bad.key) + " = " + bad.text);
        // Each round begins with a full set of defaults, so exactly one setting is bad and exactly
        // one message box is expected.
        settings.create_new();
        write_default_settings(settings);
        set("/general/sound/" + std::string(bad.key), bad.text);
        // Has to exist before the start to catch its box, and is made anew each round so that the
        // count begins at zero.
        const MessageBoxRecorder recorder;
        const SystemEmulator& running = start(0);
        ASSERT_EQ(recorder.boxes.size(), 1u);
        // The message quotes the text as it stood in the settings, so the empty one appears as a
        // pair of quotes with nothing between.
        EXPECT_EQ(recorder.boxes[0].first, "The sound setting \"" + std::string(bad.key) + "\" is \"" + bad.text +
                                               "\", but must be " + bad.range + ". The default " +
                                               std::string(default_setting(bad.key)) + " is used instead.");
        EXPECT_EQ(recorder.boxes[0].second, "error");
        // The file is saved at the end: it holds the default from now on, not the value refused.
        EXPECT_EQ(settings.get_string("/general/sound/" + std::string(bad.key)), default_setting(bad.key));
        // A refused value does not cost the user the sound: the output runs with 44100 Hz and 200
        // ms, hence 35280 bytes again.
        EXPECT_EQ(running.sound_running, 1);
        EXPECT_EQ(running.sound_output->sample_rate, 44100);
        EXPECT_EQ(running.sound_output->buffer_bytes, 35280);
        emulator.reset();
    }
}

TEST_F(SystemEmulatorTest, AMissingSettingStopsTheSetUp) {
    settings.create_new();
    // With a version and nothing else, the first setting looked up is already missing. Unlike a
    // bad sound value, a missing entry has no default to fall back on.
    settings.set_string("/version", "2");
    EXPECT_THROW(start(0), EmulationError);
}

// One setting changed from the defaults and a check of what the started emulator made of it.
struct SettingCase {
    const char* path;
    const char* text;
    std::function<void(const SystemEmulator&)> check;
};

// Any frame_skip other than zero counts as 1, and no_wait is stored the other way round as
// wait_enabled. The interlace level counts only while interlace is on: 96 is its default, and 40
// alone leaves the field at -1. Half the buffer time or half the rate both give 4410 frames: 44100
// x 0.1 and 22050 x 0.2.
const SettingCase setting_cases[] = {
    {"/general/graphics/frame_skip", "5", [](const SystemEmulator& e) { EXPECT_EQ(e.frame_skip, 1); }},
    {"/general/graphics/frame_skip", "1", [](const SystemEmulator& e) { EXPECT_EQ(e.frame_skip, 1); }},
    {"/general/graphics/frame_skip", "-1", [](const SystemEmulator& e) { EXPECT_EQ(e.frame_skip, 1); }},
    {"/general/graphics/no_wait", "1", [](const SystemEmulator& e) { EXPECT_EQ(e.wait_enabled, 0); }},
    {"/general/graphics/show_fps", "1", [](const SystemEmulator& e) { EXPECT_EQ(e.show_fps, 1); }},
    {"/general/graphics/interlace", "1", [](const SystemEmulator& e) { EXPECT_EQ(e.interlace_level, 96); }},
    {"/general/graphics/interlace_level", "40", [](const SystemEmulator& e) { EXPECT_EQ(e.interlace_level, -1); }},
    {"/general/graphics/depth_bias", "0", [](const SystemEmulator& e) { EXPECT_FALSE(e.polygonizer->core.depth_bias); }},
    {"/general/graphics/texture_filtering", "0",
     [](const SystemEmulator& e) { EXPECT_FALSE(e.polygonizer->core.texture_filtering); }},
    {"/general/sound/enable_sound", "0", [](const SystemEmulator& e) { EXPECT_EQ(e.sound_enabled, 0); }},
    {"/general/sound/buffer_size", "100",
     [](const SystemEmulator& e) { EXPECT_EQ(e.sound_output->buffer_bytes, 4410 * 4); }},
    {"/general/sound/playback_freq", "22050", [](const SystemEmulator& e) {
         EXPECT_EQ(e.sound_output->sample_rate, 22050);
         EXPECT_EQ(e.sound_output->buffer_bytes, 4410 * 4);
     }},
};

TEST_F(SystemEmulatorTest, ReadsEachSettingItUses) {
    for (const SettingCase& c : setting_cases) {
        SCOPED_TRACE(std::string(c.path) + " = " + c.text);
        // This also drops the small texture pages chosen by the fixture, so they are set again
        // below, before the case's own setting.
        settings.create_new();
        write_default_settings(settings);
        set("/general/graphics/texture_reduction", "4");
        set(c.path, c.text);
        // The reference given to the check is valid only until the reset on the next line.
        c.check(start(0));
        emulator.reset();
    }
}

// Together with the two cases that turn them off, this shows that both values follow the settings
// and are not fixed.
TEST_F(SystemEmulatorTest, TheDefaultsTurnOnFilteringAndDepthBias) {
    const SystemEmulator& emulator = start(0);
    EXPECT_TRUE(emulator.polygonizer->core.depth_bias);
    EXPECT_TRUE(emulator.polygonizer->core.texture_filtering);
}

TEST_F(SystemEmulatorTest, BuildsTheGammaTableFromTheGraphicsSettings) {
    set("/general/graphics/gamma_correction", "0.300000");
    set("/general/graphics/black_level", "0.100000");
    set("/general/graphics/white_level", "0.800000");
    // The table is shared by the whole program, so it is read without going through the emulator.
    start(0);
    GammaTable expected{};
    // Built with the same functions the program has, so this checks that the three settings arrive
    // in the right places and not the formula itself. Exact equality works because both sides
    // start from the same float values.
    build_gamma_table(expected, gamma_exponent(0.3f), 0.1f, 0.8f);
    EXPECT_EQ(gamma_table(), expected);
}

TEST_F(SystemEmulatorTest, ReadsTheSettingsOfASavedFile) {
    set("/general/graphics/show_fps", "1");
    set("/general/graphics/no_wait", "1");
    set("/general/sound/playback_freq", "32000");
    ASSERT_TRUE(settings.save(folder.path() / "settings.xml"));
    ParameterFile saved;
    ASSERT_TRUE(saved.load(folder.path() / "settings.xml"));
    // The emulator is constructed directly here, to pass the loaded file in place of the fixture's
    // settings. Without start(), the set has to be written by hand.
    write_set(3);
    auto fake_clock = std::make_unique<FakeClock>();
    // A local object, which the fixture's helpers do not reach. It is declared after the settings
    // it was given, so it is destroyed before them.
    const SystemEmulator from_file(window, saved, 3, std::move(fake_clock));
    EXPECT_EQ(from_file.show_fps, 1);
    EXPECT_EQ(from_file.wait_enabled, 0);
    EXPECT_EQ(from_file.sound_output->sample_rate, 32000);
}

TEST_F(SystemEmulatorTest, GraphicsSettingsAppliedFromTheCurrentNodeWithoutANewRenderer) {
    SystemEmulator& emulator = start(0);
    const int page_width = emulator.polygonizer->core.textures.page_width;
    // Moves to the node whose settings are to be applied. The keys below have no leading slash and
    // are looked up from there, as apply_graphics_settings does too.
    settings.change_node("/general/graphics");
    for (const auto& [key, text] : {std::pair{"depth_bias", "0"}, {"texture_filtering", "0"}, {"show_fps", "1"},
                                    {"no_wait", "1"}, {"frame_skip", "3"}, {"interlace", "1"},
                                    {"interlace_level", "40"}, {"texture_reduction", "1"}}) {
        settings.set_string(key, text);
    }
    // Cleared so that the check at the end can tell whether a renderer was started: that would
    // show its text again.
    window.statuses.clear();
    emulator.apply_graphics_settings();
    EXPECT_FALSE(emulator.polygonizer->core.depth_bias);
    EXPECT_FALSE(emulator.polygonizer->core.texture_filtering);
    EXPECT_EQ(emulator.show_fps, 1);
    EXPECT_EQ(emulator.wait_enabled, 0);
    EXPECT_EQ(emulator.frame_skip, 1);
    // Both interlace and its level changed, so this time the 40 is used.
    EXPECT_EQ(emulator.interlace_level, 40);
    // The reduction needs new textures, which only a new renderer brings.
    EXPECT_EQ(emulator.polygonizer->core.textures.page_width, page_width);
    EXPECT_TRUE(window.statuses.empty());
}

TEST_F(SystemEmulatorTest, TheRendererStartsAgainOnARecreatedDisplay) {
    SystemEmulator& emulator = start(0);
    // These three fields are set to what a running emulator would have, so the values found
    // afterwards can only come from init_renderer.
    emulator.palette_device().polygon_colors_clean = 1;
    emulator.palette_device().text_colors_clean = 1;
    emulator.sound_start_delay = 0;
    // The texture belongs to the old device and is let go before that device is shut down.
    emulator.bg_layer->texture.reset();
    window.display_context.shutdown();
    ASSERT_TRUE(window.display_context.init(480, 640, nullptr, -1, false, 32, 32, 60));
    window.statuses.clear();
    EXPECT_TRUE(emulator.init_renderer());
    // Only the renderer's own text appears: input and sound are not set up again.
    EXPECT_EQ(window.statuses, std::vector<std::string>{"initializing renderer system ..."});
    EXPECT_NE(emulator.bg_layer->texture, nullptr);
    EXPECT_EQ(emulator.palette_device().polygon_colors_clean, 0);
    EXPECT_EQ(emulator.palette_device().text_colors_clean, 0);
    // The delay before sound starts is wound up again as well, as after a full start.
    EXPECT_EQ(emulator.sound_start_delay, 50);
}

// Models with one fogged batch each, up to `count`.
void fill_fogged_models(SystemEmulator& emulator, std::size_t count) {
    // Replaces the model table of the loaded set, so the number of models is exactly the one the
    // test chose.
    std::vector<Model>& models = emulator.polygonizer->core.models;
    models.assign(count, Model{});
    for (Model& model : models) model.batches.emplace_back().fog = true;
}

bool fogged(const SystemEmulator& emulator, std::size_t number) {
    // The index is not checked, so a number has to be below the count given to fill_fogged_models.
    return emulator.polygonizer->core.models[number].batches[0].fog;
}

TEST_F(SystemEmulatorTest, RaveRacerBoardsDrawFiveModelsWithoutFog) {
    SystemEmulator& emulator = start(5);
    // 2200 models reach past the highest number concerned, 2160.
    fill_fogged_models(emulator, 2200);
    emulator.disable_model_fog();
    for (const std::size_t number : {1715u, 2157u, 2158u, 2159u, 2160u}) EXPECT_FALSE(fogged(emulator, number)) << number;
    // The direct neighbours of the five, 1714, 1716, 2156 and 2161, catch a range that is off by
    // one.
    for (const std::size_t number : {0u, 1714u, 1716u, 2156u, 2161u}) EXPECT_TRUE(fogged(emulator, number)) << number;
}

// The same numbers belong to other models in these games, so the call has to leave them alone.
TEST_F(SystemEmulatorTest, ModelFogStaysOnTheRidgeRacerBoards) {
    SystemEmulator& emulator = start(2);
    fill_fogged_models(emulator, 2200);
    emulator.disable_model_fog();
    for (const std::size_t number : {1715u, 2157u, 2158u, 2159u, 2160u}) EXPECT_TRUE(fogged(emulator, number)) << number;
}

TEST_F(SystemEmulatorTest, ModelFogIsClearedOnlyOnModelsTheTableHolds) {
    SystemEmulator& emulator = start(3);
    // With 2158 models the last index is 2157, so three of the five numbers lie past the end of
    // the table.
    fill_fogged_models(emulator, 2158);
    emulator.disable_model_fog();
    EXPECT_FALSE(fogged(emulator, 1715));
    EXPECT_FALSE(fogged(emulator, 2157));
    // The numbers past the end must not make the table grow.
    EXPECT_EQ(emulator.polygonizer->core.models.size(), 2158u);
}

}  // namespace
