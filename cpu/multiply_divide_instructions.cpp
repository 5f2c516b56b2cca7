#include <cstdint>

#include "cpu/instruction_families.h"

namespace {

constexpr uint32_t VECTOR_ZERO_DIVIDE = 5;

struct Division {
    uint32_t quotient;
    uint32_t remainder;
    bool overflow;  // the quotient does not fit its register
};

template <int Bits>
constexpr Division divide_unsigned(uint64_t dividend, uint32_t divisor) {
    const uint64_t quotient = dividend / divisor;
    return {static_cast<uint32_t>(quotient), static_cast<uint32_t>(dividend % divisor),
            quotient > (uint64_t{1} << Bits) - 1};
}

// Signed division on the magnitudes, truncating toward zero with the remainder taking the dividend's
// sign. No host signed division is made, so 0x80000000 / -1 and its 64-bit twin cannot trap: their
// quotients simply come out too large and report the overflow.
template <int Bits>
constexpr Division divide_signed(int64_t dividend, int64_t divisor) {
    const bool negative_dividend = dividend < 0;
    const bool negative_quotient = negative_dividend != (divisor < 0);
    const uint64_t numerator = negative_dividend ? 0 - static_cast<uint64_t>(dividend) : static_cast<uint64_t>(dividend);
    const uint64_t denominator = divisor < 0 ? 0 - static_cast<uint64_t>(divisor) : static_cast<uint64_t>(divisor);
    const uint64_t quotient = numerator / denominator;
    const uint64_t remainder = numerator % denominator;
    const uint64_t largest = (uint64_t{1} << (Bits - 1)) - (negative_quotient ? 0 : 1);
    return {static_cast<uint32_t>(negative_quotient ? 0 - quotient : quotient),
            static_cast<uint32_t>(negative_dividend ? 0 - remainder : remainder), quotient > largest};
}

void set_result_flags(uint32_t value, uint32_t sign_word) {
    CpuState& s = cpu_state;
    s.nonzero_result = value;
    s.flag_n = sign_word;
    s.flag_v = 0;
    s.flag_c = 0;
}

// The long forms belong to the 68020 family only.
bool long_forms_missing() {
    if ((cpu_state.cpu_model & 3) == 0) return false;
    CpuCore::illegal_instruction();
    return true;
}

template <bool Signed, EaMode Mode>
void multiply_word() {
    const Operand<Mode, 2> source;
    const uint32_t a = source.read() & 0xFFFF;
    uint32_t& dn = cpu_state.d(cpu_state.opcode_word >> 9);
    const uint32_t b = dn & 0xFFFF;
    // Both halves widened first: 0xFFFF * 0xFFFF does not fit the int that two uint16 promote to.
    const uint32_t product =
        Signed ? static_cast<uint32_t>(int32_t{static_cast<int16_t>(a)} * int32_t{static_cast<int16_t>(b)}) : a * b;
    dn = product;
    set_result_flags(product, product >> 24);
}

template <bool Signed, EaMode Mode>
void divide_word() {
    const Operand<Mode, 2> source;
    const uint32_t divisor = source.read() & 0xFFFF;
    // Raised after the source read: (An)+ has stepped and the stacked PC is the next instruction's.
    if (divisor == 0) {
        CpuCore::raise_trap(VECTOR_ZERO_DIVIDE);
        return;
    }
    uint32_t& dn = cpu_state.d(cpu_state.opcode_word >> 9);
    const Division result = Signed ? divide_signed<16>(static_cast<int32_t>(dn), static_cast<int16_t>(divisor))
                                   : divide_unsigned<16>(dn, divisor);
    if (result.overflow) {
        cpu_state.flag_v = 0x80;
        return;
    }
    dn = result.remainder << 16 | (result.quotient & 0xFFFF);
    set_result_flags(result.quotient, result.quotient >> 8);
}

// MULU.L and MULS.L: the extension word (bit 11 signed, bit 10 a 64-bit product) precedes the
// source's extension words.
template <EaMode Mode>
void multiply_long() {
    if (long_forms_missing()) return;
    CpuState& s = cpu_state;
    const uint32_t ext = CpuCore::fetch_word();
    const Operand<Mode, 4> source;
    const uint32_t b = source.read();
    uint32_t& dl = s.d(ext >> 12);
    const uint64_t product = (ext & 0x800) ? static_cast<uint64_t>(int64_t{static_cast<int32_t>(dl)} * static_cast<int32_t>(b))
                                           : uint64_t{dl} * b;
    const uint32_t low = static_cast<uint32_t>(product);
    const uint32_t high = static_cast<uint32_t>(product >> 32);
    if (ext & 0x400) {
        s.d(ext) = high;
        dl = low;  // written second, so Dh = Dl ends up holding the low half
        set_result_flags(high | low, high >> 24);
        return;
    }
    const uint32_t sign_extension = (ext & 0x800) && (low & 0x80000000) ? 0xFFFFFFFF : 0;
    dl = low;
    set_result_flags(low, low >> 24);
    s.flag_v = high != sign_extension ? 0x80 : 0;
}

// DIVU.L, DIVS.L, DIVUL.L and DIVSL.L: Dq in bits 14-12, Dr in bits 2-0, bit 11 signed, bit 10 a
// 64-bit dividend Dr:Dq.
template <EaMode Mode>
void divide_long() {
    if (long_forms_missing()) return;
    CpuState& s = cpu_state;
    const uint32_t ext = CpuCore::fetch_word();
    const Operand<Mode, 4> source;
    const uint32_t divisor = source.read();
    if (divisor == 0) {
        CpuCore::raise_trap(VECTOR_ZERO_DIVIDE);
        return;
    }
    uint32_t& dq = s.d(ext >> 12);
    uint32_t& dr = s.d(ext);
    const uint64_t wide_dividend = uint64_t{dr} << 32 | dq;
    Division result;
    if (ext & 0x800) {
        const int64_t dividend = (ext & 0x400) ? static_cast<int64_t>(wide_dividend) : static_cast<int32_t>(dq);
        result = divide_signed<32>(dividend, static_cast<int32_t>(divisor));
    } else {
        result = divide_unsigned<32>((ext & 0x400) ? wide_dividend : dq, divisor);
    }
    if (result.overflow) {
        s.flag_v = 0x80;
        return;
    }
    dr = result.remainder;
    dq = result.quotient;  // written second, so Dr = Dq keeps only the quotient
    set_result_flags(result.quotient, result.quotient >> 24);
}

// Cycles the source mode adds to a group's base, indexed by EaMode.
struct SourceModeCycles {
    uint8_t older_models, word_68020, long_68020;
};
constexpr SourceModeCycles source_mode_cycles[] = {
    {0, 0, 0},    // Dn
    {0, 0, 0},    // An: no row
    {4, 4, 4},    // (An)
    {4, 4, 4},    // (An)+
    {6, 5, 5},    // -(An)
    {8, 5, 5},    // (d16,An)
    {10, 7, 7},   // (d8,An,Xn)
    {8, 4, 4},    // (xxx).W
    {12, 4, 4},   // (xxx).L
    {8, 5, 5},    // (d16,PC)
    {10, 7, 7},   // (d8,PC,Xn)
    {4, 2, 4},    // #<data>
};

struct Group {
    uint32_t mask;  // without the EA field
    uint32_t match;
    Cycles base;
    bool long_form;  // 68020 only: nothing on the older models
};

constexpr Cycles group_cycles(const Group& group, EaMode mode) {
    const SourceModeCycles& add = source_mode_cycles[static_cast<int>(mode)];
    if (group.long_form) return {0, 0, static_cast<uint8_t>(group.base.m68020 + add.long_68020)};
    return {static_cast<uint8_t>(group.base.m68000 + add.older_models),
            static_cast<uint8_t>(group.base.m68010 + add.older_models),
            static_cast<uint8_t>(group.base.m68020 + add.word_68020)};
}

template <EaMode... Modes, class HandlerOf>
constexpr auto rows_over(HandlerOf handler_of, const Group& group) {
    return ea_rows<Modes...>(handler_of, group.mask, group.match, {group_cycles(group, Modes)...});
}

// The eleven source modes of every group: no An, nothing past #<data>.
template <class HandlerOf>
constexpr auto group_rows(HandlerOf handler_of, const Group& group) {
    using enum EaMode;
    return rows_over<Dn, Ind, PostInc, PreDec, Disp, Index, AbsShort, AbsLong, PcDisp, PcIndex, Immediate>(handler_of,
                                                                                                         group);
}

constexpr auto rows = join_rows(
    group_rows([]<EaMode M> { return &multiply_word<false, M>; }, {0xF1C0, 0xC0C0, {54, 30, 27}, false}),
    group_rows([]<EaMode M> { return &multiply_word<true, M>; }, {0xF1C0, 0xC1C0, {54, 32, 27}, false}),
    group_rows([]<EaMode M> { return &divide_word<false, M>; }, {0xF1C0, 0x80C0, {140, 108, 44}, false}),
    group_rows([]<EaMode M> { return &divide_word<true, M>; }, {0xF1C0, 0x81C0, {158, 122, 56}, false}),
    group_rows([]<EaMode M> { return &multiply_long<M>; }, {0xFFC0, 0x4C00, {0, 0, 43}, true}),
    group_rows([]<EaMode M> { return &divide_long<M>; }, {0xFFC0, 0x4C40, {0, 0, 84}, true}));

}  // namespace

std::span<const OpcodeTableEntry> multiply_divide_rows() { return rows; }
