#include <X11/keysym.h>
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "tests/fixtures/test_drive/game_layout.h"
#include "tests/support/file_bytes.h"
#include "tests/support/romset/scoped_working_directory.h"
#include "tests/support/romset/temporary_folder.h"
#include "tests/support/scoped_environment.h"
#include "tests/support/sound_rom/synthetic_sound_rom.h"
#include "tests/support/test_drive/test_drive_rom_set.h"
#include "tests/test_drive/test_drive_board_parameters.h"
#include "tests/test_drive/program_player.h"
#include "tests/test_drive/screen_text.h"
#include "tests/test_drive/tone.h"

namespace {

// The default settings' output rate.
constexpr int output_rate = 44100;

// Where the two views lie on the screen.
constexpr PixelBox cube_view{CUBE_VIEW_CENTRE_X - VIEW_HALF_WIDTH, VIEW_CENTRE_Y - VIEW_HALF_HEIGHT,
                              CUBE_VIEW_CENTRE_X + VIEW_HALF_WIDTH, VIEW_CENTRE_Y + VIEW_HALF_HEIGHT};
constexpr PixelBox strip_view{STRIP_VIEW_CENTRE_X - VIEW_HALF_WIDTH, VIEW_CENTRE_Y - VIEW_HALF_HEIGHT,
                               STRIP_VIEW_CENTRE_X + VIEW_HALF_WIDTH, VIEW_CENTRE_Y + VIEW_HALF_HEIGHT};

// A display-list unit is 0.002 of a world unit; the board's fog ends at 1800 / density - 100
// world units and starts 100 behind the eye, and the strip stands at one depth.
uint32_t fogged(uint32_t colour) {
    const double density = FOG_DENSITY / 255.0;
    const double end = 1800 / density - 100;
    const double start = -100;
    const double depth = STRIP_DISTANCE * 0.002;
    const double kept = (end - depth) / (end - start);
    uint32_t result = 0;
    for (int shift = 0; shift < 24; shift += 8) {
        const double texel = (colour >> shift) & 0xFF;
        const double fog = (FOG_COLOUR >> shift) & 0xFF;
        result |= static_cast<uint32_t>(std::lround(texel * kept + fog * (1 - kept))) << shift;
    }
    return result;
}

// What the board plays for a note of the sine sample: the sequencer's pitch step for the note
// (2^(1/12) a semitone from 40.3), the mixer's phase step at the output rate (9216000 / rate,
// truncated), a phase of 1/65536 sample per unit, one cycle per `sine_length` samples.
double note_frequency(int note, int rate) {
    const double pitch = std::trunc(40.316858400810794 * std::pow(1.0594630943592953, note));
    const int mixer_step = static_cast<int>(9216000 * (1.0f / static_cast<float>(rate)));
    const double increment = std::floor(pitch * mixer_step / 32);
    return increment / 65536 * rate / SyntheticSoundRom::sine_length;
}

// The game's frame counter, the frame the picture shows.
long shown_frame(const Screenshot& shot) { return read_counter(shot, FRAME_ROW, FRAME_COLUMN, FRAME_LABEL); }
long shown_high_score(const Screenshot& shot) {
    return read_counter(shot, HIGH_SCORE_ROW, HIGH_SCORE_COLUMN, HIGH_SCORE_LABEL);
}
long shown_score(const Screenshot& shot) { return read_counter(shot, SCORE_ROW, SCORE_COLUMN, SCORE_LABEL); }

PixelCount cube_pixels(const Screenshot& shot) {
    return count_pixels(shot, cube_view, [](uint32_t pixel) {
        return near_colour(pixel, CUBE_FIRST_COLOUR, 4) || near_colour(pixel, CUBE_SECOND_COLOUR, 4);
    });
}
PixelCount strip_pixels(const Screenshot& shot) {
    return count_pixels(shot, strip_view, [](uint32_t pixel) {
        return near_colour(pixel, fogged(STRIP_FIRST_COLOUR), 4) || near_colour(pixel, fogged(STRIP_SECOND_COLOUR), 4);
    });
}

int changed_pixels(const Screenshot& before, const Screenshot& after, const PixelBox& view) {
    int changed = 0;
    if (!holds(before, view) || !holds(after, view)) return changed;
    for (int y = view.top; y < view.bottom; ++y) {
        for (int x = view.left; x < view.right; ++x) changed += before.at(x, y) != after.at(x, y);
    }
    return changed;
}

// The cube with its checker of two colours and no fog, the strip with both of its colours blended
// with the fog as far as its depth says and nothing of it unfogged, each in the middle of its view.
void expect_models_in_place(const Screenshot& shot) {
    const PixelCount cube = cube_pixels(shot);
    const int first_colour =
        count_pixels(shot, cube_view, [](uint32_t p) { return near_colour(p, CUBE_FIRST_COLOUR, 4); }).count;
    EXPECT_GT(cube.count, 3000);
    EXPECT_GT(first_colour, cube.count / 4);
    EXPECT_LT(first_colour, 3 * cube.count / 4);
    EXPECT_NEAR(cube.centre_x, CUBE_VIEW_CENTRE_X, 12);
    EXPECT_NEAR(cube.centre_y, VIEW_CENTRE_Y, 12);
    EXPECT_EQ(count_pixels(shot, cube_view, [](uint32_t p) { return (p & 0xFF) > 8; }).count, 0) << "fog on the cube";

    const PixelCount strip = strip_pixels(shot);
    const int fogged_first =
        count_pixels(shot, strip_view, [](uint32_t p) { return near_colour(p, fogged(STRIP_FIRST_COLOUR), 4); }).count;
    EXPECT_GT(strip.count, 3000);
    EXPECT_GT(fogged_first, strip.count / 4);
    EXPECT_LT(fogged_first, 3 * strip.count / 4);
    EXPECT_NEAR(strip.centre_x, STRIP_VIEW_CENTRE_X, 12);
    EXPECT_NEAR(strip.centre_y, VIEW_CENTRE_Y, 12);
    const auto unfogged = [](uint32_t p) { return near_colour(p, STRIP_FIRST_COLOUR, 16); };
    EXPECT_EQ(count_pixels(shot, strip_view, unfogged).count, 0) << "the strip without fog";
}

// Every third drawn frame brings the frame interrupt, every third handshake the board's answer.
void expect_interrupts_counted(const Screenshot& shot) {
    const long frames = shown_frame(shot);
    for (const auto& [column, label] : {std::pair{FRAME_INTERRUPTS_COLUMN, FRAME_INTERRUPTS_LABEL},
                                        std::pair{GEOMETRY_ANSWERS_COLUMN, GEOMETRY_ANSWERS_LABEL}}) {
        const long interrupts = read_counter(shot, INTERRUPTS_ROW, column, label);
        EXPECT_GT(interrupts, frames / 4) << label;
        EXPECT_LT(interrupts, frames / 2) << label;
    }
}

// The jingle, alone: one note for its length, at the note's pitch. Should the host have fallen
// behind, the note comes in pieces, and the song waits with it.
void expect_jingle(const std::filesystem::path& recording) {
    const std::vector<SoundingStretch> sound = sounding_stretches(read_left_channel(recording), output_rate);
    ASSERT_FALSE(sound.empty()) << "nothing sounded";
    const double pitch = note_frequency(COIN_NOTE, output_rate);
    double seconds = 0;
    int measured = 0;
    for (const SoundingStretch& stretch : sound) {
        seconds += stretch.seconds;
        // A short piece has too few cycles to count on.
        if (stretch.seconds < 0.1) continue;
        EXPECT_NEAR(stretch.frequency, pitch, pitch / 100);
        ++measured;
    }
    EXPECT_GT(measured, 0);
    EXPECT_NEAR(seconds, COIN_NOTE_TICKS * SONG_TEMPO / 7680.0, 0.05);
}

// The game's record in an EEPROM file: the high score, after the mark and the check were found.
long recorded_high_score(const std::filesystem::path& file) {
    const std::vector<uint8_t> image = file_bytes(file);
    EXPECT_EQ(image.size(), 8192u);
    if (image.size() != 8192u) return -1;
    const auto long_at = [&](std::size_t at) {
        return static_cast<uint32_t>(image[at] << 24 | image[at + 1] << 16 | image[at + 2] << 8 | image[at + 3]);
    };
    const uint32_t score = long_at(RECORD_SCORE_OFFSET);
    EXPECT_EQ(long_at(RECORD_MARK_OFFSET), static_cast<uint32_t>(RECORD_MARK));
    EXPECT_EQ(long_at(RECORD_CHECK_OFFSET), static_cast<uint32_t>(RECORD_CHECK(score)));
    return score;
}

// A working folder with the board's set and nothing else, as a player's first start finds it;
// the sound goes to a file.
class TestDriveGame : public testing::TestWithParam<const TestDriveBoard*> {
protected:
    void SetUp() override {
        if (ProgramPlayer::application() == nullptr) GTEST_SKIP() << "no X display (run the tests under xvfb-run)";
        ASSERT_TRUE(x.usable()) << "the X display has no XTest";
        test_drive_rom_set(board()).write_folder(folder.path());
    }

