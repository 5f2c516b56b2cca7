/*
 * Binds one board to its ROM set, memory map, hook addresses, interrupt levels and text style, and
 * passes these to the steps shared by all boards. `setup` must run first: it loads the program
 * ROM, installs the hooks and completes the memory map. After that, each `run` refreshes the sound
 * volumes before the base class runs the slice.
 */
#include "board/rr1_board.h"

#include "board/board_family.h"
#include "board/board_hooks.h"
#include "board/board_setup.h"
#include "board/board_steps.h"
#include "board/fps_text_style.h"
#include "rom/file_loader.h"
#include "rom/rom_sets.h"
#include "sound/rr1_sound_device.h"

namespace {

std::unique_ptr<SoundDevice> make_sound_device(const char* name) { return std::make_unique<Rr1SoundDevice>(name); }

constexpr BoardFamily family{MAP_RR1, &rr1_sound_roms, "eeprom/rr1.bin", &make_sound_device};

constexpr BoardHooks hooks{{0x18C16, 0x18C3E, 0x1FA64, 0x1FAF2, 0x9D2E}, 0x558};

// No code offset: at 60 fps the digit '6' (0x36) is written as cell 0xD036.
constexpr FpsTextStyle fps_style{0xF000, 0xD000, 0xD000, 0};

}  // namespace

InterruptRaiser Rr1Board::frame_interrupt{5};
InterruptRaiser Rr1Board::hook_interrupt{4};

// Saved in this destructor's body, while the bus and its EEPROM device still exist.
Rr1Board::~Rr1Board() { save_eeprom(); }

void Rr1Board::setup() {
    // The loader is a shared instance, so its folder is chosen before any ROM is loaded.
    FileLoader::instance().set_directory(rr1_rom_set.directory);
    add_program_rom(*this, rr1_rom_set.program, [this] { install_hooks(); });
    complete_setup(*this, family);
}

void Rr1Board::install_hooks() { install_board_hooks(cpu, hooks); }

void Rr1Board::save_eeprom() noexcept { save_board_eeprom(*this, family.eeprom_path); }

void Rr1Board::end_frame() { end_board_frame(bus); }

void Rr1Board::raise_frame_interrupt() { frame_interrupt.raise(ready); }

void Rr1Board::raise_hook_interrupt() { hook_interrupt.raise(ready); }

float Rr1Board::run(float seconds) {
    update_sound_volume(bus);
    return Board::run(seconds);
}

// With this map, steering at -256, 0 and 256 writes 800, 2400 and 4000.
void Rr1Board::set_input(BoardInput type, int value) { set_io_input(bus, input_map, type, value); }

const GraphicsRomSet* Rr1Board::graphics_rom_set() const { return rr1_rom_set.graphics; }

int Rr1Board::texture_page_size() const { return 2048; }

int Rr1Board::texture_page_count() const { return 14; }

void Rr1Board::draw_fps(int column, int row, int fps) { draw_fps_text(bus, fps_style, column, row, fps); }
