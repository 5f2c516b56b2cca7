/*
 * Checks the decoder table, mostly by trying all 65,536 opcode words instead of samples. One group
 * compares find with a plain scan of the rows, which must give a single most specific match, and
 * makes sure no row is hidden by others for every word. Another sends the unmatched words through
 * the disassembler. The last ties the table to the assembled fixtures, so a row that no fixture
 * case reaches fails here.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "disassembler/decoder_table.h"
#include "disassembler/disassembler.h"
#include "disassembler/processor_bits.h"
#include "tests/disassembler/fixture_listing.h"
#include "tests/disassembler/image_reader.h"
#include "tests/disassembler/text_case.h"

namespace {

// The widest processor setting: a word that still prints as data under it was not held back by a
// processor gate.
constexpr uint32_t all_processors =
    processor_68000 | processor_68010 | processor_68020 | processor_68030 | processor_68040;

TEST(DecoderTableTest, HoldsTheTwoHundredNinetyEightRows) { EXPECT_EQ(DecoderTable::instance().rows().size(), 298u); }

TEST(DecoderTableTest, EveryOpcodeHasOneMostSpecificRowAndFindReturnsIt) {
    const DecoderTable& table = DecoderTable::instance();
    for (uint32_t word = 0; word < 0x10000; ++word) {
        const auto opcode = static_cast<uint16_t>(word);
        // Starting at -1 lets a row of specificity 0 win. A higher score resets holders to 1, so
        // it ends up counting only the rows tied at the top. A word with no match leaves holders
        // at 0 and best_row null, and find must then return null too.
        int best = -1, holders = 0;
        const DecoderRow* best_row = nullptr;
        for (const DecoderRow& row : table.rows()) {
            if (!row.applies(opcode)) continue;
            if (row.specificity() > best) {
                best = row.specificity();
                best_row = &row;
                holders = 1;
            } else if (row.specificity() == best) {
                ++holders;
            }
        }
        SCOPED_TRACE(testing::Message() << "opcode " << std::hex << word);
        EXPECT_LE(holders, 1);  // no tie for the table order to settle
        EXPECT_EQ(table.find(opcode), best_row);
    }
}

TEST(DecoderTableTest, EveryRowIsTheWinnerOfSomeOpcode) {
    const DecoderTable& table = DecoderTable::instance();
    std::set<const DecoderRow*> winners;
    for (uint32_t word = 0; word < 0x10000; ++word) winners.insert(table.find(static_cast<uint16_t>(word)));
    // Words without a row put a null in the set, which would count as one extra winner.
    winners.erase(nullptr);
    EXPECT_EQ(winners.size(), table.rows().size());
}

// A zero low byte in a branch opcode means a 16-bit displacement follows, so the row that fixes
// all sixteen bits has to beat the looser rows that also match.
TEST(DecoderTableTest, TheBranchOpcodeZeroDisplacementMatchesFourRowsAndTheWordBraWins) {
    const DecoderTable& table = DecoderTable::instance();
    int applying = 0;
    for (const DecoderRow& row : table.rows()) applying += row.applies(0x6000);
    EXPECT_EQ(applying, 4);
    ASSERT_NE(table.find(0x6000), nullptr);
    EXPECT_EQ(table.find(0x6000)->mask, 0xFFFFu);
    EXPECT_EQ(table.find(0x6000)->match, 0x6000u);
}

TEST(DecoderTableTest, WordsNoRowDescribesAreOneDataWordOnEveryProcessor) {
    const DecoderTable& table = DecoderTable::instance();
    std::vector<uint8_t> image(0x10);
    // The reader keeps a reference to image, so rewriting its first two bytes in the loop changes
    // what the disassembler sees without rebuilding either object.
    ImageReader reader(image);
    Disassembler disassembler(reader);
    int unmatched = 0;
    for (uint32_t word = 0; word < 0x10000; ++word) {
        if (table.find(static_cast<uint16_t>(word)) != nullptr) continue;
        ++unmatched;
        image[0] = static_cast<uint8_t>(word >> 8);
        image[1] = static_cast<uint8_t>(word);
        for (const uint32_t processor : {processor_68000, all_processors}) {
            const Disassembly result = disassembler.disassemble(0, processor);
            EXPECT_EQ(result.line, data_word_line(static_cast<uint16_t>(word)));
            EXPECT_EQ(result.length, 2u);
            EXPECT_EQ(result.comment, "");
        }
    }
    EXPECT_EQ(unmatched, 8450);
    EXPECT_EQ(table.find(0x4AFD), nullptr);
}

TEST(DecoderTableTest, TheFixtureCasesExerciseEveryRow) {
    const DecoderTable& table = DecoderTable::instance();
    std::set<const DecoderRow*> exercised;
    const std::pair<const char*, const char*> fixtures[] = {
        {"disasm_integer", "c_"}, {"disasm_integer", "s_"}, {"disasm_processors", "p_"},
        {"disasm_flow", "f_"},    {"disasm_words", "w_"},
    };
    for (const auto& [fixture, prefix] : fixtures) {
        const FixtureListing listing(fixture);
        for (const std::string& label : listing.case_labels(prefix))
            exercised.insert(table.find(listing.word_at(listing.label(label))));
    }
    exercised.erase(nullptr);
    EXPECT_EQ(exercised.size(), table.rows().size());
}

}  // namespace
