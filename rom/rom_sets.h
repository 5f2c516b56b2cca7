#pragma once

#include <array>

#include "rom/board_rom_set.h"
#include "rom/graphics_rom_set.h"
#include "rom/rom_file.h"
#include "rom/sound_rom_set.h"

// The ROM sets of the six boards: every file name with the CRC-32 of the whole file.

inline constexpr SoundRomSet rr1_sound_roms{
    {"RR1DATA.BIN", 0x18F5F748},
    {{{"RR1WAVE-0.BIN", 0}, {"RR1WAVE-2.BIN", 0}, {"RR1WAVE-1.BIN", 0}, {"RR1WAVE-3.BIN", 0}}},
};

inline constexpr SoundRomSet rrs1_sound_roms{
    {"rrs1data.bin", 0xB7063AA8},
    {{{"rrs1wave-0.bin", 0}, {"rrs1wave-2.bin", 0}, {"rrs1wave-1.bin", 0}, {"rrs1wave-3.bin", 0}}},
};

inline constexpr SoundRomSet rv1_sound_roms{
    {"rv1data.bin", 0xD358EC20},
    {{{"rv1wav0.bin", 0}, {"rv1wav2.bin", 0}, {"rv1wav1.bin", 0}, {"rv1wav3.bin", 0}}},
};

inline constexpr RomFile rr1_point_roms[] = {
    {"rr1pot-l0.bin", 0x3AC193E3}, {"rr1pot-m0.bin", 0x42A3FA08}, {"rr1pot-u0.bin", 0x5E367F72},
    {"rr1pot-l1.bin", 0xAC3FFBA5}, {"rr1pot-m1.bin", 0x1BC1EA7B}, {"rr1pot-u1.bin", 0x31D92475},
    {nullptr, 0},
};

inline constexpr RomFile rr1_cg_roms[] = {
    {"rr1cg0.bin", 0xB557A795}, {"rr1cg1.bin", 0x0FA212D9}, {"rr1cg2.bin", 0x18E2D2BD}, {"rr1cg3.bin", 0x9564488B},
    {nullptr, 0},
};

inline constexpr RomFile rv1_point_roms[] = {
    {"rv1pot-l0.bin", 0xDE2CE519}, {"rv1pot-m0.bin", 0x3C024F3A}, {"rv1pot-u0.bin", 0xB9EAF3CC},
    {"rv1pot-l1.bin", 0x2215CB5A}, {"rv1pot-m1.bin", 0xB1A32A68}, {"rv1pot-u1.bin", 0xA5C55258},
    {"rv1pot-l2.bin", 0xDDB15BF7}, {"rv1pot-m2.bin", 0xA414FE15}, {"rv1pot-u2.bin", 0xC18FCB74},
    {"rv1pot-l3.bin", 0xFA9361CA}, {"rv1pot-m3.bin", 0x2953BBB4}, {"rv1pot-u3.bin", 0x79735AAA},
    {nullptr, 0},
};

inline constexpr RomFile rv1_cg_roms[] = {
    {"rv1cg0.bin", 0xC518F06B}, {"rv1cg1.bin", 0x6628F792}, {"rv1cg2.bin", 0x0B707CC5}, {"rv1cg3.bin", 0x39B62921},
    {"rv1cg4.bin", 0xA9791EA2}, {"rv1cg5.bin", 0xB2C79EC1}, {"rv1cg6.bin", 0x8CDDEDC2}, {"rv1cg7.bin", 0xB39147CA},
    {nullptr, 0},
};

inline constexpr RomFile rrs1_point_roms[] = {
    {"rrs1pot-l0.bin", 0x9376C384}, {"rrs1pot-m0.bin", 0xB47A7F8B}, {"rrs1pot-u0.bin", 0x74D6EC84},
    {"rrs1pot-l1.bin", 0x094FA832}, {"rrs1pot-m1.bin", 0x27260361}, {"rrs1pot-u1.bin", 0xF527CAAA},
    {nullptr, 0},
};

