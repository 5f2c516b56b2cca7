/*
 * Expands a short list of vector ranges into a 256-entry exception cycle table per model, and
 * defines the opcode cycle tables, which stay zero until the opcode table build fills them.
 */
#include "cpu/cycle_tables.h"

namespace {

struct VectorCycles {
    uint8_t first, last;  // vector range
    uint8_t cycles[3];    // 68000, 68010, 68020
};

// Vectors not listed cost 4 on every model.
constexpr VectorCycles listed_vectors[] = {
    {2, 3, {50, 126, 50}},  {4, 4, {34, 38, 20}},   {5, 5, {38, 44, 38}},   {6, 6, {40, 44, 40}},
    {7, 7, {34, 34, 20}},   {8, 8, {34, 38, 34}},   {9, 9, {34, 38, 25}},   {10, 11, {4, 4, 20}},
    {15, 15, {44, 44, 30}}, {24, 31, {44, 46, 30}}, {32, 47, {34, 38, 20}},
};

constexpr std::array<std::array<uint8_t, 256>, 3> build() {
    std::array<std::array<uint8_t, 256>, 3> tables{};
    // The default goes in first so that listed ranges overwrite it: vector 26 ends with 44, 46 and
    // 30.
    for (auto& table : tables) table.fill(4);
    for (const VectorCycles& entry : listed_vectors)
        for (int vector = entry.first; vector <= entry.last; ++vector)
            for (int family = 0; family < 3; ++family) tables[family][vector] = entry.cycles[family];
    return tables;
}

}  // namespace

const std::array<std::array<uint8_t, 256>, 3> exception_cycle_tables = build();
std::array<std::array<uint8_t, 65536>, 3> instruction_cycle_tables{};
