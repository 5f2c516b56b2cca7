#include <bit>

#include "cpu/instruction_families.h"

namespace {

enum class FieldOp { Test, ExtractUnsigned, ExtractSigned, FindFirstOne, Change, Clear, Set, Insert };

constexpr bool changes_field(FieldOp op) { return op == FieldOp::Change || op == FieldOp::Clear || op == FieldOp::Set; }

// BFCHG, BFCLR and BFSET on the field's bits, given as a mask within the value.
template <FieldOp Op>
constexpr uint32_t change(uint32_t value, uint32_t mask) {
    if constexpr (Op == FieldOp::Change) return value ^ mask;
    else if constexpr (Op == FieldOp::Clear) return value & ~mask;
    else return value | mask;
}

// The extension word, decoded. Only the low five width bits count, so 0 (and 32, 64, ...) means 32.
struct FieldSpec {
    uint32_t extension;
    uint32_t offset;  // as given: 0-31 immediate, or the register's full signed value
    uint32_t width;   // 1-32
    uint32_t mask;    // the `width` most significant bits
    uint32_t& data_register() const { return cpu_state.d(extension >> 12); }
};

// Inline in every handler, where the field stays in registers: a call would cost more than the decoding.
[[gnu::always_inline]] inline FieldSpec decode_field() {
    CpuState& s = cpu_state;
    const uint32_t extension = CpuCore::fetch_word();
    const uint32_t offset = (extension & 0x800) ? s.d(extension >> 6) : (extension >> 6) & 31;
    const uint32_t width = ((((extension & 0x20) ? s.d(extension) : extension) - 1) & 31) + 1;
    return {extension, offset, width, 0xFFFFFFFFu << (32 - width)};  // shift 0-31: never by 32
}

// The field's bits moved to the top of a word, zero-filled below, right-aligned as the result.
template <FieldOp Op>
uint32_t extract(uint32_t top_aligned, uint32_t width) {
    const uint32_t shift = 32 - width;  // 0-31
    if constexpr (Op == FieldOp::ExtractSigned) return static_cast<uint32_t>(static_cast<int32_t>(top_aligned) >> shift);
    else return top_aligned >> shift;
}

// BFEXTU and BFEXTS store the field, BFFFO the offset of its first set bit (or offset + width).
template <FieldOp Op>
void store_read_result(const FieldSpec& field, uint32_t top_aligned, uint32_t base_offset) {
    const uint32_t value = extract<Op>(top_aligned, field.width);
    cpu_state.nonzero_result = value;
    if constexpr (Op == FieldOp::FindFirstOne) {
        const uint32_t bits = top_aligned & field.mask;
        field.data_register() = base_offset + (bits ? static_cast<uint32_t>(std::countl_zero(bits)) : field.width);
    } else {
        field.data_register() = value;
    }
}

// A field inside Dn wraps from bit 0 round to bit 31, so only the offset modulo 32 counts.
template <FieldOp Op>
void register_field(const FieldSpec& field) {
    CpuState& s = cpu_state;
    uint32_t& reg = s.d(s.opcode_word);
    const uint32_t value = reg;
    const uint32_t offset = field.offset & 31;
    const uint32_t in_place = std::rotr(field.mask, static_cast<int>(offset));
    s.flag_v = 0;
    s.flag_c = 0;
    if constexpr (Op == FieldOp::Insert) {
        const uint32_t inserted = field.data_register() << (32 - field.width);
        s.flag_n = inserted >> 24;
        s.nonzero_result = inserted;
        reg = std::rotr(inserted, static_cast<int>(offset)) | (value & ~in_place);
        return;
    }
    s.flag_n = (value << offset) >> 24;
    if constexpr (Op == FieldOp::Test || changes_field(Op)) {
        s.nonzero_result = value & in_place;
        if constexpr (changes_field(Op)) reg = change<Op>(value, in_place);
    } else {
        store_read_result<Op>(field, std::rotl(value, static_cast<int>(offset)), offset);
    }
}

// A memory field: the first four bytes are one (possibly unaligned) long access, written back whole;
// a field that reaches past them takes the top bits of a fifth byte, a separate access.
template <FieldOp Op>
void memory_field(const FieldSpec& field, uint32_t base) {
    CpuState& s = cpu_state;
    // Floor division, also for a negative register offset: -1 is the last bit of the byte before base.
    const uint32_t address = base + static_cast<uint32_t>(static_cast<int32_t>(field.offset) >> 3);
    const uint32_t bit = field.offset & 7;
    const bool fifth = bit + field.width > 32;
    const uint32_t fifth_address = address + 4;
    const uint32_t fifth_mask = (field.mask << (8 - bit)) & 0xFF;
    const uint32_t in_long = field.mask >> bit;
    const uint32_t value = CpuCore::read<4>(address);
    s.flag_v = 0;
    s.flag_c = 0;
    if constexpr (Op == FieldOp::Insert) {
        const uint32_t inserted = field.data_register() << (32 - field.width);
        s.flag_n = inserted >> 24;
        s.nonzero_result = inserted;
        CpuCore::write<4>(address, (value & ~in_long) | (inserted >> bit));
        if (fifth) {
            const uint32_t byte = CpuCore::read<1>(fifth_address);
            CpuCore::write<1>(fifth_address, (byte & ~fifth_mask & 0xFF) | ((inserted << (8 - bit)) & 0xFF));
        }
        return;
    }
    s.flag_n = (value << bit) >> 24;  // the field's first bit always lies in the byte at `address`
    if constexpr (Op == FieldOp::Test || changes_field(Op)) {
        s.nonzero_result = value & in_long;
        if constexpr (changes_field(Op)) CpuCore::write<4>(address, change<Op>(value, in_long));
        if (fifth) {
            const uint32_t byte = CpuCore::read<1>(fifth_address) & 0xFF;
            s.nonzero_result |= byte & fifth_mask;
            if constexpr (changes_field(Op)) CpuCore::write<1>(fifth_address, change<Op>(byte, fifth_mask));
        }
    } else {
        uint32_t top_aligned = value << bit;
        if (fifth) top_aligned |= ((CpuCore::read<1>(fifth_address) & 0xFF) << bit) >> 8;
        // BFFFO on memory counts from the full signed offset.
        store_read_result<Op>(field, top_aligned, field.offset);
    }
}

template <FieldOp Op, EaMode Mode>
void bit_field() {
    if ((cpu_state.cpu_model & 0xC) == 0) return CpuCore::illegal_instruction();
    const FieldSpec field = decode_field();  // before the mode's own extension words
    if constexpr (Mode == EaMode::Dn) register_field<Op>(field);
    else memory_field<Op>(field, Operand<Mode, 4>().address());  // PC modes too: a data access
}

// Cycles by mode group: Dn; (An), (xxx).W, (xxx).L; (d16,An), (d16,PC); (d8,An,Xn), (d8,PC,Xn).
struct FieldCycles {
    uint8_t data_register, plain, displacement, indexed;

