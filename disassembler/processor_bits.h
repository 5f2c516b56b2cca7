#pragma once

#include <cstdint>

// The disassembler's processor setting: one bit per processor, any combination.
inline constexpr uint32_t processor_68000 = 0x01;
inline constexpr uint32_t processor_68010 = 0x02;
inline constexpr uint32_t processor_68020 = 0x04;
inline constexpr uint32_t processor_68030 = 0x08;
inline constexpr uint32_t processor_68040 = 0x10;

// Gates of the formatters: an instruction prints only when the setting shares a bit with its gate.
inline constexpr uint32_t gate_68010_up = 0x1E;  // annotated "(1+)"
inline constexpr uint32_t gate_68020_up = 0x1C;  // "(2+)" and "(2-3)"
inline constexpr uint32_t gate_68020 = 0x04;     // "(2)" and rtm
inline constexpr uint32_t gate_68040 = 0x10;     // "(4)"
