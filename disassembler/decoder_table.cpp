/*
 * Joins the row groups into one vector and settles the winning row of each opcode word once, in
 * the constructor, so that find() needs a single array read per instruction.
 */
#include "disassembler/decoder_table.h"

#include <algorithm>
#include <numeric>

#include "disassembler/decoder_rows.h"

const DecoderTable& DecoderTable::instance() {
    static const DecoderTable table;
    return table;
}

DecoderTable::DecoderTable() {
    using namespace DecoderRows;
    for (const auto group : {arithmetic_rows(), compare_rows(), logical_rows(), shift_rows(), bit_rows(), move_rows(),
                             program_flow_rows(), coprocessor_rows()})
        all_rows.insert(all_rows.end(), group.begin(), group.end());

    // Most specific first; the stable sort keeps table order among equals.
    std::vector<uint16_t> order(all_rows.size());
    std::iota(order.begin(), order.end(), uint16_t{0});
    std::ranges::stable_sort(order, std::ranges::greater(), [this](uint16_t i) { return all_rows[i].specificity(); });

    for (uint32_t opcode = 0; opcode < winners.size(); ++opcode) {
        const auto applies = [&](uint16_t i) { return all_rows[i].applies(static_cast<uint16_t>(opcode)); };
        // The first row in this order that applies wins: 0x3040 fits both move.w (mask 0xF000, 4
        // bits) and movea.w (0xF1C0, 7 bits), and goes to movea.w.
        const auto winner = std::ranges::find_if(order, applies);
        winners[opcode] = winner == order.end() ? no_row : *winner;
    }
}