    constexpr Cycles of(EaMode mode) const {
        using enum EaMode;
        const uint8_t cycles = mode == Dn                        ? data_register
                               : mode == Disp || mode == PcDisp   ? displacement
                               : mode == Index || mode == PcIndex ? indexed
                                                                  : plain;
        return {0, 0, cycles};  // the 68000 and 68010 lack the bit fields
    }
};

template <FieldOp Op, EaMode... Modes>
constexpr auto field_rows(uint32_t match, FieldCycles cycles) {
    return ea_rows<Modes...>([]<EaMode M> { return &bit_field<Op, M>; }, 0xFFC0, match, {cycles.of(Modes)...});
}

// The read forms take the program-relative modes as well; the changing forms only alterable ones.
template <FieldOp Op>
constexpr auto reading_rows(uint32_t match, FieldCycles cycles) {
    using enum EaMode;
    return field_rows<Op, Dn, Ind, Disp, Index, AbsShort, AbsLong, PcDisp, PcIndex>(match, cycles);
}

template <FieldOp Op>
constexpr auto writing_rows(uint32_t match, FieldCycles cycles) {
    using enum EaMode;
    return field_rows<Op, Dn, Ind, Disp, Index, AbsShort, AbsLong>(match, cycles);
}

constexpr FieldCycles extract_cycles = {8, 19, 20, 22};
constexpr FieldCycles change_cycles = {12, 24, 25, 27};

static constexpr auto rows = join_rows(
    reading_rows<FieldOp::Test>(0xE8C0, {6, 17, 18, 20}),
    reading_rows<FieldOp::ExtractUnsigned>(0xE9C0, extract_cycles),
    writing_rows<FieldOp::Change>(0xEAC0, change_cycles),
    reading_rows<FieldOp::ExtractSigned>(0xEBC0, extract_cycles),
    writing_rows<FieldOp::Clear>(0xECC0, change_cycles),
    reading_rows<FieldOp::FindFirstOne>(0xEDC0, {18, 32, 33, 35}),
    writing_rows<FieldOp::Set>(0xEEC0, change_cycles),
    writing_rows<FieldOp::Insert>(0xEFC0, {10, 21, 22, 24}));

}  // namespace

std::span<const OpcodeTableEntry> bit_field_rows() { return rows; }
