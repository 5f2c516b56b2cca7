#include "emulator/system_emulator.h"

#include <algorithm>
#include <array>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "board/game_board_factory.h"
#include "bus/emulation_error.h"
#include "bus/palette_device.h"
#include "cpu/cpu_state.h"
#include "emulator/emulator_window.h"
#include "input/control_map.h"
#include "input/input_system.h"
#include "platform/debug_output.h"
#include "platform/gfx/graphics_context.h"
#include "platform/gfx/graphics_device.h"
#include "platform/message_box.h"
#include "settings/default_settings.h"
#include "settings/number_text.h"
#include "settings/parameter_file.h"
#include "sound/direct_sound_output.h"
#include "sound/sound_device.h"
#include "video/bg_layer_renderer.h"
#include "video/display_context.h"
#include "video/display_list_processor.h"
#include "video/gamma_table.h"
#include "video/polygon_device.h"
#include "video/polygonizer.h"
#include "video/texture_store.h"

namespace {

// The low byte of the polygon device's render-request register, and the frame-done register the
// game writes 1 to when its frame is complete.
constexpr uint32_t render_request_byte = 0x70000007;
constexpr uint32_t frame_done_address = 0x70000004;

constexpr int bg_slot_count = 1024;
constexpr int bg_map_width = 64;
constexpr int bg_map_height = 64;
constexpr int bg_bank_count = 16;
constexpr uint32_t bg_scroll_offset = 2;

// Pages of 4096 texels a side; the Ridge Racer boards have 2048.
constexpr int full_texture_page = 4096;

constexpr int sound_channels = 2;

// A sound key the output takes as a number in a range.
struct OutputSetting {
    std::string_view key;
    int lowest;
    int highest;
    std::string_view unit;
};

constexpr OutputSetting buffer_size_setting{"buffer_size", DirectSoundOutput::min_buffer_milliseconds,
                                            DirectSoundOutput::max_buffer_milliseconds, "ms"};
constexpr OutputSetting playback_freq_setting{"playback_freq", DirectSoundOutput::min_rate, DirectSoundOutput::max_rate,
                                              "Hz"};

// The tracks the game's own songs run on; a stop leaves the other 16 to finish.
constexpr int stopped_tracks = 16;

// Where the frame-rate figure goes on the text layer.
constexpr int fps_column = 34;
constexpr int fps_row = 29;
// Well above the two digits a board shows, and inside int for any period.
constexpr double max_fps = 1000;

// The Rave Racer models whose fog the host's fog would draw wrong.
constexpr int first_rave_racer_system = 3;
constexpr std::array<std::size_t, 5> unfogged_models{1715, 2157, 2158, 2159, 2160};

// The three colour planes of "palette"; the text layer's 16 banks are the last 256 entries of each.
constexpr std::array<uint32_t, 3> palette_planes{0x0000, 0x8000, 0x10000};
constexpr uint32_t text_colors = PaletteDevice::text_colors_start;
constexpr int transparent_color = 15;
// The one colour of bank 15 that the game means as a half-transparent shade.
constexpr int shade_bank = 15;
constexpr int shade_index = 12;
constexpr std::array<uint8_t, 3> shade_marker{0x00, 0x66, 0xFF};
constexpr uint8_t shade_alpha = 0x80;

struct AxisInput {
    int slot;
    BoardInput input;
};

constexpr std::array<AxisInput, 3> axis_inputs{{
    {AXIS_HANDLE, INPUT_HANDLE},
    {AXIS_GAS, INPUT_GAS},
    {AXIS_BRAKE, INPUT_BRAKE},
}};

struct ButtonInput {
    int slot;
    BoardInput input;
};

// In the order they are sent: the gear buttons and the view change before the test switch, the
// service and coin buttons after it. Each shift button drives both of the board's shift inputs.
constexpr std::array<ButtonInput, 5> buttons_before_test{{
    {BUTTON_SHIFT_UP, INPUT_SHIFT_UP},
    {BUTTON_SHIFT_UP, INPUT_SHIFT_UP_2},
    {BUTTON_SHIFT_DOWN, INPUT_SHIFT_DOWN},
    {BUTTON_SHIFT_DOWN, INPUT_SHIFT_DOWN_2},
    {BUTTON_VIEW_CHANGE, INPUT_VIEW_CHANGE},
}};

constexpr std::array<ButtonInput, 3> buttons_after_test{{
    {BUTTON_SERVICE, INPUT_SERVICE},
    {BUTTON_COIN1, INPUT_COIN1},
    {BUTTON_COIN2, INPUT_COIN2},
}};

// Toggled by every drawn frame with interlace, for the whole program.
bool interlace_phase = false;

int fps_figure(double period) {
    const double fps = 1.0 / period + 0.5;
    // A zero or tiny period would overflow the conversion; the board holds the figure to 99 anyway.
    return fps < max_fps ? static_cast<int>(fps) : static_cast<int>(max_fps);
}

std::span<const uint8_t> contents(const MemoryDevice& device) { return {device.data.get(), device.size()}; }

// A value the Sound Setting dialog would not have stored came from a hand-edited file: it is
// shown, and the default takes its place, in the file too, so that the next start does not meet
// it again.
int read_output_setting(ParameterFile& settings, const OutputSetting& setting) {
    const int value = settings.get_int(setting.key);
    if (value >= setting.lowest && value <= setting.highest) return value;
    const std::string_view fallback = default_setting(setting.key);
    show_message_box("The sound setting \"" + std::string(setting.key) + "\" is \"" + settings.get_string(setting.key) +
                         "\", but must be " + std::to_string(setting.lowest) + " to " + std::to_string(setting.highest) +
                         " " + std::string(setting.unit) + ". The default " + std::string(fallback) +
                         " is used instead.",
                     "error");
    settings.set_string(setting.key, fallback);
    return read_int(fallback);
}

}  // namespace

