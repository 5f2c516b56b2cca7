/*
 * Makes `Rrs1Board` concrete by overriding its three setup steps for Japan-B.
 */
#pragma once

#include "board/rrs1_board.h"

// "Ridge Racer 2 (Japan-B)".
class Rrs1BBoard : public Rrs1Board {
public:
    ~Rrs1BBoard() override;

    void install_hooks() override;
    void set_rom_directory() override;
    void load_program_rom() override;
};
