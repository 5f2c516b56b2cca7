/*
 * Decodes one sample header into full wave ROM addresses. The header holds only 16-bit words
 * beside one bank number, so read moves an end or loop that lies on the wrong side of the start
 * into the neighbouring bank, according to the playing direction. An alternative end replaces the
 * normal one and rules out looping.
 */
#include "sound/sample_header.h"

namespace {

constexpr int bank_size = 0x10000;

}  // namespace

SampleHeader SampleHeader::read(const SoundDataRom& rom, uint16_t number) {
    const uint32_t entry = rom.table_address(SoundDataTable::samples) + 2 * uint32_t{number};
    const uint32_t at = SoundDataRom::header_address + rom.read(entry, 2);
    const auto word = [&](uint32_t offset) { return static_cast<int>(rom.read(at + offset, 2)); };

    SampleHeader header;
    header.fine_base = rom.byte(at);
    header.coarse_base = rom.byte(at + 1);
    header.flags = rom.byte(at + 4);
    if (rom.byte(at + 5) & 1) header.flags |= invert_right;
    const int bank = rom.byte(at + 2) * bank_size;
    header.start = bank + word(6);
    header.end = bank + word(8);
    header.loop_address = bank + word(10);

    const bool backward = header.has(reverse);
    if (header.has(alternative_end)) {
        // The alternative end lies in the bank named by the loop word's low byte, on the side of
        // its reference that the direction gives.
        int end = word(16);
        if (backward && end > word(14)) end -= bank_size;
        if (!backward && end < word(14)) end += bank_size;
        header.end = rom.byte(at + 10) * bank_size + end;
        header.loop_address = header.start;
        header.flags &= ~loop;
    } else if (backward) {
        if (header.end >= header.start) header.end -= bank_size;
        if (header.loop_address > header.start) header.loop_address -= bank_size;
    } else {
        // Start 0x2F000 with end word 0x0100 gives 0x20100, then 0x30100. Equal start and end
        // count as a full bank apart, while a loop equal to the start stays.
        if (header.end <= header.start) header.end += bank_size;
        if (header.loop_address < header.start) header.loop_address += bank_size;
    }
    if (!header.has(loop)) header.loop_address = header.start;
    return header;
}
