#include <utility>

#include "cpu/condition_codes.h"
#include "cpu/instruction_families.h"

namespace {

using CpuCore::fetch_word;

// `cpu_model` sets of the instructions that the 68000 (or the 68000 and 68010) lacks.
constexpr uint32_t MODELS_68010_ON = 0xE;
constexpr uint32_t MODELS_68020 = 0xC;

constexpr uint32_t VECTOR_TRAPV = 7;  // TRAPV and TRAPcc
constexpr uint32_t VECTOR_TRAP_BASE = 32;

// The model test comes first, then the privilege test, both before any extension word is read;
// each raises its exception and tells the handler to stop.
bool model_has_instruction(uint32_t models) {
    if (cpu_state.cpu_model & models) return true;
    CpuCore::illegal_instruction();
    return false;
}

bool in_supervisor_mode() {
    if (cpu_state.supervisor) return true;
    CpuCore::privilege_violation();
    return false;
}

// TRAP #n enters with a format 0 frame on every model, where raise_trap would use format 2.
void trap() {
    const uint32_t vector = VECTOR_TRAP_BASE + (cpu_state.opcode_word & 15);
    const uint32_t sr = CpuCore::begin_exception();
    CpuCore::push_frame_format0(sr, cpu_state.pc, vector);
    CpuCore::jump_to_vector(vector);
    cycles_remaining -= cpu_state.exception_cycles[vector];
}

void trap_on_overflow() {
    if (cpu_state.flag_v & 0x80) CpuCore::raise_trap(VECTOR_TRAPV);
}

// TRAPcc with no, a word or a long operand: the operand is skipped unread, so a trap stacks the next address.
template <uint32_t Code, uint32_t OperandBytes>
void trap_on_condition() {
    if (!model_has_instruction(MODELS_68020)) return;
    cpu_state.pc += OperandBytes;
    if (condition_holds<Code>()) CpuCore::raise_trap(VECTOR_TRAPV);
}

void stop() {
    if (!in_supervisor_mode()) return;
    const uint32_t sr = fetch_word();
    cpu_state.halt_state |= 1;
    // A pending level the new mask lets through is taken at once and ends the stop again.
    CpuCore::set_sr_and_check_interrupt(sr);
    cycles_remaining = 0;
}

// No device is reset: the instruction only costs its time.
void reset_devices() {
    if (!in_supervisor_mode()) return;
    cycles_remaining -= cpu_state.reset_cycles;
}

// The frames RTE accepts past the 68000, by format number: the bytes above SR and PC, and whether
// the frame is a throwaway one that only hands over its SR. Other formats are format errors.
struct FrameFormat {
    uint32_t models;
    uint32_t bytes_above_pc;
    bool throwaway;
};

constexpr FrameFormat frame_formats[16] = {
    {MODELS_68010_ON, 2, false},  // 0: four-word frame
    {MODELS_68020, 2, true},      // 1: throwaway frame
    {MODELS_68020, 6, false},     // 2: six-word frame with the instruction address
};

void resume(uint32_t sr, uint32_t bytes_above_pc) {
    const uint32_t pc = CpuCore::pop_long();
    cpu_state.a(7) += bytes_above_pc;
    CpuCore::jump(pc);
    CpuCore::set_sr_and_check_interrupt(sr);
}

void return_from_exception() {
    CpuState& s = cpu_state;
    if (!in_supervisor_mode()) return;
    if (s.cpu_model == 1) return resume(CpuCore::pop_word(), 0);  // the 68000 frame has no format word
    while (true) {
        // The format word is a data read; a bus value wider than a word is masked to its format bits.
        const FrameFormat& frame = frame_formats[(CpuCore::read_word(s.a(7) + 6) >> 12) & 15];
        if ((frame.models & s.cpu_model) == 0) return CpuCore::format_error();  // consumed frames stay consumed
        const uint32_t sr = CpuCore::pop_word();
        if (!frame.throwaway) return resume(sr, frame.bytes_above_pc);
        // Only the SR counts; it selects the stack (normally the master stack) that holds the next frame.
        s.a(7) += 4 + frame.bytes_above_pc;
        CpuCore::set_sr(sr);
    }
}

template <EaMode Mode>
void move_from_sr() {
    // Privileged from the 68010 on; the 68000 lets user code read the SR.
    if (cpu_state.cpu_model != 1 && !in_supervisor_mode()) return;
    Operand<Mode, 2>().write(CpuCore::get_sr());  // a write only, no read first
}

template <EaMode Mode>
void move_from_ccr() {
    if (!model_has_instruction(MODELS_68010_ON)) return;
    Operand<Mode, 2>().write(CpuCore::get_sr() & 0x1F);
}

template <EaMode Mode>
void move_to_ccr() {
    CpuCore::set_ccr(Operand<Mode, 2>().read());
}

template <EaMode Mode>
void move_to_sr() {
    if (!in_supervisor_mode()) return;
    CpuCore::set_sr_and_check_interrupt(Operand<Mode, 2>().read());
}

template <bool ToUsp>
void move_usp() {
    if (!in_supervisor_mode()) return;
    uint32_t& an = cpu_state.a(cpu_state.opcode_word);
    if constexpr (ToUsp) cpu_state.stack_bank[0] = an;
    else an = cpu_state.stack_bank[0];
}

// MOVEC runs in supervisor mode, where M tells whether A7 is the MSP or the ISP.
uint32_t& master_stack_pointer() { return cpu_state.master ? cpu_state.a(7) : cpu_state.stack_bank[6]; }
uint32_t& interrupt_stack_pointer() { return cpu_state.master ? cpu_state.stack_bank[4] : cpu_state.a(7); }

// The MOVEC control registers by code.
struct ControlRegister {
    uint32_t code;
    uint32_t models;
    uint32_t write_mask;
    uint32_t& (*place)();
};

constexpr ControlRegister control_registers[] = {
    {0x000, MODELS_68010_ON, 7, []() -> uint32_t& { return cpu_state.sfc; }},
    {0x001, MODELS_68010_ON, 7, []() -> uint32_t& { return cpu_state.dfc; }},
    {0x002, MODELS_68020, 0xFFFFFFFF, []() -> uint32_t& { return cpu_state.cacr; }},
    {0x800, MODELS_68010_ON, 0xFFFFFFFF, []() -> uint32_t& { return cpu_state.stack_bank[0]; }},
    {0x801, MODELS_68010_ON, 0xFFFFFFFF, []() -> uint32_t& { return cpu_state.vbr; }},
    {0x802, MODELS_68020, 0xFFFFFFFF, []() -> uint32_t& { return cpu_state.caar; }},
    {0x803, MODELS_68020, 0xFFFFFFFF, &master_stack_pointer},
    {0x804, MODELS_68020, 0xFFFFFFFF, &interrupt_stack_pointer},
};

const ControlRegister* find_control_register(uint32_t code) {
    for (const ControlRegister& control : control_registers)
        if (control.code == code) return (control.models & cpu_state.cpu_model) ? &control : nullptr;
    return nullptr;
}

template <bool ToControl>
void move_control_register() {
    if (!model_has_instruction(MODELS_68010_ON) || !in_supervisor_mode()) return;
    const uint32_t extension = fetch_word();
    const ControlRegister* control = find_control_register(extension & 0xFFF);
    if (!control) return CpuCore::illegal_instruction();
    uint32_t& general = cpu_state.registers[extension >> 12];  // a 16-bit word: 0-15, D0-D7 then A0-A7
    if constexpr (ToControl) control->place() = general & control->write_mask;
    else general = control->place();
}

// Module calls are accepted but not carried out: only the instruction's words are consumed. The
// argument-count word stands before the operand's extension words, so it is skipped first; taking
// it for the operand's first word would misjudge the length of a full-format index operand.
template <EaMode Mode>
void call_module() {
    if (!model_has_instruction(MODELS_68020)) return;
    fetch_word();
    static_cast<void>(Operand<Mode, 4>().address());
}

void return_from_module() { model_has_instruction(MODELS_68020); }

// Coprocessor general, conditional and branch opcodes do nothing on the 68020 (no coprocessor is
// modelled); a model without the coprocessor interface sees a line 1111 opcode.
void coprocessor_stub() {
    if ((cpu_state.cpu_model & MODELS_68020) == 0) CpuCore::line_1111_exception();
}

constexpr Cycles only_68020(uint8_t cycles) { return {0, 0, cycles}; }

template <uint32_t... Codes>
constexpr auto trap_on_condition_rows(std::integer_sequence<uint32_t, Codes...>) {
    return std::array<OpcodeTableEntry, 3 * sizeof...(Codes)>{
        row<&trap_on_condition<Codes, 0>>(0xFFFF, 0x50FC | Codes << 8, only_68020(4))...,
        row<&trap_on_condition<Codes, 2>>(0xFFFF, 0x50FA | Codes << 8, only_68020(6))...,
        row<&trap_on_condition<Codes, 4>>(0xFFFF, 0x50FB | Codes << 8, only_68020(8))...,
    };
}

constexpr auto single_rows = std::to_array<OpcodeTableEntry>({
    // The line 1111 row comes before the coprocessor rows that take parts of its space back.
    row<&CpuCore::line_1010_exception>(0xF000, 0xA000, {4, 4, 4}),
    row<&CpuCore::line_1111_exception>(0xF000, 0xF000, {4, 4, 4}),
    row<&coprocessor_stub>(0xF180, 0xF080, only_68020(4)),
    row<&coprocessor_stub>(0xF1C0, 0xF000, only_68020(4)),
    row<&coprocessor_stub>(0xF1C0, 0xF040, only_68020(4)),
    row<&coprocessor_stub>(0xF1F8, 0xF048, only_68020(4)),
    row<&coprocessor_stub>(0xF1F8, 0xF078, only_68020(4)),
    row<&CpuCore::illegal_instruction>(0xFFFF, 0x4AFC, {4, 4, 4}),  // ILLEGAL
    row<&CpuCore::illegal_instruction>(0xFFF8, 0x4848, {0, 10, 10}),  // BKPT: no breakpoint cycle is run
    row<&trap>(0xFFF0, 0x4E40, {4, 4, 4}),
    row<&trap_on_overflow>(0xFFFF, 0x4E76, {4, 4, 4}),
    row<&stop>(0xFFFF, 0x4E72, {4, 4, 8}),
    row<&reset_devices>(0xFFFF, 0x4E70, {0, 0, 0}),
    row<&return_from_exception>(0xFFFF, 0x4E73, {20, 24, 20}),
    row<&move_usp<true>>(0xFFF8, 0x4E60, {4, 6, 2}),
    row<&move_usp<false>>(0xFFF8, 0x4E68, {4, 6, 2}),
    row<&move_control_register<false>>(0xFFFF, 0x4E7A, {0, 12, 6}),
    row<&move_control_register<true>>(0xFFFF, 0x4E7B, {0, 10, 12}),
    row<&return_from_module>(0xFFF0, 0x06C0, only_68020(19)),
});

using enum EaMode;

static constexpr auto rows = join_rows(
    single_rows, trap_on_condition_rows(std::make_integer_sequence<uint32_t, 16>{}),
    // Dn / (An) / (An)+ / -(An) / (d16,An) / (d8,An,Xn) / (xxx).W / (xxx).L
    ea_rows<Dn, Ind, PostInc, PreDec, Disp, Index, AbsShort, AbsLong>(
        []<EaMode M> { return &move_from_sr<M>; }, 0xFFC0, 0x40C0,
        {{{6, 4, 8}, {12, 12, 12}, {12, 12, 12}, {14, 14, 13}, {16, 16, 13}, {18, 18, 15}, {16, 16, 12}, {20, 20, 12}}}),
    ea_rows<Dn, Ind, PostInc, PreDec, Disp, Index, AbsShort, AbsLong>(
        []<EaMode M> { return &move_from_ccr<M>; }, 0xFFC0, 0x42C0,
        {{{0, 4, 4}, {0, 12, 8}, {0, 12, 8}, {0, 14, 9}, {0, 16, 9}, {0, 18, 11}, {0, 16, 8}, {0, 20, 8}}}),
    // ... then (d16,PC) / (d8,PC,Xn) / #imm
    ea_rows<Dn, Ind, PostInc, PreDec, Disp, Index, AbsShort, AbsLong, PcDisp, PcIndex, Immediate>(
        []<EaMode M> { return &move_to_ccr<M>; }, 0xFFC0, 0x44C0,
        {{{12, 12, 4}, {16, 16, 8}, {16, 16, 8}, {18, 18, 9}, {20, 20, 9}, {22, 22, 11}, {20, 20, 8}, {24, 24, 8},
          {20, 20, 9}, {22, 22, 11}, {16, 16, 6}}}),
    ea_rows<Dn, Ind, PostInc, PreDec, Disp, Index, AbsShort, AbsLong, PcDisp, PcIndex, Immediate>(
        []<EaMode M> { return &move_to_sr<M>; }, 0xFFC0, 0x46C0,
        {{{12, 12, 8}, {16, 16, 12}, {16, 16, 12}, {18, 18, 13}, {20, 20, 13}, {22, 22, 15}, {20, 20, 12},
          {24, 24, 12}, {20, 20, 13}, {22, 22, 15}, {16, 16, 10}}}),
    ea_rows<Ind, Disp, Index, AbsShort, AbsLong, PcDisp, PcIndex>(
        []<EaMode M> { return &call_module<M>; }, 0xFFC0, 0x06C0,
        {only_68020(64), only_68020(65), only_68020(67), only_68020(64), only_68020(64), only_68020(65),
         only_68020(67)}));

}  // namespace

std::span<const OpcodeTableEntry> system_control_rows() { return rows; }
