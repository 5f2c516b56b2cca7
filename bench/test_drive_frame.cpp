#include <benchmark/benchmark.h>

#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QWindow>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <iterator>
#include <memory>
#include <string_view>
#include <vector>

#include "bench/gl_display.h"
#include "emulator/emulator_window.h"
#include "emulator/system_emulator.h"
#include "input/input_system.h"
#include "platform/gfx/gl_graphics_system.h"
#include "platform/gfx/graphics_context.h"
#include "platform/gfx/graphics_device.h"
#include "platform/gfx/recording_context.h"
#include "platform/gfx/recording_graphics_system.h"
#include "settings/default_settings.h"
#include "settings/parameter_file.h"
#include "sound/direct_sound_output.h"
#include "sound/sound_device.h"
#include "tests/input/fake_devices.h"
#include "tests/support/romset/scoped_working_directory.h"
#include "tests/support/romset/temporary_folder.h"
#include "tests/support/sound_output.h"
#include "tests/support/test_drive/test_drive_rom_set.h"
#include "video/bg_layer_renderer.h"
#include "video/display_context.h"
#include "video/display_list_processor.h"
#include "video/polygon_device.h"
#include "video/polygonizer.h"

// The test drive game of tests/fixtures/test_drive on the Rave Racer (Japan-A) board, run by the
// system emulator as the emulation loop runs it with pacing off: the whole pass, and each step
// of it on its own, drawn by the recording device and by OpenGL (under Xvfb, Mesa's software
// renderer; LP_NUM_THREADS=0 keeps it on one core).

namespace {

constexpr int output_rate = 44100;
// What the audio device plays in one frame period.
constexpr int frame_bytes = 4;
constexpr std::size_t bytes_per_pass = output_rate / 60 * frame_bytes;
// Past the game's start and the first texture upload.
constexpr int warm_up_passes = 30;
// The coin jingle lasts 90 passes; a coin every 100 keeps a voice sounding nearly always.
constexpr int coin_period = 100;
constexpr int coin_key = 0x02;

// The main window as the emulator sees it: a display over the chosen library and a keyboard
// the benchmark presses itself.
class BenchWindow : public EmulatorWindow {
public:
    BenchWindow(GraphicsSystem& graphics, QWindow* picture) : display_context(graphics) {
        auto keys = std::make_unique<FakeKeyboard>();
        keyboard = keys.get();
        input_system.init_devices(std::move(keys), {});
        ready = display_context.init(480, 640, picture, -1, false, 32, 32, 60);
    }

    void show_status(std::string_view) override {}
    DisplayContext& display() override { return display_context; }
    InputSystem& input() override { return input_system; }
    bool fullscreen() const override { return false; }

    DisplayContext display_context;
    InputSystem input_system;
    FakeKeyboard* keyboard = nullptr;
    bool ready = false;
};

// Settings with every default but pacing, which would only wait.
ParameterFile bench_settings() {
    ParameterFile settings;
    settings.create_new();
    write_default_settings(settings);
    settings.set_string("/general/graphics/no_wait", "1");
    return settings;
}

// Rave Racer (Japan-A), whose 16 texture pages of 4096 texels are the most to keep.
const TestDriveBoard& bench_board = test_drive_boards[2];

// The folder, once it holds the board's set with the game.
const std::filesystem::path& holding_the_set(const TemporaryFolder& folder) {
    test_drive_rom_set(bench_board).write_folder(folder.path());
    return folder.path();
}

// A run of the game in a working folder of its own, its sound going to a stream that the
// benchmark plays itself, a frame period's worth per pass.
class TestDriveRun {
public:
    TestDriveRun(GraphicsSystem& graphics, QWindow* picture)
        : working_directory(holding_the_set(folder)),
          settings(bench_settings()),
          window(graphics, picture),
          emulator(window, settings, bench_board.system_index) {
        auto output = std::make_unique<DirectSoundOutput>(keeping_stream(stream));
        output->open(2, *DirectSoundOutput::frames_for(200, output_rate), output_rate);
        emulator.sound_output = std::move(output);
        for (int k = 0; k < warm_up_passes; ++k) pass();
    }

