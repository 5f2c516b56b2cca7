#pragma once

#include <cstdint>
#include <optional>

#include "disassembler/operand_size.h"

// What the two coprocessors with Motorola's own instruction sets, the 68851 MMU (coprocessor 0)
// and the 68881/68882 FPU (coprocessor 1), put in their instruction streams. Instructions of the
// other coprocessor numbers keep one coprocessor-defined word after their condition.
inline constexpr uint32_t mmu_coprocessor = 0;
inline constexpr uint32_t fpu_coprocessor = 1;

// The conditional instructions of the MMU and FPU have no word between their condition and their
// displacement or operand.
constexpr bool has_condition_extension(uint32_t coprocessor) { return coprocessor > fpu_coprocessor; }

// Whether a general instruction's command word names an effective-address operand and, if so, the
// size an immediate operand has there; empty for the commands without one and for the other
// coprocessors, whose commands are unknown.
std::optional<OperandSize> command_operand(uint32_t coprocessor, uint16_t command);
