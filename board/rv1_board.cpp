#include "board/rv1_board.h"

#include "board/board_family.h"
#include "board/board_setup.h"
#include "board/board_steps.h"
#include "board/rom_sets.h"
#include "sound/rv1_sound_device.h"

namespace {

std::unique_ptr<SoundDevice> make_sound_device(const char* name) { return std::make_unique<Rv1SoundDevice>(name); }

constexpr BoardFamily family{MAP_RV1, &rv1_sound_roms, "eeprom/rv1.bin", &make_sound_device};

}  // namespace

InterruptRaiser Rv1Board::frame_interrupt{6};
InterruptRaiser Rv1Board::hook_interrupt{5};

void Rv1Board::setup() {
    set_rom_directory();
    load_program_rom();
    complete_setup(*this, family);
}

void Rv1Board::save_eeprom() noexcept { save_board_eeprom(*this, family.eeprom_path); }

void Rv1Board::end_frame() { end_board_frame(bus); }

void Rv1Board::raise_frame_interrupt() { frame_interrupt.raise(ready); }

void Rv1Board::raise_hook_interrupt() { hook_interrupt.raise(ready); }

float Rv1Board::run(float seconds) {
    update_sound_volume(bus);
    return Board::run(seconds);
}

const GraphicsRomSet* Rv1Board::graphics_rom_set() const { return &rv1_graphics_rom_set; }

int Rv1Board::texture_page_size() const { return 4096; }

int Rv1Board::texture_page_count() const { return 16; }
