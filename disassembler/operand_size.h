#pragma once

#include <cstdint>

// The operation size a formatter passes to its operands. Unsized operations (lea, jmp, bit and
// coprocessor operands) take an immediate as a byte, the size bit operations use on memory.
// Coprocessor operands can be two or three longwords long (double and extended reals, root
// pointers, lists of control registers); those are immediates only, never sizes of a mnemonic.
enum class OperandSize : uint8_t { byte, word, longword, unsized, double_longword, triple_longword };

constexpr unsigned size_bits(OperandSize size) {
    switch (size) {
        case OperandSize::word: return 16;
        case OperandSize::longword: return 32;
        default: return 8;
    }
}
