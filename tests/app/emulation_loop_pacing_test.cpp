#include "app/program/emulation_loop.h"

#include <QTest>
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <ostream>
#include <string>

#include "cpu/cpu_state.h"
#include "tests/app/emulation_loop_fixture.h"
#include "tests/emulator/fake_clock.h"

namespace {

// What the game does from the first pass of its run on.
struct GameState {
    const char* name;
    void (*enter)(MainWindow& window);
};

void PrintTo(const GameState& state, std::ostream* out) { *out << state.name; }

const GameState game_states[] = {
    {"Running", [](MainWindow&) {}},
    // The pause key held from before the first frame.
    {"PausedBeforeTheFirstFrame", [](MainWindow& window) { QTest::keyPress(&window, Qt::Key_S); }},
    // STOP waiting for an interrupt that only a completed frame would bring.
    {"StoppedByTheGame", [](MainWindow&) { cpu_state.pc = program_label("stop_here"); }},
    // As after a STOP in a slice of less than one cycle: every later slice reports no time.
    {"HaltedInASliceOfNoCycles",
     [](MainWindow&) {
         cpu_state.halt_state = 1;
         cycles_requested = 0;
     }},
};

// Host time passes only in the loop's waits, so the passes per second of it are what pacing
// allows: a pass that does not wait comes round again at once, as often as the host can.
class EmulationLoopPacingTest : public EmulationLoopTest, public testing::WithParamInterface<GameState> {
protected:
    EmulationLoopPacingTest() {
        settings.set_string("/general/graphics/no_wait", "0");
        window().system_index = ridge_racer;
    }

    double host_seconds() const { return std::chrono::duration<double>(clock->current.time_since_epoch()).count(); }

    FakeClock* clock = nullptr;
};

TEST_P(EmulationLoopPacingTest, PassesComeAtTheFrameRate) {
    constexpr int first_pass = 2;
    constexpr int passes = 120;
    auto fake_clock = std::make_unique<FakeClock>();
    clock = fake_clock.get();
    script.at(1, [&] { GetParam().enter(window()); });
    double start = 0;
    double end = 0;
    script.at(first_pass, [&] { start = host_seconds(); });
    script.at(first_pass + passes, [&] { end = host_seconds(); });
    close_at(first_pass + passes);

    EXPECT_FALSE(run_emulation_loop(*frame, settings, std::move(fake_clock)));
    ASSERT_GT(end - start, 0.0) << "no pass waited";
    EXPECT_NEAR(passes / (end - start), 60.0, 2.0);
    EXPECT_TRUE(script.boxes.empty());
}

INSTANTIATE_TEST_SUITE_P(GameStates, EmulationLoopPacingTest, testing::ValuesIn(game_states),
                         [](const testing::TestParamInfo<GameState>& info) { return std::string(info.param.name); });

}  // namespace