SystemEmulator::SystemEmulator(EmulatorWindow& frame, ParameterFile& parameter_file, int index,
                               std::unique_ptr<FrameClock> frame_clock)
    : settings(parameter_file), main_frame(frame), clock(std::move(frame_clock)) {
    control_map = std::make_unique<ControlMap>();
    polygonizer = Polygonizer::create();
    bg_layer = BgLayerRenderer::create(gamma_table());
    timer_start = clock->now();
    DirectSoundOutput::create(sound_output);
    // What was made so far goes again with the members when this throws.
    board = make_game_board(index);
    if (!board) throw EmulationError("Unknown system (internal error)");
    system_index = index;
    initialize();
}

SystemEmulator::~SystemEmulator() {
    release_renderer();
    // The board saves its EEPROM as it goes.
    board.reset();
    sound_output.reset();
}

void SystemEmulator::release_renderer() {
    polygonizer->core.textures.release_page_textures();
    polygonizer->core.release_model_mesh();
    debug_output("polygonizer terminated.\n");
    bg_layer->texture.reset();
    bg_layer->valid = false;
}

// The run state starts at the members' initial values; this builds the board and brings up
// input, picture and sound in turn.
void SystemEmulator::initialize() {
    main_frame.show_status("initilizing system emulator ...");
    board->setup();
    if (!init_input()) throw EmulationError("Window initializing failed");
    if (!init_renderer()) throw EmulationError("Renderer initializing failed");
    if (!init_sound()) throw EmulationError("Sound initializing failed");
    sound_device().reset();
    main_frame.show_status("initialized");
    disable_model_fog();
}

bool SystemEmulator::init_input() {
    main_frame.show_status("initializing window ...");
    sound_start_delay = sound_start_passes;
    stop_sound();
    if (!control_map->attach(main_frame.input())) return false;
    control_map->load_bindings(settings);
    return true;
}

