#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

// Conditions of Bcc, DBcc, Scc and TRAPcc, by opcode bits 8-11.
inline constexpr std::array<std::string_view, 16> condition_names = {
    "t", "f", "hi", "ls", "cc", "cs", "ne", "eq", "vc", "vs", "pl", "mi", "ge", "lt", "gt", "le"};

// Coprocessor conditions, by the 6-bit condition field; the manual defines the first 32.
inline constexpr std::array<std::string_view, 64> coprocessor_condition_names = [] {
    constexpr std::array<std::string_view, 32> defined = {
        "f",  "eq",  "ogt", "oge", "olt", "ole", "ogl",  "or",  "un",  "ueq", "ugt",
        "uge", "ult", "ule", "ne",  "t",   "sf",  "seq", "gt",  "ge",  "lt",  "le",
        "gl",  "gle", "ngle", "ngl", "nle", "nlt", "nge", "ngt", "sne", "st"};
    std::array<std::string_view, 64> names{};
    for (std::size_t i = 0; i < names.size(); ++i) names[i] = i < defined.size() ? defined[i] : "?";
    return names;
}();

// The counts of addq, subq and the shifts, by their 3-bit field.
inline constexpr std::array<uint32_t, 8> quick_values = {8, 1, 2, 3, 4, 5, 6, 7};

// Bit-field widths, by their 5-bit field.
inline constexpr std::array<uint32_t, 32> bit_field_widths = [] {
    std::array<uint32_t, 32> widths{};
    for (uint32_t i = 0; i < widths.size(); ++i) widths[i] = i == 0 ? 32 : i;
    return widths;
}();

// The control registers of movec by their 12-bit code, with the processors that have them.
struct ControlRegister {
    uint32_t code;
    std::string_view name;
    std::string_view processors;
};

inline constexpr std::array<ControlRegister, 16> control_registers = {{
    {0x000, "SFC", "1+"},   {0x001, "DFC", "1+"},   {0x002, "CACR", "2+"},  {0x003, "TC", "4+"},
    {0x004, "ITT0", "4+"},  {0x005, "ITT1", "4+"},  {0x006, "DTT0", "4+"},  {0x007, "DTT1", "4+"},
    {0x800, "USP", "1+"},   {0x801, "VBR", "1+"},   {0x802, "CAAR", "2,3"}, {0x803, "MSP", "2+"},
    {0x804, "ISP", "2+"},   {0x805, "MMUSR", "4+"}, {0x806, "URP", "4+"},   {0x807, "SRP", "4+"},
}};
