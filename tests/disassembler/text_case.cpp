/*
 * Compares the disassembler's output with a listing: a label gives the address and the expected
 * length, and the listing's image gives the bytes. Every case runs once per processor, then the
 * log of reads is walked to check that it forms one unbroken stretch.
 */
#include "tests/disassembler/text_case.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>

#include "disassembler/disassembler.h"
#include "disassembler/processor_bits.h"
#include "tests/disassembler/fixture_listing.h"
#include "tests/disassembler/image_reader.h"

std::string data_word_line(uint16_t opcode) {
    std::array<char, 32> text{};
    std::snprintf(text.data(), text.size(), "dc.w $%04x; ILLEGAL", opcode);
    return text.data();
}

void check_text_cases(const std::string& fixture, std::span<const TextCase> cases) {
    const FixtureListing listing(fixture);
    constexpr std::array<uint32_t, 5> processors = {processor_68000, processor_68010, processor_68020, processor_68030,
                                                    processor_68040};
    for (const TextCase& test_case : cases) {
        const uint32_t address = listing.label(test_case.label);
        const uint32_t length = listing.end_of(test_case.label) - address;
        for (const uint32_t processor : processors) {
            SCOPED_TRACE(testing::Message() << test_case.label << " on processor bits " << processor);
            // A new reader for each run keeps its log to a single disassembly; a shared one would
            // break the walk below at the second processor.
            ImageReader reader(listing.image());
            Disassembler disassembler(reader);
            const Disassembly result = disassembler.disassemble(address, processor);
            // A gate of 0 needs its own test, because no processor bit can match it.
            const bool present = test_case.gate == 0 || (processor & test_case.gate) != 0;
            if (present) {
                EXPECT_EQ(result.line, test_case.line);
                EXPECT_EQ(result.comment, test_case.comment);
                EXPECT_EQ(result.length, length);
            } else {
                EXPECT_EQ(result.line, data_word_line(listing.word_at(address)));
                EXPECT_EQ(result.comment, "");
                EXPECT_EQ(result.length, 2u);
            }
            uint32_t next = address;
            for (const ImageReader::Read& read : reader.reads) {
                EXPECT_EQ(read.address, next);
                next = read.address + read.size;
            }
            // With no reads at all next is still address, so this also fails when a length is
            // reported for words that were never read.
            EXPECT_EQ(next, address + result.length);
        }
    }
}
