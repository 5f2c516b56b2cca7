/*
 * Drives the emulator's pacing and drawing steps on a fake clock and checks what reaches the
 * recording display. Most tests swap in the recording board, run whole passes of the loop (run,
 * sound, pace, render) and read the calls logged by the board, the context and the device. Others
 * set the frame flag, the period or the timer by hand and call a single step, so that one
 * calculation is seen alone. Host time moves only by the board's per-slice and per-render costs,
 * by explicit advances and by sleeps, which makes the timing results exact.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <string>
#include <vector>

#include "bus/palette_device.h"
#include "tests/emulator/system_emulator_fixture.h"
#include "video/bg_layer_renderer.h"
#include "video/gamma_table.h"

namespace {

using namespace std::chrono_literals;
using Operation = RecordingContext::Operation;

// Start of the red plane; green follows 0x8000 bytes later and blue 0x10000 bytes later.
constexpr uint32_t palette_base = 0x90028000;

// Adds readers for the logs and a writer for palette RAM to the emulator fixture. They go through
// the running emulator, so a test has to call start_recording before it uses them.
class SystemEmulatorRenderTest : public SystemEmulatorTest {
protected:
    // One pass; true when its frame was drawn.
    bool drawn_pass() {
        // The frame interrupt is the sign of a drawn frame, because a skipped or incomplete frame
        // does not raise it. The count is taken first since pass() may raise it.
        const int before = board().frame_interrupts;
        pass();
        return board().frame_interrupts != before;
    }

    // The cast is unchecked and holds only once start_recording has replaced the board. After a
    // plain start() the object is not a RecordingBoard and the behaviour would be undefined.
    RecordingBoard& board() const { return static_cast<RecordingBoard&>(*emulator->board); }

    // What the context was asked since `from`.
    std::vector<RecordingContext::Call> context_calls_since(std::size_t from) const {
        // The context's log is not cleared between frames, so callers note its size first and look
        // only at the calls added after that.
        const std::vector<RecordingContext::Call>& calls = window.context().calls();
        return {calls.begin() + static_cast<std::ptrdiff_t>(from), calls.end()};
    }

    // The text layer's colour `index` of `bank` in the three planes of palette RAM.
    void set_text_color(int bank, int index, uint8_t red, uint8_t green, uint8_t blue) {
        // Sixteen banks of 16 colours fill the last 256 entries of a 0x8000-byte plane. Bank 2,
        // colour 5 gives 0x7F00 + 37 = 0x7F25, so red goes to 0x9002FF25, green to 0x90037F25 and
        // blue to 0x9003FF25.
        const uint32_t offset = 0x7F00 + static_cast<uint32_t>(bank * 16 + index);
        bus().write(palette_base + offset, red, 1);
        bus().write(palette_base + 0x8000 + offset, green, 1);
        bus().write(palette_base + 0x10000 + offset, blue, 1);
    }

    // Only the three colours pass through the table; alpha is kept as given. The table is shared
    // and is built while the emulator starts, so the result depends on the settings of that start.
    static BgColor through_gamma(uint8_t red, uint8_t green, uint8_t blue, uint8_t alpha) {
        const GammaTable& gamma = gamma_table();
        return {gamma[red], gamma[green], gamma[blue], alpha};
    }

    // The rows of the fake interlace lines drawn since the device log was last cleared.
    std::vector<int> interlace_rows() const {
        std::vector<int> rows;
        for (const DrawCall& draw : window.device().calls_of<DrawCall>()) {
            // Line lists are taken to be the interlace lines, one draw call per line, and the
            // first vertex gives the row.
            if (draw.type != PrimitiveType::line_list) continue;
            rows.push_back(static_cast<int>(draw.vertices<TransformedVertex>()[0].y));
        }
        return rows;
    }
};

TEST_F(SystemEmulatorRenderTest, ADrawnFrameRestoresClearsDrawsAndPresentsInAWindow) {
    start_recording();
    const std::size_t before = window.context().calls().size();
    window.device().clear_calls();
    ASSERT_TRUE(drawn_pass());
    using Call = RecordingContext::Call;
    // The whole list is compared, so an extra call or another order fails too. The 1 of
    // update_frame is the windowed value; full screen passes 0.
    EXPECT_EQ(context_calls_since(before), (std::vector<Call>{{Operation::restore_surfaces, 0},
                                                              {Operation::clear, 3},
                                                              {Operation::update_frame, 1}}));
    EXPECT_EQ(window.device().calls_of<SceneBegin>().size(), 1u);
    EXPECT_EQ(window.device().calls_of<SceneEnd>().size(), 1u);
    EXPECT_EQ(board().end_frames, 1);
    // Drawing answers the game's request and marks both palettes as taken over, so the next frame
    // need not convert them again.
    EXPECT_EQ(polygon().render_request, 0);
    EXPECT_EQ(emulator->palette_device().polygon_colors_clean, 1);
    EXPECT_EQ(emulator->palette_device().text_colors_clean, 1);
    EXPECT_EQ(emulator->skipped_frames, 0);
}

TEST_F(SystemEmulatorRenderTest, ADrawnFrameRunsTheGamesDisplayListAndFadesByItsRegisters) {
    start_recording();
    // Fade red 0x80 / 256, green and blue 0x100 / 256, at the odd register offsets 0x11 to 0x15.
    bus().write(0x90020011, 0x0080, 2);
    // A register value of 0x100 stands for 1.0, which leaves green and blue unchanged.
    bus().write(0x90020013, 0x0100, 2);
    bus().write(0x90020015, 0x0100, 2);
    window.device().clear_calls();
    ASSERT_TRUE(drawn_pass());
    // 0x80 / 256 is exactly 0.5 as a float, so plain equality is enough.
    EXPECT_EQ(polygon().fade_color, (std::array<float, 3>{0.5f, 1.0f, 1.0f}));
    std::vector<uint32_t> fan_colors;
    for (const DrawCall& draw : window.device().calls_of<DrawCall>()) {
        const std::vector<TransformedVertex> vertices = draw.vertices<TransformedVertex>();
        if (draw.type == PrimitiveType::triangle_fan && !vertices.empty()) fan_colors.push_back(vertices[0].diffuse);
    }
    // White faded by 0.5 in red is 127.5, cut to 0x7F, which gives 0xFF7FFFFF. Other fans may be
    // drawn in the same frame, so it is enough that one of them has this colour.
    EXPECT_NE(std::find(fan_colors.begin(), fan_colors.end(), 0xFF7FFFFFu), fan_colors.end());
}

TEST_F(SystemEmulatorRenderTest, InFullScreenTheFrameIsPresentedWithVerticalSync) {
    start_recording();
    // The window is asked about full screen while the frame is drawn, so the flag can change after
    // the start.
    window.full_screen = true;
    const std::size_t before = window.context().calls().size();
    ASSERT_TRUE(drawn_pass());
    EXPECT_EQ(context_calls_since(before).back(), (RecordingContext::Call{Operation::update_frame, 0}));
}

// The steps are called one by one, since the request has to be written between running and
// rendering.
TEST_F(SystemEmulatorRenderTest, AFrameTheGameDidNotCompleteIsNotDrawn) {
    start_recording();
    start_program_at("idle");
    emulator->run_frame();
    // The long is big-endian, so its 1 lands in the byte at 0x70000007. Without this write, the
    // zero read there at the end would not show that the render step stored it.
    bus().write(0x70000004, 1, 4);
    const std::size_t before = window.context().calls().size();
    emulator->render_frame();
    EXPECT_EQ(board().frame_interrupts, 0);
    EXPECT_EQ(board().end_frames, 0);
    EXPECT_TRUE(context_calls_since(before).empty());
    // The render request's low byte is written as in the run step.
    EXPECT_EQ(bus().read(0x70000007, 1), 0u);
    // An incomplete frame is not a skipped one, so it does not use up the single skip allowed in a
    // row.
    EXPECT_EQ(emulator->skipped_frames, 0);
}

TEST_F(SystemEmulatorRenderTest, BehindTheHostSkipsOneCompletedFrameInARow) {
    set("/general/graphics/frame_skip", "1");
    start_recording();
    // Three slices take 0.03 s against a frame of about 0.0167 s, so every pass is behind. The
    // first frame is skipped, the second is drawn because one was just skipped, and so on in turn.
    board().host_seconds_per_slice = 0.01;  // 0.03 s of slices a frame
    std::vector<bool> drawn;
    std::vector<int> skipped;
    for (int pass = 0; pass < 5; ++pass) {
        drawn.push_back(drawn_pass());
        skipped.push_back(emulator->skipped_frames);
    }
    EXPECT_EQ(drawn, (std::vector<bool>{false, true, false, true, false}));
    EXPECT_EQ(skipped, (std::vector<int>{1, 0, 1, 0, 1}));
}

TEST_F(SystemEmulatorRenderTest, TheLastRenderTimeCountsTowardsBeingBehind) {
    set("/general/graphics/frame_skip", "1");
    start_recording();
    // The slices alone fit into 0.0167 s, so the first frame is drawn. With the 0.01 s its drawing
    // took, the second comes to 0.019 s and is skipped; the third is drawn because only one may be
    // skipped in a row.
    board().host_seconds_per_slice = 0.003;  // 0.009 s of slices
    board().host_seconds_per_render = 0.01;
    std::vector<bool> drawn;
    for (int pass = 0; pass < 4; ++pass) drawn.push_back(drawn_pass());
    EXPECT_EQ(drawn, (std::vector<bool>{true, false, true, false}));
    // The fourth pass was skipped, so this is still the time of the third: a skip leaves the
    // measured time alone.
    EXPECT_NEAR(emulator->render_time, 0.01, 1e-9);
}

TEST_F(SystemEmulatorRenderTest, WithoutFrameSkipEveryCompletedFrameIsDrawn) {
    start_recording();
    // 0.15 s a frame is nine times the frame time, and yet nothing is dropped.
    board().host_seconds_per_slice = 0.05;
    for (int pass = 0; pass < 4; ++pass) EXPECT_TRUE(drawn_pass()) << pass;
}

TEST_F(SystemEmulatorRenderTest, TheFrameRateShownIsTheInverseOfTheLastPeriodRounded) {
    set("/general/graphics/show_fps", "1");
    start_recording();
    struct Case {
        double period;
        int fps;
    };
    // A zero period is shown as the most the figure holds rather than overflowing it.
    for (const Case c : {Case{1 / 59.6, 60}, Case{1 / 60.0, 60}, Case{1 / 300.0, 300}, Case{1.0, 1}, Case{0.4, 3},
                         Case{0.0, 1000}, Case{1e-12, 1000}}) {
        SCOPED_TRACE(c.period);
        // The flag and the period are set by hand because a real pacing step would measure its own
        // period. Halves round up: 1 / 0.4 is 2.5 and shows as 3.
        emulator->frame_done = 1;
        emulator->frame_period = c.period;
        emulator->render_frame();
        ASSERT_FALSE(board().fps_texts.empty());
        // Texts pile up over the cases, so only the newest is compared.
        EXPECT_EQ(board().fps_texts.back(), (RecordingBoard::Fps{34, 29, c.fps}));
    }
}

TEST_F(SystemEmulatorRenderTest, NoFrameRateTextUnlessAskedFor) {
    start_recording();
    ASSERT_TRUE(drawn_pass());
    EXPECT_TRUE(board().fps_texts.empty());
}

TEST_F(SystemEmulatorRenderTest, PacingSleepsForWhatTheFrameAndTheLastPeriodLeave) {
    struct Case {
        double last_period;
        double elapsed;
        std::vector<std::chrono::milliseconds> sleeps;
    };
    // The wait is two frame times less the last period and the time already spent, cut to whole
    // milliseconds. For 0.02 and 0.01 that is 0.0333 - 0.03 = 0.0033 s, so 3 ms; for 0.03 and 0.01
    // it is below zero and there is no sleep.
    const Case cases[] = {
        {1 / 60.0 + 0.001, 0.0, {15ms}},   // a long period shortens the wait
        {0.0, 0.0, {33ms}},                // a short one lengthens it
        {0.02, 0.01, {3ms}},
        {0.03, 0.01, {}},
        {0.0, 0.04, {}},
    };
    start_recording();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.elapsed);
        clock->sleeps.clear();
        emulator->frame_done = 1;
        emulator->frame_period = c.last_period;
        emulator->timer_start = clock->now();
        clock->advance(c.elapsed);
        emulator->pace_frame();
        EXPECT_EQ(clock->sleeps, c.sleeps);
        const double slept = c.sleeps.empty() ? 0.0 : std::chrono::duration<double>(c.sleeps[0]).count();
        // A sleep moves the fake clock, so the new period holds it too: 0.01 + 0.003 = 0.013 s in
        // the third case.
        EXPECT_NEAR(emulator->frame_period, c.elapsed + slept, 1e-9);
        // The timer starts again after the sleep, otherwise the wait would be counted a second
        // time in the next period.
        EXPECT_EQ(emulator->timer_start, clock->now());
    }
}

TEST_F(SystemEmulatorRenderTest, WithNoWaitTheLoopIsNotPacedButThePeriodIsStillMeasured) {
    set("/general/graphics/no_wait", "1");
    start_recording();
    emulator->frame_done = 1;
    emulator->timer_start = clock->now();
    clock->advance(0.004);
    emulator->pace_frame();
    // Skipping the wait must not skip the measurement, since the frame rate text is worked out
    // from the period.
    EXPECT_TRUE(clock->sleeps.empty());
    EXPECT_NEAR(emulator->frame_period, 0.004, 1e-9);
}

TEST_F(SystemEmulatorRenderTest, TheFramePeriodGrowsUntilAFrameCompletes) {
    start_recording();
    emulator->frame_done = 0;
    emulator->frame_period = 0.5;
    const FrameClock::TimePoint start = emulator->timer_start;
    clock->advance(0.1);
    emulator->pace_frame();
    EXPECT_TRUE(clock->sleeps.empty());
    // Until a frame completes, neither the period nor the start of the timer is touched. The 0.1 s
    // is therefore not lost: it counts in the period measured when the frame is done.
    EXPECT_EQ(emulator->frame_period, 0.5);
    EXPECT_EQ(emulator->timer_start, start);
}

TEST_F(SystemEmulatorRenderTest, TheTextLayerTakesItsPaletteFromTheLastEntriesOfEachPlane) {
    start_recording();
    set_text_color(2, 5, 0x10, 0x80, 0xF0);
    set_text_color(2, 15, 0x11, 0x22, 0x33);
    set_text_color(15, 12, 0x00, 0x66, 0xFF);
    ASSERT_TRUE(drawn_pass());
    // A reference, so the checks further down see the table as later passes leave it.
    const auto& palette = emulator->bg_layer->palette;
    EXPECT_EQ(palette[2 * 16 + 5], through_gamma(0x10, 0x80, 0xF0, 0xFF));
    // Colour 15 of every bank is transparent; the marked colour is a half-transparent shade.
    EXPECT_EQ(palette[2 * 16 + 15], through_gamma(0, 0, 0, 0));
    // Red 0x00, green 0x66, blue 0xFF is the marked colour. It becomes black at alpha 0x80,
    // whatever its own components are.
    EXPECT_EQ(palette[15 * 16 + 12], through_gamma(0, 0, 0, 0x80));
    EXPECT_EQ(palette[0], through_gamma(0, 0, 0, 0xFF));

    // Rebuilt only after the game changes a colour.
    emulator->bg_layer->palette[0] = {1, 2, 3, 4};
    // The odd value in entry 0 is a marker: it outlives this frame only if the table is not
    // rebuilt.
    ASSERT_TRUE(drawn_pass());
    EXPECT_EQ(palette[0], (BgColor{1, 2, 3, 4}));
    // One step off in blue is enough to make it an ordinary opaque colour. The change is in bank
    // 15, yet entry 0 is restored as well, so the table is rebuilt as a whole.
    set_text_color(15, 12, 0x00, 0x66, 0xFE);
    ASSERT_TRUE(drawn_pass());
    EXPECT_EQ(palette[0], through_gamma(0, 0, 0, 0xFF));
    EXPECT_EQ(palette[15 * 16 + 12], through_gamma(0x00, 0x66, 0xFE, 0xFF));
}

TEST_F(SystemEmulatorRenderTest, TheTextLayerScrollsByTheBgRegisterAndItsRamIsTakenAsClean) {
    start_recording();
    bus().write(0x900A0002, 0x1234, 2);
    ASSERT_TRUE(drawn_pass());
    // The top digit of 0x1234 is dropped and 0x234 is left.
    EXPECT_EQ(emulator->bg_layer->scroll_y, 0x234);
    EXPECT_EQ(emulator->bg_layer->scroll_x, 0);
    EXPECT_EQ(bus().find_device("bg")->clean, 1);
    EXPECT_EQ(bus().find_device("pcg")->clean, 1);
}

TEST_F(SystemEmulatorRenderTest, FakeInterlaceAlternatesItsRowsFromFrameToFrame) {
    set("/general/graphics/interlace", "1");
    start_recording();
    std::vector<int> first_rows;
    for (int frame = 0; frame < 3; ++frame) {
        window.device().clear_calls();
        ASSERT_TRUE(drawn_pass());
        const std::vector<int> rows = interlace_rows();
        // One line for every second row of a picture 480 rows high. The device log is cleared
        // before each pass, so the count covers one frame.
        ASSERT_EQ(rows.size(), 240u);
        first_rows.push_back(rows[0]);
    }
    EXPECT_NE(first_rows[0], first_rows[1]);
    EXPECT_EQ(first_rows[0], first_rows[2]);
}

TEST_F(SystemEmulatorRenderTest, NoInterlaceLinesWhenItIsOff) {
    start_recording();
    window.device().clear_calls();
    ASSERT_TRUE(drawn_pass());
    EXPECT_TRUE(interlace_rows().empty());
}

TEST_F(SystemEmulatorRenderTest, AReleasedDisplayIsNotDrawnOn) {
    start_recording();
    window.display_context.shutdown();
    // The board's part of the frame, from the frame interrupt to its end, still runs when there is
    // no device to draw on.
    ASSERT_TRUE(drawn_pass());
    EXPECT_EQ(board().end_frames, 1);
}

}  // namespace
