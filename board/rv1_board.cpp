#include "board/rv1_board.h"

#include "board/board_family.h"
#include "board/board_setup.h"
#include "board/board_steps.h"
#include "board/fps_text_style.h"
#include "board/io_input_map.h"
#include "bus/io2_device.h"
#include "rom/rom_sets.h"
#include "sound/rv1_sound_device.h"

namespace {

std::unique_ptr<SoundDevice> make_sound_device(const char* name) { return std::make_unique<Rv1SoundDevice>(name); }

constexpr BoardFamily family{MAP_RV1, &rv1_sound_roms, "eeprom/rv1.bin", &make_sound_device};

constexpr IoInputMap input_map{io_switch_bits(0x40), 2453, 1445, 1504};

// Bits 0 and 1 of serial word A: 1 until the pedal is three quarters of the way down.
struct PedalBit {
    BoardInput type;
    uint32_t mask;
};

constexpr PedalBit pedal_bits[] = {{INPUT_GAS, 0x1}, {INPUT_BRAKE, 0x2}};
constexpr int pedal_switch_point = 128;

// Serial word A also carries the two shift bits of byte B (in bits 6 and 7); every other bit, and
// all twelve of word B, read as 1.
constexpr uint32_t serial_word_a_fixed = 0xF3C;
constexpr uint32_t serial_word_b_fixed = 0xFFF;

constexpr FpsTextStyle fps_style{0xD000, 0xE000, 0xE000, 0x40};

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

void Rv1Board::set_input(BoardInput type, int value) {
    const uint8_t byte_b = set_io_input(bus, input_map, type, value);
    // The bus has served "io", so the set-up has finished, and it made "io2" as an Io2Device.
    auto& io2 = static_cast<Io2Device&>(*bus.find_device("io2"));
    uint32_t pedals = io2.serial_word_a & 0x3;
    for (const PedalBit& bit : pedal_bits) {
        if (bit.type != type) continue;
        pedals = value < pedal_switch_point ? pedals | bit.mask : pedals & ~bit.mask;
    }
    io2.serial_word_a = serial_word_a_fixed | uint32_t{byte_b & 0x3u} << 6 | pedals;
    io2.serial_word_b = serial_word_b_fixed;
}

const GraphicsRomSet* Rv1Board::graphics_rom_set() const { return &rv1_graphics_rom_set; }

int Rv1Board::texture_page_size() const { return 4096; }

int Rv1Board::texture_page_count() const { return 16; }

void Rv1Board::draw_fps(int column, int row, int fps) { draw_fps_text(bus, fps_style, column, row, fps); }