    // The cabinet's coin now and then, then the audio device's share of the stream.
    void player() {
        if (passes % coin_period == 0) window.keyboard->press(coin_key);
        if (passes % coin_period == 2) window.keyboard->release(coin_key);
        ++passes;
        stream->consume(played);
    }

    // One pass as the emulation loop makes it.
    void pass() {
        player();
        emulator.run_frame();
        emulator.update_sound();
        emulator.pace_frame();
        emulator.render_frame();
        forget_calls();
    }

    // The recording device would keep every call of every pass.
    void forget_calls() {
        if (auto* recording = dynamic_cast<RecordingContext*>(window.display_context.context.get())) {
            recording->recording_device().clear_calls();
        }
    }

    GraphicsDevice& device() { return *window.display_context.device; }
    GraphicsContext& context() { return *window.display_context.context; }
    MemoryDevice& board_device(const char* name) { return *emulator.board->bus.find_device(name); }

    TemporaryFolder folder;
    ScopedWorkingDirectory working_directory;
    ParameterFile settings;
    BenchWindow window;
    SystemEmulator emulator;
    AudioStream* stream = nullptr;
    std::vector<uint8_t> played = std::vector<uint8_t>(bytes_per_pass);
    int passes = 0;
};

// The two ways to draw. OpenGL needs the X display: `gl_window` there.
enum class Drawing { recording, opengl };

// The run of the way of drawing asked for. There is one CPU and one board at a time, so a run
// for the other way goes first. `main` ends the last run while Qt and the GL context still stand:
// left to the exit handlers, its textures would be released after Qt's thread data is gone.
std::unique_ptr<TestDriveRun> run;

TestDriveRun* run_for(benchmark::State& state) {
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    static RecordingGraphicsSystem recording;
    static GlGraphicsSystem opengl;
    static int run_drawing = -1;
    const auto drawing = static_cast<Drawing>(state.range(0));
    if (run_drawing != state.range(0)) {
        run.reset();
        run_drawing = -1;
        if (drawing == Drawing::opengl && gl_window() == nullptr) {
            state.SkipWithError("no X display (run under xvfb-run)");
            return nullptr;
        }
        run = drawing == Drawing::opengl ? std::make_unique<TestDriveRun>(opengl, gl_window())
                                         : std::make_unique<TestDriveRun>(recording, nullptr);
        run_drawing = static_cast<int>(state.range(0));
    }
    if (!run->window.ready) {
        state.SkipWithError("the display could not be made");
        return nullptr;
    }
    return run.get();
}

void label(benchmark::State& state) { state.SetLabel(state.range(0) == 0 ? "recording" : "opengl"); }

// The whole pass: input, CPU slices, sound, drawing and presenting.
void BM_TestDrivePass(benchmark::State& state) {
    TestDriveRun* run = run_for(state);
    if (run == nullptr) return;
    for (auto _ : state) run->pass();
    label(state);
}

// The emulation loop's steps in their order; one of them is timed alone while the rest of the
// pass runs outside the timing.
using EmulatorStep = void (SystemEmulator::*)();
constexpr EmulatorStep pass_steps[] = {&SystemEmulator::run_frame, &SystemEmulator::update_sound,
                                       &SystemEmulator::pace_frame, &SystemEmulator::render_frame};
constexpr int cpu_slices = 0;
constexpr int sound_render = 1;
constexpr int render_step = 3;

// Host seconds of `work`; the step benchmarks report these alone (manual time), so that the
// rest of the pass around each step costs nothing in their figures.
template <class Work>
double seconds_of(Work&& work) {
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

template <int Timed>
void emulator_step(benchmark::State& state) {
    TestDriveRun* run = run_for(state);
    if (run == nullptr) return;
    SystemEmulator& emulator = run->emulator;
    for (auto _ : state) {
        run->player();
        for (int k = 0; k < Timed; ++k) (emulator.*pass_steps[k])();
        state.SetIterationTime(seconds_of([&] { (emulator.*pass_steps[Timed])(); }));
        for (int k = Timed + 1; k < static_cast<int>(std::size(pass_steps)); ++k) (emulator.*pass_steps[k])();
        run->forget_calls();
    }
    label(state);
}

// OpenGL draws when the driver flushes; a part that ends with a finish carries its own drawing.
void finish_drawing() {
    if (QOpenGLContext* context = QOpenGLContext::currentContext()) context->functions()->glFinish();
}

// Inside the render step, in a frame the game has just made: the texture upload (done before the
// display list, which then finds nothing to upload), the display list with the models, the text
// layer, and the frame's clear, fade and present; each timed alone.
enum class RenderPart { textures, display_list, bg_layer, present };

template <RenderPart Part>
void render_part(benchmark::State& state) {
    TestDriveRun* run = run_for(state);
    if (run == nullptr) return;
    SystemEmulator& emulator = run->emulator;
    PolygonDevice& polygon = emulator.polygon_device();
    MemoryDevice& bg = run->board_device("bg");
    MemoryDevice& pcg = run->board_device("pcg");
    DisplayContext& display = run->window.display_context;
    const auto drawing = [](auto&& work) {
        return seconds_of([&] {
            work();
            finish_drawing();
        });
    };
    for (auto _ : state) {
        run->player();
        emulator.run_frame();
        emulator.update_sound();
        const double clear = drawing([&] {
            run->context().clear(GraphicsContext::clear_target | GraphicsContext::clear_zbuffer);
            run->device().begin_scene();
        });
        const double parts[] = {
            drawing([&] { emulator.polygonizer->core.textures.upload_dirty_pages(); }),
            drawing([&] { process_display_list(polygon, *emulator.polygonizer); }),
            drawing([&] {
                emulator.bg_layer->render({bg.data.get(), bg.size()}, {pcg.data.get(), pcg.size()}, false);
            }),
            clear + drawing([&] {
                display.fade(polygon.fade_color[0], polygon.fade_color[1], polygon.fade_color[2]);
                run->device().end_scene();
                run->context().update_frame(GraphicsContext::update_no_vsync);
            }),
        };
        state.SetIterationTime(parts[static_cast<int>(Part)]);
        emulator.board->end_frame();
        run->forget_calls();
    }
    label(state);
}

// A palette change makes every cell that uses the palette be encoded again; at the game's start
// every palette is new, so every cell of its 16 pages is.
void BM_TestDriveFullTextureUpload(benchmark::State& state) {
    TestDriveRun* run = run_for(state);
    if (run == nullptr) return;
    TextureStore& textures = run->emulator.polygonizer->core.textures;
    for (auto _ : state) {
        for (Palette& palette : textures.palettes) palette.dirty = 1;
        textures.upload_dirty_pages();
    }
    label(state);
}

// A step that takes next to nothing would otherwise be repeated until its own time adds up,
// with a whole pass around every repetition.
constexpr int step_passes = 600;

struct Registration {
    const char* name;
    void (*function)(benchmark::State&);
    bool one_step;
};

constexpr Registration registrations[] = {
    {"BM_TestDrivePass", BM_TestDrivePass, false},
    {"BM_TestDriveCpuSlices", emulator_step<cpu_slices>, true},
    {"BM_TestDriveSoundRender", emulator_step<sound_render>, true},
    {"BM_TestDriveRenderStep", emulator_step<render_step>, true},
    {"BM_TestDriveTextureUpload", render_part<RenderPart::textures>, true},
    {"BM_TestDriveDisplayList", render_part<RenderPart::display_list>, true},
    {"BM_TestDriveBgLayer", render_part<RenderPart::bg_layer>, true},
    {"BM_TestDrivePresent", render_part<RenderPart::present>, true},
    {"BM_TestDriveFullTextureUpload", BM_TestDriveFullTextureUpload, false},
};

// Every benchmark on the recording device, then every one on OpenGL, so the run is made once for
// each.
const bool registered = [] {
    for (const Drawing drawing : {Drawing::recording, Drawing::opengl}) {
        for (const Registration& registration : registrations) {
            benchmark::internal::Benchmark* benchmark =
                benchmark::RegisterBenchmark(registration.name, registration.function)->Arg(static_cast<int>(drawing));
            benchmark->Unit(benchmark::kMicrosecond);
            if (registration.one_step) benchmark->Iterations(step_passes)->UseManualTime();
        }
    }
    return true;
}();

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    run.reset();
    return 0;
}
