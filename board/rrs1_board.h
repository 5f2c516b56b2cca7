#pragma once

#include "board/board.h"
#include "board/interrupt_raiser.h"

// The Ridge Racer 2 boards ("Ridge Racer 2 (Japan-A)" and "(Japan-B)"): one memory map, sound
// device, EEPROM file and interrupt levels 6 (frame) and 5 (hook); each leaf brings its own
// program ROM, hooks and set folder.
class Rrs1Board : public Board {
public:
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

    // Steps of `setup`; `load_program_rom` calls `install_hooks` while the program ROM is still
    // writable.
    virtual void install_hooks() = 0;
    virtual void set_rom_directory() = 0;
    virtual void load_program_rom() = 0;

    static InterruptRaiser frame_interrupt;
    static InterruptRaiser hook_interrupt;
};
