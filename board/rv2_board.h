#pragma once

#include "board/rv1_board.h"

// "Rave Racer (World-B)": its own set folder "roms/rv2", the rv1 EEPROM file.
class Rv2Board : public Rv1Board {
public:
    ~Rv2Board() override;

    void install_hooks() override;
    void set_rom_directory() override;
    void load_program_rom() override;
};
