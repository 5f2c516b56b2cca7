/*
 * Declares an Rv1Board whose directory, program and hooks are the rv1b set's.
 */
#pragma once

#include "board/rv1_board.h"

// "Rave Racer (Japan-B)".
class Rv1BBoard : public Rv1Board {
public:
    ~Rv1BBoard() override;

    void install_hooks() override;
    void set_rom_directory() override;
    void load_program_rom() override;
};
