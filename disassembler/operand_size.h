#pragma once

#include <cstdint>

// The operation size a formatter passes to its operands. Unsized operations (lea, jmp, bit and
// coprocessor operands) take an immediate as a byte, the size bit operations use on memory.
enum class OperandSize : uint8_t { byte, word, longword, unsized };

constexpr unsigned size_bits(OperandSize size) {
    switch (size) {
        case OperandSize::word: return 16;
        case OperandSize::longword: return 32;
        default: return 8;
    }
}
