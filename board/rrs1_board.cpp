/*
 * Holds what two sibling boards have in common, leaving the ROM folder, program ROM and hooks to
 * virtual steps that `setup` calls in a fixed order. The remaining methods forward to the shared
 * board steps with this family's constants.
 */
#include "board/rrs1_board.h"

#include "board/board_family.h"
#include "board/board_setup.h"
#include "board/board_steps.h"
#include "board/fps_text_style.h"
#include "board/rr1_board.h"
#include "rom/rom_sets.h"
#include "sound/rrs1_sound_device.h"

namespace {

std::unique_ptr<SoundDevice> make_sound_device(const char* name) { return std::make_unique<Rrs1SoundDevice>(name); }

constexpr BoardFamily family{MAP_RRS1, &rrs1_sound_roms, "eeprom/rrs1.bin", &make_sound_device};

// Digits and capitals are moved up by 0x30: at 60 fps '6' (0x36) becomes 0x66, written as cell
// 0xE066.
constexpr FpsTextStyle fps_style{0xD000, 0xF000, 0xE000, 0x30};

}  // namespace

// Static, so both leaf boards count down on the same pair of raisers.
InterruptRaiser Rrs1Board::frame_interrupt{6};
InterruptRaiser Rrs1Board::hook_interrupt{5};

void Rrs1Board::setup() {
    set_rom_directory();
    load_program_rom();
    complete_setup(*this, family);
}

// One path serves both leaves, so each replaces the image the other saved. The leaf destructors
// make this call.
void Rrs1Board::save_eeprom() noexcept { save_board_eeprom(*this, family.eeprom_path); }

void Rrs1Board::end_frame() { end_board_frame(bus); }

void Rrs1Board::raise_frame_interrupt() { frame_interrupt.raise(ready); }

void Rrs1Board::raise_hook_interrupt() { hook_interrupt.raise(ready); }

float Rrs1Board::run(float seconds) {
    update_sound_volume(bus);
    return Board::run(seconds);
}

void Rrs1Board::set_input(BoardInput type, int value) { set_io_input(bus, Rr1Board::input_map, type, value); }

const GraphicsRomSet* Rrs1Board::graphics_rom_set() const { return &rrs1_graphics_rom_set; }

int Rrs1Board::texture_page_size() const { return 2048; }

int Rrs1Board::texture_page_count() const { return 14; }

void Rrs1Board::draw_fps(int column, int row, int fps) { draw_fps_text(bus, fps_style, column, row, fps); }
