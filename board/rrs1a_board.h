/*
 * Declares the leaf that fills in the three pure virtual steps of `Rrs1Board`.
 */
#pragma once

#include "board/rrs1_board.h"

// "Ridge Racer 2 (Japan-A)".
class Rrs1ABoard : public Rrs1Board {
public:
    ~Rrs1ABoard() override;

    void install_hooks() override;
    void set_rom_directory() override;
    void load_program_rom() override;
};
