// Bcc, BRA, BSR, DBcc, Scc, JMP, JSR, RTS, RTR and RTD.
#include <array>
#include <utility>

#include "cpu/condition_codes.h"
#include "cpu/instruction_families.h"

namespace {

// Displacement forms of the branches: in the opcode's low byte, one word, or two words (68020).
enum class Displacement { Byte, Word, Long };

// The result is in bytes, ready to be added to the pc. A byte form gives 0 because its
// displacement sits inside the opcode word already fetched.
constexpr uint32_t displacement_words(Displacement form) {
    return form == Displacement::Byte ? 0 : form == Displacement::Word ? 2 : 4;
}

// The 32-bit displacement belongs to the 68EC020 and 68020.
template <Displacement Form>
bool form_missing() {
    if constexpr (Form == Displacement::Long) {
        // On true the illegal instruction has already been raised, so the caller must return at
        // once without touching the pc, stack or cycles.
        if (cpu_state.cpu_model & 3) {
            CpuCore::illegal_instruction();
            return true;
        }
    }
    return false;
}

// Every displacement counts from the word after the opcode.
template <Displacement Form>
[[gnu::always_inline]] inline uint32_t branch_target() {
    // Read before any fetch, because fetching moves the pc past the extension words. With the
    // opcode at 0x1000 the base is 0x1002, so a word displacement of 0x0010 gives 0x1012, and the
    // byte form 0x60FE (-2) gives 0x1000, the branch itself.
    const uint32_t base = cpu_state.pc;
    if constexpr (Form == Displacement::Byte) return base + sign_extend<1>(cpu_state.opcode_word);
    else if constexpr (Form == Displacement::Word) return base + sign_extend<2>(CpuCore::fetch_word());
    else return base + CpuCore::fetch_long();
}

// A7 moves down first and then points at the pushed value, which is the layout `pop_long` undoes
// in the returns.
[[gnu::always_inline]] inline void push_long(uint32_t value) {
    cpu_state.a(7) -= 4;
    CpuCore::write<4>(cpu_state.a(7), value);
}

// A BRA or JMP onto its own first word is an idle loop: end the slice there.
void end_slice_on_self_loop() {
    // Has to run after the jump, when the pc already holds the target. The zero leaves the handler
    // through the cycles that `opcode_entry` returns.
    if (cpu_state.pc == cpu_state.prev_pc) cycles_remaining = 0;
}

template <uint32_t Condition, Displacement Form>
void branch_conditional() {
    if (form_missing<Form>()) return;
    if (condition_holds<Condition>()) {
        CpuCore::jump(branch_target<Form>());
        return;
    }
    // Not taken: the displacement is skipped unread.
    cpu_state.pc += displacement_words(Form);
    // The row's cycles are charged as they stand when the branch is taken; only the byte and word
    // forms adjust them here when it is not.
    if constexpr (Form == Displacement::Byte) cycles_remaining -= cpu_state.bcc_byte_not_taken;
    else if constexpr (Form == Displacement::Word) cycles_remaining -= cpu_state.bcc_word_not_taken;
}

template <Displacement Form>
void branch_always() {
    if (form_missing<Form>()) return;
    CpuCore::jump(branch_target<Form>());
    end_slice_on_self_loop();
}

template <Displacement Form>
void branch_to_subroutine() {
    if (form_missing<Form>()) return;
    // Resolving the target first also steps the pc over the displacement, so the value pushed next
    // is the return address. BSR.W at 0x1000 with displacement 0x20 pushes 0x1004 and jumps to
    // 0x1022.
    const uint32_t target = branch_target<Form>();
    push_long(cpu_state.pc);
    CpuCore::jump(target);
}

// A true condition ends the loop with the counter untouched. Otherwise the low word of Dn drops by
// one and the branch is taken unless it was 0 before: a count of 3 branches three times, then
// falls through with 0xFFFF.
template <uint32_t Condition>
void decrement_and_branch() {
    CpuState& s = cpu_state;
    if (condition_holds<Condition>()) {
        s.pc += 2;
        return;
    }
    uint32_t& counter = s.d(s.opcode_word);
    const uint32_t old_count = counter & 0xFFFF;
    // Only the low word changes: 0x00010000 becomes 0x0001FFFF, with no borrow from the upper
    // half.
    store_low<2>(counter, old_count - 1);
    // DBF costs its table cycles whether it loops or not.
    constexpr bool charges = Condition != CONDITION_F;
    if (old_count != 0) {
        CpuCore::jump(branch_target<Displacement::Word>());
        if constexpr (charges) cycles_remaining -= s.dbcc_not_expired;
    } else {
        s.pc += 2;
        if constexpr (charges) cycles_remaining -= s.dbcc_expired;
    }
}

// Scc writes its byte without reading the destination.
template <uint32_t Condition, EaMode Mode>
void set_conditional() {
    Operand<Mode, 1>().write(condition_holds<Condition>() ? 0xFF : 0x00);
}

template <EaMode Mode>
void jump_to() {
    // Only the address is used; nothing is read from it. The size of 4 has no effect on the modes
    // in `jump_rows`.
    CpuCore::jump(Operand<Mode, 4>().address());
    end_slice_on_self_loop();
}

// The target comes from the registers before the push, so JSR (A7) uses the old A7.
template <EaMode Mode>
void jump_to_subroutine() {
    const uint32_t target = Operand<Mode, 4>().address();
    push_long(cpu_state.pc);
    CpuCore::jump(target);
}

void return_from_subroutine() { CpuCore::jump(CpuCore::pop_long()); }

void return_and_restore() {
    // The condition codes lie on top of the stack with the return address above them, so the word
    // must be popped before the long.
    CpuCore::set_ccr(CpuCore::pop_word());
    CpuCore::jump(CpuCore::pop_long());
}

void return_and_deallocate() {
    // The test is the reverse of the one in `form_missing`: here a set bit among 1 to 3 allows the
    // instruction.
    if (!(cpu_state.cpu_model & 0xE)) {
        CpuCore::illegal_instruction();
        return;
    }
    // The displacement must be fetched before the jump, while the pc still points behind the
    // opcode. With A7 at 0x2000 and a displacement of 8, the pop leaves 0x2004 and the instruction
    // ends with 0x200C.
    const uint32_t target = CpuCore::pop_long();
    cpu_state.a(7) += sign_extend<2>(CpuCore::fetch_word());
    CpuCore::jump(target);
}

// Rows of the conditions 2-15: a Bcc form, a DBcc or an Scc form for each.
template <template <uint32_t> class RowOf, uint32_t... Conditions>
constexpr auto condition_rows(std::integer_sequence<uint32_t, Conditions...>) {
    return std::array{RowOf<Conditions>::value...};
}

// The condition goes into bits 8-11, so condition 7 matches 0x6700-0x67FF. That range includes low
// bytes 0x00 and 0xFF, which the word and long rows take over because mask 0xFFFF is applied last.
template <uint32_t Condition>
struct ByteBranchRow {
    static constexpr OpcodeTableEntry value =
        row<&branch_conditional<Condition, Displacement::Byte>>(0xFF00, 0x6000 | Condition << 8, {8, 8, 6});
};
template <uint32_t Condition>
struct WordBranchRow {
    static constexpr OpcodeTableEntry value =
        row<&branch_conditional<Condition, Displacement::Word>>(0xFFFF, 0x6000 | Condition << 8, {10, 10, 6});
};
template <uint32_t Condition>
struct LongBranchRow {
    static constexpr OpcodeTableEntry value =
        row<&branch_conditional<Condition, Displacement::Long>>(0xFFFF, 0x60FF | Condition << 8, {0, 0, 6});
};

// DBT 12, DBF 14, the others 12 cycles on the 68000 and 68010.
template <uint32_t Condition>
struct DecrementRow {
    static constexpr OpcodeTableEntry value = row<&decrement_and_branch<Condition>>(0xFFF8, 0x50C8 | Condition << 8,
                                                  {Condition == CONDITION_F ? uint8_t{14} : uint8_t{12},
                                                   Condition == CONDITION_F ? uint8_t{14} : uint8_t{12}, 6});
};

// An has no row here, since that EA field encodes DBcc. The (A7)+ and -(A7) rows have the full
// mask and so replace the general (An)+ and -(An) rows at register 7. Cycles are matched to modes
// by position, so both lists must change together.
template <uint32_t Condition>
struct SetRows {
    static constexpr auto handler_of = []<EaMode M> { return &set_conditional<Condition, M>; };
    // ST Dn is the one 6-cycle register form on the 68000.
    static constexpr auto value = ea_rows<EaMode::Dn, EaMode::Ind, EaMode::PostInc, EaMode::PostIncA7, EaMode::PreDec,
                                          EaMode::PreDecA7, EaMode::Disp, EaMode::Index, EaMode::AbsShort, EaMode::AbsLong>(
        handler_of, 0xFFC0, 0x50C0 | Condition << 8,
        {{{Condition == CONDITION_T ? uint8_t{6} : uint8_t{4}, 4, 4},
          {12, 12, 10},
          {12, 12, 10},
          {12, 12, 10},
          {14, 14, 11},
          {14, 14, 11},
          {16, 16, 11},
          {18, 18, 13},
          {16, 16, 10},
          {20, 20, 10}}});
};

template <uint32_t... Conditions>
constexpr auto set_rows(std::integer_sequence<uint32_t, Conditions...>) {
    return join_rows(SetRows<Conditions>::value...);
}

using BccConditions = std::integer_sequence<uint32_t, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15>;
using AllConditions = std::make_integer_sequence<uint32_t, 16>;

// BRA and BSR fill the places of conditions 0 and 1 in the branch range, which is why
// `BccConditions` starts at 2.
constexpr std::array<OpcodeTableEntry, 9> unconditional_rows = {
    row<&branch_always<Displacement::Byte>>(0xFF00, 0x6000, {10, 10, 10}),
    row<&branch_always<Displacement::Word>>(0xFFFF, 0x6000, {10, 10, 10}),
    row<&branch_always<Displacement::Long>>(0xFFFF, 0x60FF, {0, 0, 10}),
    row<&branch_to_subroutine<Displacement::Byte>>(0xFF00, 0x6100, {18, 18, 7}),
    row<&branch_to_subroutine<Displacement::Word>>(0xFFFF, 0x6100, {18, 18, 7}),
    row<&branch_to_subroutine<Displacement::Long>>(0xFFFF, 0x61FF, {0, 0, 7}),
    row<&return_and_deallocate>(0xFFFF, 0x4E74, {0, 16, 10}),
    row<&return_from_subroutine>(0xFFFF, 0x4E75, {16, 16, 10}),
    row<&return_and_restore>(0xFFFF, 0x4E77, {20, 20, 14}),
};

constexpr auto jump_rows =
    ea_rows<EaMode::Ind, EaMode::Disp, EaMode::Index, EaMode::AbsShort, EaMode::AbsLong, EaMode::PcDisp, EaMode::PcIndex>(
        []<EaMode M> { return &jump_to<M>; }, 0xFFC0, 0x4EC0,
        {{{8, 8, 4}, {10, 10, 5}, {12, 12, 7}, {10, 10, 4}, {12, 12, 4}, {10, 10, 5}, {14, 14, 7}}});

constexpr auto jump_subroutine_rows =
    ea_rows<EaMode::Ind, EaMode::Disp, EaMode::Index, EaMode::AbsShort, EaMode::AbsLong, EaMode::PcDisp, EaMode::PcIndex>(
        []<EaMode M> { return &jump_to_subroutine<M>; }, 0xFFC0, 0x4E80,
        {{{16, 16, 4}, {18, 18, 5}, {22, 22, 7}, {18, 18, 4}, {20, 20, 4}, {18, 18, 5}, {22, 22, 7}}});

// The order of joining does not decide between these rows: where two overlap their masks differ,
// and the mask groups settle which one wins.
constexpr auto rows = join_rows(condition_rows<ByteBranchRow>(BccConditions{}), condition_rows<WordBranchRow>(BccConditions{}),
                                condition_rows<LongBranchRow>(BccConditions{}), unconditional_rows,
                                condition_rows<DecrementRow>(AllConditions{}), set_rows(AllConditions{}), jump_rows,
                                jump_subroutine_rows);
// In order: 42 Bcc, 9 unconditional, 16 DBcc, 160 Scc and 14 JMP and JSR rows, 241 in all. Adding
// a condition or mode means updating this sum.
static_assert(rows.size() == 3 * 14 + 9 + 16 + 16 * 10 + 2 * 7);

}  // namespace

// The span points at a constant with static storage, so it stays valid for the whole run.
std::span<const OpcodeTableEntry> program_flow_rows() { return rows; }