bool SystemEmulator::init_renderer() {
    main_frame.show_status("initializing renderer system ...");
    sound_start_delay = sound_start_passes;
    stop_sound();
    // Either could not be made for want of memory.
    if (!polygonizer || !bg_layer) return false;
    settings.change_node("/general/graphics");
    const float exponent = gamma_exponent(settings.get_float("gamma_correction"));
    const float black_level = settings.get_float("black_level");
    const float white_level = settings.get_float("white_level");
    build_gamma_table(gamma_table(), exponent, black_level, white_level);
    read_interlace_setting();
    DisplayContext& display = main_frame.display();
    const int texture_format = settings.get_int("texture_format");
    if (!bg_layer->init(bg_slot_count, bg_map_width, &display, bg_map_height, bg_bank_count, texture_format)) {
        return false;
    }
    // A hand-edited file may hold any number; the game starts with the nearest the pages take.
    const int reduction = TextureStore::held_reduction(settings.get_int("texture_reduction"), texture_format);
    const int page_size = board->texture_page_size();
    const bool texture_filtering = settings.get_int("texture_filtering") != 0;
    const bool depth_bias = settings.get_int("depth_bias") != 0;
    const bool mipmap = settings.get_int("texture_mipmap") != 0;
    if (!polygonizer->init(&display, page_size >> reduction, reduction, board->texture_page_count(),
                           *board->graphics_rom_set(), texture_format, texture_filtering, depth_bias,
                           page_size != full_texture_page, mipmap)) {
        return false;
    }
    // The next drawn frame rebuilds both palettes for the new textures.
    PaletteDevice& palette = palette_device();
    palette.polygon_colors_clean = 0;
    palette.text_colors_clean = 0;
    read_frame_settings();
    return true;
}

// The current node is "/general/graphics": the graphics dialog and `init_renderer` leave it there.
void SystemEmulator::apply_graphics_settings() {
    polygonizer->core.depth_bias = settings.get_int("depth_bias") != 0;
    polygonizer->core.texture_filtering = settings.get_int("texture_filtering") != 0;
    read_frame_settings();
    read_interlace_setting();
}

void SystemEmulator::read_frame_settings() {
    show_fps = settings.get_int("show_fps") != 0;
    frame_skip = settings.get_int("frame_skip") != 0 ? 1 : 0;
    wait_enabled = settings.get_int("no_wait") == 0;
}

void SystemEmulator::read_interlace_setting() {
    interlace_level = settings.get_int("interlace") != 0 ? settings.get_int("interlace_level") : -1;
}

bool SystemEmulator::init_sound() {
    main_frame.show_status("initializing sound sequencer ...");
    // The first "sound" element below the root: "/general/sound".
    settings.change_node("/sound");
    sound_enabled = settings.get_int("enable_sound") != 0;
    // Without sound no output is opened, so a machine without an audio device runs the game silent.
    if (!sound_enabled) return true;
    const int milliseconds = read_output_setting(settings, buffer_size_setting);
    const int rate = read_output_setting(settings, playback_freq_setting);
    const std::optional<int> frames = DirectSoundOutput::frames_for(milliseconds, rate);
    if (!frames || !sound_output->open(sound_channels, *frames, rate)) return false;
    sound_output->volume = settings.get_float("volume");
    sound_running = 1;
    // Silent until the first audio is fed.
    sound_output->stop();
    return true;
}

bool SystemEmulator::shutdown_sound() {
    sound_output->stop();
    sound_output->secondary_buffer.reset();
    sound_running = 0;
    return true;
}

void SystemEmulator::stop_sound() {
    if (!sound_running) return;
    sound_output->stop();
    SoundDevice& sound = sound_device();
    std::for_each_n(sound.tracks.begin(), stopped_tracks, [](SequencerTrack& track) { track.stop(); });
}

void SystemEmulator::play_song(int song) {
    if (!sound_running) return;
    SequencerTrack& track = sound_device().tracks[0];
    track.stop();
    track.play_song(song);
}

void SystemEmulator::disable_model_fog() {
    if (system_index < first_rave_racer_system) return;
    std::vector<Model>& models = polygonizer->core.models;
    for (const std::size_t number : unfogged_models) {
        if (number < models.size()) models[number].clear_fog_flags();
    }
}

