#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cpu/cpu_core.h"
#include "tests/cpu/access_log_device.h"
#include "tests/support/cpu_test_machine.h"

namespace {

constexpr const char* program = "bitfield_cases";

uint32_t label(const std::string& name) { return CpuTestMachine::label(program, name); }

using Access = AccessLogDevice::Access;

constexpr uint32_t X = 0x10, N = 0x08, Z = 0x04;

class BitField : public testing::Test {
protected:
    // A logging RAM where the memory fields live; A0 points into it.
    static constexpr uint32_t field_ram = 0x20000000;
    static constexpr uint32_t base = field_ram + 0x10;

    BitField() : machine(CpuTestMachine::fixture(program)), memory(AccessLogDevice::install(machine.bus, field_ram, 0x100)) {}

    // Runs the instruction at a label with the offset in D6, the width in D7 and X, V and C set
    // beforehand (every bit-field instruction clears V and C and keeps X).
    int run_at(const std::string& name, uint32_t offset, uint32_t width) {
        cpu_state.d(6) = offset;
        cpu_state.d(7) = width;
        CpuCore::set_ccr(X | 0x03);
        cpu_state.pc = label(name);
        return machine.run(1);
    }

    static uint32_t ccr() { return CpuCore::get_sr() & 0x1F; }

