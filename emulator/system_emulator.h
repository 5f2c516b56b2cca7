#pragma once

#include <cstdint>
#include <memory>

#include "board/board.h"
#include "emulator/frame_clock.h"

class BgLayerRenderer;
class ControlMap;
class DirectSoundOutput;
class EmulatorWindow;
class PaletteDevice;
class ParameterFile;
class PolygonDevice;
class Polygonizer;
class SoundDevice;

// One run of one chosen game: builds the board for the system index, owns the renderers, the
// control map, the frame timer and the sound output, applies the emulation, picture and sound
// settings, and runs the board frame by frame. The emulation loop calls, once per pass,
// `run_frame`, the sound step (`update_sound`), `pace_frame` and `render_frame`.
class SystemEmulator {
public:
    // How long the sound stays quiet after a stop: passes of 17 down to 0.
    static constexpr int sound_start_passes = 50;
    // The resume countdown after a second pause press: 17 per pass down to 0.
    static constexpr int resume_countdown = 500;
    static constexpr int countdown_step = 17;

    // Builds everything and initialises it; throws an `EmulationError` with the message for the
    // "error" box. The window and the settings must outlive the emulator.
    SystemEmulator(EmulatorWindow& main_frame, ParameterFile& settings, int system_index,
                   std::unique_ptr<FrameClock> frame_clock = std::make_unique<FrameClock>());
    ~SystemEmulator();
    SystemEmulator(const SystemEmulator&) = delete;
    SystemEmulator& operator=(const SystemEmulator&) = delete;

    void initialize();
    // The steps of `initialize`; the emulation loop calls `init_renderer` again after it
    // re-created the display, and `init_sound` after `shutdown_sound` when the sound settings
    // changed.
    bool init_input();
    bool init_renderer();
    bool init_sound();
    // What the renderer holds on the display (page textures, the model mesh, the bg layer's
    // texture): released before the display goes, made again by `init_renderer`.
    void release_renderer();
    // The graphics keys that take effect without a new display, from the current settings node.
    void apply_graphics_settings();
    bool shutdown_sound();
    void stop_sound();
    void disable_model_fog();
    // The Sound Test's song on track 0.
    void play_song(int song);

    void run_frame();
    void update_inputs();
    void pace_frame();
    void render_frame();
    void update_sound();

    // The board's devices of those names, made with those classes by every board's set-up.
    SoundDevice& sound_device() const;
    PolygonDevice& polygon_device() const;
    PaletteDevice& palette_device() const;

    ParameterFile& settings;
    EmulatorWindow& main_frame;
    // Built and set up by the constructor, so never null while the emulator lives.
    std::unique_ptr<Board> board;
    int system_index = 0;
    std::unique_ptr<ControlMap> control_map;
    std::unique_ptr<Polygonizer> polygonizer;
    std::unique_ptr<BgLayerRenderer> bg_layer;
    std::unique_ptr<FrameClock> clock;
    // The start of the current frame period.
    FrameClock::TimePoint timer_start;
    std::unique_ptr<DirectSoundOutput> sound_output;

    uint8_t test_pressed = 0;
    uint8_t test_latch = 0;
    uint8_t pause_pressed = 0;
    uint8_t frame_done = 0;
    // The last pass ran no CPU (paused or resuming) or left it halted.
    bool idle_pass = false;
    uint8_t wait_enabled = 1;
    uint8_t show_fps = 1;
    uint8_t sound_enabled = 1;
    int sound_start_delay = 0;
    uint8_t sound_running = 0;
    // 0 running, -1 paused, above 0 counting down to resume.
    int pause_countdown = 0;
    uint8_t pass_counter = 0;
    int skipped_frames = 0;
    // The most completed frames skipped in a row: 0 or 1.
    int frame_skip = 1;
    float frame_time = 1.0f / 60;
    // Host seconds of the last frame's slices, of the last drawn frame's render step, and of the
    // last complete frame period (the FPS shown is its inverse).
    double cpu_time = 0;
    double render_time = 0;
    double frame_period = 0;
    // Grey level of the fake interlace, -1 when off.
    int interlace_level = 0;

private:
    void read_frame_settings();
    void read_interlace_setting();
    void update_text_palette();
    void draw_scene();
};
