/*
 * Declares the Rv1Board variant that brings its own ROM directory, program and hooks.
 */
#pragma once

#include "board/rv1_board.h"

// "Rave Racer (Japan-A)".
class Rv1ABoard : public Rv1Board {
public:
    ~Rv1ABoard() override;

    void install_hooks() override;
    void set_rom_directory() override;
    void load_program_rom() override;
};