    const TestDriveBoard& board() const { return *GetParam(); }
    std::filesystem::path audio_file() const { return folder.path() / "audio.raw"; }

    // The picture once it shows the game's frame `frame` or a later one, or the last one seen
    // when that never came.
    static Screenshot frame_from(ProgramPlayer& player, long frame) {
        Screenshot shot;
        ProgramPlayer::wait_until([&] {
            shot = player.picture();
            return shown_frame(shot) >= frame;
        });
        return shot;
    }

    TemporaryFolder folder;
    ScopedWorkingDirectory working_directory{folder.path()};
    const ScopedDiskAudio disk_audio{audio_file()};
    XSession x;
};

TEST_P(TestDriveGame, PlaysThroughTheProgramAndKeepsItsHighScoreInTheEeprom) {
    ProgramPlayer program(x);
    long final_high_score = -1;
    const int first_result = program.run([&](ProgramPlayer& player) {
        ASSERT_TRUE(player.choose_game(board().system_index));

        const Screenshot start = frame_from(player, 1);
        ASSERT_GE(shown_frame(start), 1) << "the game never showed a frame";
        EXPECT_EQ(read_text(start, TITLE_ROW, TITLE_COLUMN, sizeof TITLE_TEXT - 1), TITLE_TEXT);
        EXPECT_EQ(shown_score(start), 0);
        EXPECT_EQ(shown_high_score(start), 0);
        expect_models_in_place(start);

        // Both turn as the frames go by.
        const Screenshot later = frame_from(player, shown_frame(start) + 8);
        ASSERT_GE(shown_frame(later), shown_frame(start) + 8) << "the game stopped";
        EXPECT_GT(changed_pixels(start, later, cube_view), 500);
        EXPECT_GT(changed_pixels(start, later, strip_view), 500);

        // Full right lock moves both models to the right by 0.4 of a view's half width.
        const double shift = static_cast<double>(STEERING_LOCK) / CUBE_DISTANCE * VIEW_HALF_WIDTH;
        player.x.press_key(XK_Right);
        Screenshot steered;
        EXPECT_TRUE(ProgramPlayer::wait_until([&] {
            steered = player.picture();
            return cube_pixels(steered).centre_x > CUBE_VIEW_CENTRE_X + shift / 2;
        })) << "the cube never moved";
        player.x.release_key(XK_Right);
        EXPECT_NEAR(cube_pixels(steered).centre_x, CUBE_VIEW_CENTRE_X + shift, 12);
        EXPECT_NEAR(strip_pixels(steered).centre_x, STRIP_VIEW_CENTRE_X + shift, 12);

        // A coin plays the jingle; the gas pedal scores.
        player.x.press_key(XK_1);
        player.x.press_key(XK_c);
        const Screenshot driving = frame_from(player, shown_frame(steered) + 30);
        player.x.release_key(XK_1);
        player.x.release_key(XK_c);
        ASSERT_GE(shown_frame(driving), shown_frame(steered) + 30) << "the game stopped";
        const Screenshot parked = frame_from(player, shown_frame(driving) + 150);
        ASSERT_GE(shown_frame(parked), shown_frame(driving) + 150) << "the game stopped";
        final_high_score = shown_score(parked);
        EXPECT_GT(final_high_score, 0);
        EXPECT_EQ(shown_high_score(parked), final_high_score);
        expect_interrupts_counted(parked);
        EXPECT_TRUE(player.exit_program());
    });
    EXPECT_EQ(first_result, 0);
    expect_jingle(audio_file());
    EXPECT_EQ(recorded_high_score(board().eeprom_file), final_high_score);

    // The next start reads the record back.
    const int second_result = program.run([&](ProgramPlayer& player) {
        ASSERT_TRUE(player.choose_game(board().system_index));
        const Screenshot start = frame_from(player, 1);
        ASSERT_GE(shown_frame(start), 1) << "the game never showed a frame";
        EXPECT_EQ(shown_high_score(start), final_high_score);
        EXPECT_EQ(shown_score(start), 0);
        EXPECT_TRUE(player.exit_program());
    });
    EXPECT_EQ(second_result, 0);
}

INSTANTIATE_TEST_SUITE_P(Boards, TestDriveGame, every_test_drive_board(), test_drive_board_name);

}  // namespace