    CpuTestMachine machine;
    AccessLogDevice& memory;
};

struct RegisterCase {
    const char* label;
    uint32_t offset, width;
    uint32_t d0, d1;  // the register operand, and D1 (BFINS source)
    uint32_t expected_d0, expected_d1;
    uint32_t ccr;
    int cycles;
};

TEST_F(BitField, RegisterFields) {
    const RegisterCase cases[] = {
        {"bfextu_reg_4_8", 0, 0, 0x12345678, 0, 0x12345678, 0x23, X, 8},
        {"bfextu_reg_0_0", 0, 0, 0x87654321, 0, 0x87654321, 0x87654321, X | N, 8},  // width 0 is 32
        {"bfextu_reg", 28, 8, 0x1234567A, 0, 0x1234567A, 0xA1, X | N, 8},           // wraps from bit 0 to 31
        {"bfextu_reg", 0, 4, 0xF0000000, 0, 0xF0000000, 0x0F, X | N, 8},
        {"bfexts_reg", 0, 4, 0xF0000000, 0, 0xF0000000, 0xFFFFFFFF, X | N, 8},
        {"bfexts_reg", 4, 8, 0x12345678, 0, 0x12345678, 0x23, X, 8},
        {"bfextu_reg", 36, 64, 0x12345678, 0, 0x12345678, 0x23456781, X, 8},  // offset mod 32, width 64 is 32
        {"bfffo_reg", 0, 32, 0x00010000, 0, 0x00010000, 15, X, 18},
        {"bfffo_reg", 0, 32, 0, 0, 0, 32, X | Z, 18},
        {"bfffo_reg", 4, 8, 0x00F00000, 0, 0x00F00000, 8, X, 18},
        {"bfffo_reg", 36, 8, 0x00F00000, 0, 0x00F00000, 8, X, 18},  // counts from the offset modulo 32
        {"bfffo_reg", 4, 8, 0x00000000, 0, 0, 12, X | Z, 18},
        {"bftst_reg", 31, 2, 0x80000001, 0, 0x80000001, 0, X | N, 6},  // bit 0 is the field's first bit
        {"bftst_reg", 31, 2, 0x7FFFFFFE, 0, 0x7FFFFFFE, 0, X | Z, 6},
        // N is the field's first bit, not bit 31 of the register.
        {"bftst_reg", 8, 8, 0x00800000, 0, 0x00800000, 0, X | N, 6},
        {"bfextu_reg", 1, 4, 0x80000000, 0, 0x80000000, 0, X | Z, 8},
        {"bfchg_reg", 4, 8, 0x12345678, 0, 0x1DC45678, 0, X, 12},
        {"bfclr_reg", 4, 8, 0x12345678, 0, 0x10045678, 0, X, 12},
        {"bfset_reg", 4, 8, 0x12345678, 0, 0x1FF45678, 0, X, 12},
        {"bfset_reg", 0, 0, 0x00000000, 0, 0xFFFFFFFF, 0, X | Z, 12},
        {"bfclr_reg", 30, 4, 0xC0000003, 0, 0x00000000, 0, X | N, 12},
        {"bfins_reg", 28, 8, 0x12345678, 0xFFFFFFA5, 0x5234567A, 0xFFFFFFA5, X | N, 10},
        {"bfins_reg", 30, 4, 0xCF0F0F0F, 0xFFFFFFFA, 0x8F0F0F0E, 0xFFFFFFFA, X | N, 10},  // bits 1, 0, 31, 30
        {"bfins_reg", 4, 8, 0x12345678, 0x00000100, 0x10045678, 0x00000100, X | Z, 10},  // flags of the inserted value
    };
    for (const RegisterCase& c : cases) {
        SCOPED_TRACE(std::string(c.label) + " {" + std::to_string(c.offset) + ":" + std::to_string(c.width) + "}");
        cpu_state.d(0) = c.d0;
        cpu_state.d(1) = c.d1;
        EXPECT_EQ(run_at(c.label, c.offset, c.width), c.cycles);
        EXPECT_EQ(cpu_state.d(0), c.expected_d0);
        EXPECT_EQ(cpu_state.d(1), c.expected_d1);
        EXPECT_EQ(ccr(), c.ccr);
        EXPECT_EQ(cpu_state.pc, label(c.label) + 4);
    }
}

// Memory fields at (A0): the bytes around A0 before, D1 after, and every bus access in order.
struct MemoryCase {
    const char* label;
    int32_t offset;
    uint32_t width;
    uint32_t d1;
    std::vector<std::pair<int32_t, uint32_t>> longs;  // offset from A0, value
    uint32_t expected_d1;
    std::vector<Access> accesses;  // addresses relative to A0
    uint32_t ccr;
    int cycles;
};

Access read_at(int32_t at, int size, uint32_t value) { return AccessLogDevice::read_of(at, size, value); }
Access write_at(int32_t at, int size, uint32_t value) { return AccessLogDevice::write_of(at, size, value); }

TEST_F(BitField, MemoryFields) {
    const std::vector<std::pair<int32_t, uint32_t>> spanning = {{0, 0x12345678}, {4, 0x9A000000}};
    const MemoryCase cases[] = {
        {"bfextu_mem", 12, 8, 0, spanning, 0x45, {read_at(1, 4, 0x3456789A)}, X, 19},
        // b = 4, w = 30 reaches the top two bits of the fifth byte.
        {"bfextu_mem", 4, 30, 0, spanning, 0x08D159E2, {read_at(0, 4, 0x12345678), read_at(4, 1, 0x9A)}, X, 19},
        {"bfexts_mem", 0, 4, 0, {{0, 0xF0000000}}, 0xFFFFFFFF, {read_at(0, 4, 0xF0000000)}, X | N, 19},
        {"bfset_mem", 4, 30, 0, spanning, 0,
         {read_at(0, 4, 0x12345678), write_at(0, 4, 0x1FFFFFFF), read_at(4, 1, 0x9A), write_at(4, 1, 0xDA)}, X, 24},
        {"bfclr_mem", 4, 30, 0, spanning, 0,
         {read_at(0, 4, 0x12345678), write_at(0, 4, 0x10000000), read_at(4, 1, 0x9A), write_at(4, 1, 0x1A)}, X, 24},
        {"bfchg_mem", 4, 30, 0, spanning, 0,
         {read_at(0, 4, 0x12345678), write_at(0, 4, 0x1DCBA987), read_at(4, 1, 0x9A), write_at(4, 1, 0x5A)}, X, 24},
        {"bfins_mem", 4, 30, 1, spanning, 1,
         {read_at(0, 4, 0x12345678), write_at(0, 4, 0x10000000), read_at(4, 1, 0x9A), write_at(4, 1, 0x5A)}, X, 21},
        {"bfins_mem", 4, 30, 0x80000000, spanning, 0x80000000,
         {read_at(0, 4, 0x12345678), write_at(0, 4, 0x10000000), read_at(4, 1, 0x9A), write_at(4, 1, 0x1A)}, X | Z, 21},
        // Only the two bits in the fifth byte are set: Z clear.
        {"bftst_mem", 4, 30, 0, {{0, 0xF0000000}, {4, 0x40000000}}, 0, {read_at(0, 4, 0xF0000000), read_at(4, 1, 0x40)}, X, 17},
        {"bftst_mem", 4, 30, 0, {{0, 0xF0000000}, {4, 0x3F000000}}, 0, {read_at(0, 4, 0xF0000000), read_at(4, 1, 0x3F)},
         X | Z, 17},
        {"bfexts_mem", 4, 30, 0, {{0, 0x18000000}}, 0xE0000000, {read_at(0, 4, 0x18000000), read_at(4, 1, 0)}, X | N, 19},
        {"bfffo_mem", 4, 30, 0, {{0, 0x10000000}, {4, 0x40000000}}, 4 + 29, {read_at(0, 4, 0x10000000), read_at(4, 1, 0x40)},
         X, 32},
        // N is the field's first bit, wherever it lies in the first byte.
        {"bftst_mem", 3, 4, 0, {{0, 0x10000000}}, 0, {read_at(0, 4, 0x10000000)}, X | N, 17},
        {"bfextu_mem", 1, 8, 0, {{0, 0x80000000}}, 0, {read_at(0, 4, 0x80000000)}, X | Z, 19},
        // b = 0 and w = 32 stay within four bytes.
        {"bfextu_mem", 0, 0, 0, {{0, 0x89ABCDEF}}, 0x89ABCDEF, {read_at(0, 4, 0x89ABCDEF)}, X | N, 19},
        // Negative register offsets locate the byte by floor division.
        {"bfextu_mem", -1, 2, 0, {{-4, 0x00000001}, {0, 0x80000000}}, 3, {read_at(-1, 4, 0x01800000)}, X | N, 19},
        {"bfextu_mem", -8, 8, 0, {{-4, 0x00000001}, {0, 0x80000000}}, 1, {read_at(-1, 4, 0x01800000)}, X, 19},
        {"bfextu_mem", -33, 8, 0, {{-8, 0x00000001}, {-4, 0x80000000}}, 0xC0, {read_at(-5, 4, 0x01800000)}, X | N, 19},
        {"bfins_mem", -12, 8, 0xA5, {{-4, 0x11223344}, {0, 0x55667788}}, 0xA5,
         {read_at(-2, 4, 0x33445566), write_at(-2, 4, 0x3A545566)}, X | N, 21},
        // BFFFO on memory counts from the full signed offset.
        {"bfffo_mem", -3, 8, 0, {{-4, 0x00000002}, {0, 0}}, 0xFFFFFFFE, {read_at(-1, 4, 0x02000000)}, X, 32},
        {"bfffo_mem", 4, 8, 0, {{0, 0xF00FFFFF}}, 12, {read_at(0, 4, 0xF00FFFFF)}, X | Z, 32},
        {"bfffo_mem", 40, 16, 0, {{4, 0x00000100}, {8, 0}}, 40 + 15, {read_at(5, 4, 0x00010000)}, X, 32},
        // One bit still reads and writes the whole long.
        {"bfchg_mem", 9, 1, 0, spanning, 0, {read_at(1, 4, 0x3456789A), write_at(1, 4, 0x7456789A)}, X | Z, 24},
    };
    for (const MemoryCase& c : cases) {
        SCOPED_TRACE(std::string(c.label) + " {" + std::to_string(c.offset) + ":" + std::to_string(c.width) + "}");
        for (int32_t at = -16; at < 16; at += 4) memory.poke(base + at, 0, 4);
        for (auto [at, value] : c.longs) memory.poke(base + at, value, 4);
        memory.log.clear();
        cpu_state.a(0) = base;
        cpu_state.d(1) = c.d1;
        EXPECT_EQ(run_at(c.label, static_cast<uint32_t>(c.offset), c.width), c.cycles);
        EXPECT_EQ(cpu_state.d(1), c.expected_d1);
        EXPECT_EQ(ccr(), c.ccr);
        std::vector<Access> expected = c.accesses;
        for (Access& access : expected) access.address += base;
        EXPECT_EQ(memory.log, expected);
    }
}

TEST_F(BitField, OtherAddressForms) {
    const uint32_t ram = CpuTestMachine::ram_base;
    machine.write(ram + 0x100, 0x12345678, 4);
    machine.write(ram + 0x104, 0x9ABCDEF0, 4);
    cpu_state.a(0) = ram + 0x100;
    cpu_state.d(2) = 1;

    EXPECT_EQ(run_at("bfextu_disp", 0, 0), 20);  // (2,A0){4:8}: bits 4-11 from 0x5678
    EXPECT_EQ(cpu_state.d(1), 0x67u);
    EXPECT_EQ(run_at("bfextu_index", 0, 0), 22);  // (1,A0,D2.W*2){4:8}: from 0x789A
    EXPECT_EQ(cpu_state.d(1), 0x89u);
    EXPECT_EQ(run_at("bfextu_abs_short", 0, 0), 19);  // (table).W{12:8}: from 0x3456
    EXPECT_EQ(cpu_state.d(1), 0x45u);
    EXPECT_EQ(run_at("bfextu_pc_disp", 0, 0), 20);
    EXPECT_EQ(cpu_state.d(1), 0x45u);
    cpu_state.d(2) = 2;
    EXPECT_EQ(run_at("bfffo_pc_index", 0, 0), 35);  // (table,PC,D2.W){0:16} is 0x5678
    EXPECT_EQ(cpu_state.d(1), 1u);

    // {31:2} at 0x10000008: an unaligned long at 0x1000000B, bits 0 of it and 7 of the next byte.
    machine.write(ram + 0x08, 0, 4);
    machine.write(ram + 0x0C, 0, 4);
    EXPECT_EQ(run_at("bfset_abs_long", 0, 0), 24);
    EXPECT_EQ(machine.read(ram + 0x08, 4), 0x00000001u);
    EXPECT_EQ(machine.read(ram + 0x0C, 4), 0x80000000u);
    EXPECT_EQ(cpu_state.pc, label("bfset_abs_long") + 8);
}

TEST_F(BitField, ProgramRelativeFieldsAreHookCheckedDataReads) {
    const uint32_t table = label("table");
    machine.context.add_hook({table + 1, table + 1, ACCESS_READ, 1, HOOK_END_SLICE});
    run_at("bfextu_pc_disp", 0, 0);
    ASSERT_NE(machine.context.hit_hook, nullptr);
    EXPECT_EQ(machine.context.hit_hook->hit_address, table + 1);
    EXPECT_EQ(cpu_state.d(1), 0x45u);
}

TEST_F(BitField, IllegalBefore68020) {
    for (int model : {1, 2}) {
        SCOPED_TRACE(model);
        machine.select_model(model);
        cpu_state.a(0) = base;
        cpu_state.d(1) = 0x1111;
        const int cycles = run_at("bfextu_mem", 0, 0);
        EXPECT_EQ(cycles, model == 1 ? 34 : 38);
        EXPECT_EQ(cpu_state.pc, 0x8000u + 16 * 4);
        EXPECT_EQ(cpu_state.d(1), 0x1111u);
        EXPECT_EQ(machine.read(cpu_state.a(7) + 2, 4), label("bfextu_mem"));
    }
}

}  // namespace
