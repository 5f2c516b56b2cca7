#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <vector>

#include "disassembler/disassembler.h"
#include "disassembler/processor_bits.h"

namespace {

constexpr uint32_t all_processors =
    processor_68000 | processor_68010 | processor_68020 | processor_68030 | processor_68040;

// The opcode at `start`, then an endless run of one pattern of words; every read is kept.
class PatternReader : public WordReader {
public:
    PatternReader(uint32_t start_address, uint16_t opcode_word, uint16_t pattern_seed)
        : start(start_address), opcode(opcode_word), seed(pattern_seed) {}

    uint16_t read_word(uint32_t address) override {
        reads.push_back({address, 2});
        return word_at(address);
    }
    uint32_t read_long(uint32_t address) override {
        reads.push_back({address, 4});
        return uint32_t{word_at(address)} << 16 | word_at(address + 2);
    }

    struct Read {
        uint32_t address, size;
    };
    std::vector<Read> reads;

private:
    uint16_t word_at(uint32_t address) const {
        if (address == start) return opcode;
        return static_cast<uint16_t>(seed * (address - start) ^ (seed >> 3));
    }

    uint32_t start;
    uint16_t opcode;
    uint16_t seed;
};

// Every opcode word with several kinds of extension words: reads run in order from the opcode,
// the length is what was read and never more than the longest instruction (22 bytes).
TEST(ReadSweepTest, EveryOpcodeReadsOnlyItsOwnWordsInOrder) {
    constexpr uint32_t start = 0xFFFFFFF0;  // near the top, so targets and reads wrap
    constexpr std::array<uint16_t, 3> seeds = {0x0000, 0xFFFF, 0x9E37};
    for (uint32_t word = 0; word < 0x10000; ++word) {
        for (const uint16_t seed : seeds) {
            for (const uint32_t processor : {processor_68000, all_processors}) {
                PatternReader reader(start, static_cast<uint16_t>(word), seed);
                Disassembler disassembler(reader);
                const Disassembly result = disassembler.disassemble(start, processor);
                uint32_t next = start;
                bool in_order = true;
                for (const PatternReader::Read& read : reader.reads) {
                    in_order = in_order && read.address == next;
                    next = read.address + read.size;
                }
                if (!in_order || next - start != result.length || result.length > 22 || result.line.empty())
                    FAIL() << std::hex << "opcode " << word << " seed " << seed << " processors " << processor << ": "
                           << result.line << " length " << result.length;
            }
        }
    }
}

}  // namespace
