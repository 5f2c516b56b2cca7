#pragma once

#include "board/board.h"
#include "board/interrupt_raiser.h"
#include "board/io_input_map.h"

// "Ridge Racer (Japan-A)": the rr1 set, its own memory map and sound device, interrupt levels 5
// (frame) and 4 (hook).
class Rr1Board : public Board {
public:
    ~Rr1Board() override;

    void setup() override;
    void save_eeprom() noexcept override;
    void end_frame() override;
    void raise_frame_interrupt() override;
    void raise_hook_interrupt() override;
    float run(float seconds) override;
    void set_input(BoardInput type, int value) override;
    const GraphicsRomSet* graphics_rom_set() const override;
    int texture_page_size() const override;
    int texture_page_count() const override;
    void draw_fps(int column, int row, int fps) override;

    // A step of `setup`: the board's seven hook records.
    void install_hooks();

    // No view change button. The Ridge Racer 2 boards wire their controls the same way.
    static constexpr IoInputMap input_map{io_switch_bits(0), 2400, 884, 809};

    static InterruptRaiser frame_interrupt;
    static InterruptRaiser hook_interrupt;
};