void SystemEmulator::run_frame() {
    update_inputs();
    if (pause_countdown != 0) {
        if (pause_countdown > 0) pause_countdown = std::max(pause_countdown - countdown_step, 0);
        idle_pass = true;
        return;
    }
    frame_done = 0;
    board->bus.write(render_request_byte, 0, 1);
    cpu_time = clock->elapsed_seconds(timer_start, false);
    float elapsed = 0;
    while (elapsed < frame_time && frame_done == 0) {
        const float used = board->run(frame_time - elapsed);
        if (const HookRecord* hit = board->cpu.hit_hook) {
            if (hit->kind == HOOK_RAISE_INTERRUPT) {
                board->raise_hook_interrupt();
            } else if (hit->kind == HOOK_FRAME_DONE && hit->hit_address == frame_done_address && hit->hit_value == 1) {
                frame_done = 1;
            }
        }
        // A halted CPU can report a slice of no time; every later slice of the pass would too,
        // and only the interrupts raised after the frame can wake it.
        if (!(used > 0)) break;
        elapsed += used;
    }
    cpu_time = clock->elapsed_seconds(timer_start, false) - cpu_time;
    // The board's CPU is the live one. Halted, its slices cost no host time, however much
    // emulated time they report.
    idle_pass = cpu_state.halt_state != 0;
    // The title blinks while the game runs: a text in the first 32 of every 64 passes.
    if (frame_done == 1 && (pass_counter & 0x20) == 0) main_frame.show_status((pass_counter & 0x40) != 0 ? "*" : " ");
    ++pass_counter;
}

void SystemEmulator::update_inputs() {
    control_map->input->poll();
    for (const AxisInput& axis : axis_inputs) {
        const float value = std::min(control_map->axis_value(axis.slot), 1.0f);
        board->set_input(axis.input, static_cast<int>(value * 256));
    }
    const auto send = [this](const ButtonInput& button) {
        board->set_input(button.input, control_map->button_state(button.slot) ? 1 : 0);
    };
    std::ranges::for_each(buttons_before_test, send);
    // A press flips the board's test switch; holding or releasing the button changes nothing.
    const bool test = control_map->button_state(BUTTON_TEST);
    if (test && !test_pressed) test_latch = !test_latch;
    test_pressed = test;
    board->set_input(INPUT_TEST, test_latch);
    std::ranges::for_each(buttons_after_test, send);

    const bool pause = control_map->button_state(BUTTON_PAUSE);
    if (pause && !pause_pressed) {
        if (pause_countdown == 0) {
            main_frame.show_status("pause");
            pause_countdown = -1;
        } else if (pause_countdown < 0) {
            main_frame.show_status("ready?");
            pause_countdown = resume_countdown;
        }
    }
    pause_pressed = pause;
}

void SystemEmulator::pace_frame() {
    // Until a frame completes its period keeps growing; a pass that had no CPU to run is paced
    // all the same, or it would come round again at once.
    if (frame_done != 1 && !idle_pass) return;
    if (wait_enabled) {
        const double elapsed = clock->elapsed_seconds(timer_start, false);
        // A long previous period shortens this wait, a short one lengthens it.
        const double wait = (frame_time - frame_period) + (frame_time - elapsed);
        if (wait > 0) clock->sleep_for(std::chrono::milliseconds(static_cast<long long>(wait * 1000)));
    }
    frame_period = clock->elapsed_seconds(timer_start, true);
}

void SystemEmulator::render_frame() {
    if (pause_countdown != 0) return;
    const bool behind = (frame_time - render_time) < cpu_time && skipped_frames < frame_skip;
    if (frame_done == 0 || behind) {
        board->bus.write(render_request_byte, 0, 1);
        if (frame_done == 1) ++skipped_frames;
        return;
    }
    skipped_frames = 0;
    render_time = clock->elapsed_seconds(timer_start, false);
    if (show_fps) board->draw_fps(fps_column, fps_row, fps_figure(frame_period));
    board->raise_frame_interrupt();
    PaletteDevice& palette = palette_device();
    if (palette.text_colors_clean == 0) update_text_palette();
    if (palette.polygon_colors_clean == 0) polygonizer->core.textures.refresh_palettes(contents(palette));
    draw_scene();
    board->end_frame();
    palette.polygon_colors_clean = 1;
    palette.text_colors_clean = 1;
    render_time = clock->elapsed_seconds(timer_start, false) - render_time;
}