inline constexpr RomFile rrs1_cg_roms[] = {
    {"rrs1cg0.bin", 0x714C0091}, {"rrs1cg1.bin", 0x836545C1}, {"rrs1cg2.bin", 0x00E9799D}, {"rrs1cg3.bin", 0x3858983F},
    {nullptr, 0},
};

inline constexpr GraphicsRomSet rr1_graphics_rom_set{
    rr1_point_roms, rr1_cg_roms, {"rr1ccrl.bin", 0x6092D181}, {"rr1ccrh.bin", 0xDD332FD5}, nullptr,
};

inline constexpr GraphicsRomSet rv1_graphics_rom_set{
    rv1_point_roms, rv1_cg_roms, {"rv1ccr-l.bin", 0xBC634F72}, {"rv1ccr-h.bin", 0xA741B262}, nullptr,
};

inline constexpr GraphicsRomSet rrs1_graphics_rom_set{
    rrs1_point_roms, rrs1_cg_roms, {"rrs1ccrl.bin", 0x304A8B57}, {"rrs1ccrh.bin", 0xBD3C86AB}, nullptr,
};

inline constexpr BoardRomSet rr1_rom_set{
    "roms/rr1",
    {{{"rr1prg-uu.bin", 0xC1371F96}, {"rr1prg-um.bin", 0x705EF78A},
      {"rr1prg-lm.bin", 0x68E13830}, {"rr1prg-ll.bin", 0x4BB7FC86}}},
    &rr1_sound_roms,
    &rr1_graphics_rom_set,
};

inline constexpr BoardRomSet rrs1a_rom_set{
    "roms/rrs1",
    {{{"rrs1prg-uu.bin", 0x31CDEFE8}, {"rrs1prg-um.bin", 0x93259FB0},
      {"rrs1prg-lm.bin", 0x562F747A}, {"rrs1prg-ll.bin", 0xFBF785A2}}},
    &rrs1_sound_roms,
    &rrs1_graphics_rom_set,
};

inline constexpr BoardRomSet rrs1b_rom_set{
    "roms/rrs1",
    {{{"rrs1prg-uub.bin", 0x60D6D4A4}, {"rrs1prg-umb.bin", 0x78C360B6},
      {"rrs1prg-lmb.bin", 0x8E86F199}, {"rrs1prg-llb.bin", 0x22F069E5}}},
    &rrs1_sound_roms,
    &rrs1_graphics_rom_set,
};

inline constexpr BoardRomSet rv1a_rom_set{
    "roms/rv1",
    {{{"rv1prguu.bin", 0xC47D9FF4}, {"rv1prgum.bin", 0x28E503E3},
      {"rv1prglm.bin", 0x0D4D9F74}, {"rv1prgll.bin", 0x5DFCE6CD}}},
    &rv1_sound_roms,
    &rv1_graphics_rom_set,
};

inline constexpr BoardRomSet rv1b_rom_set{
    "roms/rv1",
    {{{"rv1prguub.bin", 0x92F834D6}, {"rv1prgumb.bin", 0x375FABCF},
      {"rv1prglmb.bin", 0x6AB7E9CE}, {"rv1prgllb.bin", 0x71DA3EEA}}},
    &rv1_sound_roms,
    &rv1_graphics_rom_set,
};

// World-B has its own folder but the Japanese Rave Racer sound and graphics names.
inline constexpr BoardRomSet rv2_rom_set{
    "roms/rv2",
    {{{"rv2prguub.bin", 0xA9F18714}, {"rv2prgumb.bin", 0x6414A800},
      {"rv2prglmb.bin", 0x894BE0C3}, {"rv2prgllb.bin", 0x3017CD1E}}},
    &rv1_sound_roms,
    &rv1_graphics_rom_set,
};

// By system index: Rr1Board, Rrs1ABoard, Rrs1BBoard, Rv1ABoard, Rv1BBoard, Rv2Board.
inline constexpr std::array<const BoardRomSet*, 6> board_rom_sets{
    &rr1_rom_set, &rrs1a_rom_set, &rrs1b_rom_set, &rv1a_rom_set, &rv1b_rom_set, &rv2_rom_set,
};
