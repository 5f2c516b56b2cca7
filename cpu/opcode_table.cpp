#include "cpu/opcode_table.h"

#include <algorithm>
#include <vector>

#include "cpu/cycle_tables.h"
#include "cpu/instruction_families.h"

std::array<CpuCore::OpcodeHandler, 65536> opcode_handlers{};

namespace {

void no_operation() {}

constexpr OpcodeTableEntry core_rows[] = {
    row<&no_operation>(0xFFFF, 0x4E71, {4, 4, 2}),
};

// Rows are applied group by group, in this order of masks; any other mask is a general row and
// comes first. Within a group the table order holds, and a later row overwrites an earlier one.
constexpr uint32_t group_masks[] = {0xFF00, 0xF1F8, 0xFFF0, 0xF1FF, 0xFFF8, 0xFFFF};

int group_of(uint32_t mask) {
    const auto found = std::find(std::begin(group_masks), std::end(group_masks), mask);
    return found == std::end(group_masks) ? 0 : 1 + static_cast<int>(found - std::begin(group_masks));
}

std::vector<OpcodeTableEntry> all_rows() {
    const std::span<const OpcodeTableEntry> families[] = {
        core_rows,           program_flow_rows(),     system_control_rows(), move_rows(),
        multiple_move_rows(), add_subtract_rows(),    compare_test_rows(),   logical_rows(),
        decimal_rows(),      shift_rotate_rows(),     bit_rows(),            bit_field_rows(),
        compare_and_swap_rows(), bounds_check_rows(), multiply_divide_rows(), address_register_rows(),
    };
    std::vector<OpcodeTableEntry> rows;
    for (const auto& family : families) rows.insert(rows.end(), family.begin(), family.end());
    std::stable_sort(rows.begin(), rows.end(),
                     [](const OpcodeTableEntry& x, const OpcodeTableEntry& y) { return group_of(x.mask) < group_of(y.mask); });
    return rows;
}

void apply(const OpcodeTableEntry& entry, uint32_t opcode) {
    opcode_handlers[opcode] = entry.handler;
    instruction_cycle_tables[CYCLES_68000][opcode] = entry.cycles_68000;
    instruction_cycle_tables[CYCLES_68010][opcode] = entry.cycles_68010;
    instruction_cycle_tables[CYCLES_68020][opcode] = entry.cycles_68020;
}

}  // namespace

namespace CpuCore {

std::vector<OpcodeTableEntry> opcode_table() { return all_rows(); }

void build_opcode_table() {
    opcode_handlers.fill(&opcode_entry<&illegal_instruction>);
    for (auto& table : instruction_cycle_tables) table.fill(0);
    for (const OpcodeTableEntry& entry : all_rows()) {
        // Walk every opcode the row covers: each subset of the bits its mask leaves open.
        const uint32_t open_bits = ~entry.mask & 0xFFFF;
        uint32_t subset = open_bits;
        while (true) {
            apply(entry, entry.match | subset);
            if (subset == 0) break;
            subset = (subset - 1) & open_bits;
        }
    }
}

}  // namespace CpuCore
