#pragma once

#include "board/board.h"
#include "board/interrupt_raiser.h"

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
    const GraphicsRomSet* graphics_rom_set() const override;
    int texture_page_size() const override;
    int texture_page_count() const override;

    // A step of `setup`: the board's seven hook records.
    void install_hooks();

    static InterruptRaiser frame_interrupt;
    static InterruptRaiser hook_interrupt;
};