void SystemEmulator::update_text_palette() {
    // Every board gives "palette" its 0x18000 bytes, so the planes' last entries lie inside it.
    const uint8_t* colors = palette_device().data.get();
    const GammaTable& gamma = gamma_table();
    const auto plane_byte = [colors](int plane, uint32_t offset) { return colors[palette_planes[plane] + offset]; };
    for (int bank = 0; bank < BgLayerRenderer::palette_banks; ++bank) {
        const uint32_t bank_start = text_colors + static_cast<uint32_t>(bank * BgLayerRenderer::bank_colors);
        const int entry = bank * BgLayerRenderer::bank_colors;
        for (int index = 0; index < transparent_color; ++index) {
            const uint32_t offset = bank_start + static_cast<uint32_t>(index);
            bg_layer->palette[static_cast<std::size_t>(entry + index)] = {
                gamma[plane_byte(0, offset)], gamma[plane_byte(1, offset)], gamma[plane_byte(2, offset)], 0xFF};
        }
        bg_layer->palette[static_cast<std::size_t>(entry + transparent_color)] = {gamma[0], gamma[0], gamma[0], 0};
    }
    bg_layer->valid = false;
    const uint32_t shade =
        text_colors + static_cast<uint32_t>(shade_bank * BgLayerRenderer::bank_colors + shade_index);
    if (plane_byte(0, shade) == shade_marker[0] && plane_byte(1, shade) == shade_marker[1] &&
        plane_byte(2, shade) == shade_marker[2]) {
        bg_layer->set_palette_entry(shade_bank, shade_index, 0, 0, 0, shade_alpha);
    }
}

void SystemEmulator::draw_scene() {
    DisplayContext& display = main_frame.display();
    // The emulation loop brings a released display back before the next frame; until then there
    // is no device to draw with.
    if (!display.ready) return;
    display.context->restore_surfaces();
    display.context->clear(GraphicsContext::clear_target | GraphicsContext::clear_zbuffer);
    display.device->begin_scene();
    PolygonDevice& polygon = polygon_device();
    process_display_list(polygon, *polygonizer);

    MemoryDevice& bgreg = *board->bus.find_device("bgreg");
    MemoryDevice& bg = *board->bus.find_device("bg");
    MemoryDevice& pcg = *board->bus.find_device("pcg");
    const uint32_t scroll = bgreg.read(bgreg.base + bg_scroll_offset, 2);
    bg_layer->scroll_y = static_cast<int>(scroll) & (bg_layer->map_height * BgLayerRenderer::cell_size - 1);
    bg_layer->scroll_x = 0;
    bg_layer->render(contents(bg), contents(pcg), pcg.clean == 0);
    bg.clean = 1;
    pcg.clean = 1;

    display.fade(polygon.fade_color[0], polygon.fade_color[1], polygon.fade_color[2]);
    if (interlace_level >= 0) {
        interlace_phase = !interlace_phase;
        display.fake_interlace(interlace_level, interlace_phase);
    }
    if (display.device->end_scene()) {
        display.context->update_frame(main_frame.fullscreen() ? 0 : GraphicsContext::update_no_vsync);
    }
}

void SystemEmulator::update_sound() {
    if (!sound_enabled) return;
    if (sound_start_delay != 0) {
        if (sound_start_delay > 0) sound_start_delay = std::max(sound_start_delay - countdown_step, 0);
        return;
    }
    SoundDevice& sound = sound_device();
    sound.output_rate = sound_output->sample_rate;
    sound.render(sound_output);
}

SoundDevice& SystemEmulator::sound_device() const {
    return static_cast<SoundDevice&>(*board->bus.find_device("sound"));
}

PolygonDevice& SystemEmulator::polygon_device() const {
    return static_cast<PolygonDevice&>(*board->bus.find_device("polygon"));
}

PaletteDevice& SystemEmulator::palette_device() const {
    return static_cast<PaletteDevice&>(*board->bus.find_device("palette"));
}
