/*
 * Resolves table words to ROM addresses; the words are offsets from the header, not from the ROM's
 * start.
 */
#include "sound/sound_data_rom.h"

uint32_t SoundDataRom::read(uint32_t address, int count) const {
    uint32_t value = 0;
    // The last byte is the highest, so it goes first: 0x34, 0x12 give 0x1234.
    for (int i = count - 1; i >= 0; --i) value = value << 8 | byte(address + i);
    return value;
}

uint32_t SoundDataRom::table_address(SoundDataTable table) const {
    return (header_address + read(header_address + 2 * static_cast<uint32_t>(table), 2)) & address_mask;
}

uint32_t SoundDataRom::table_entry(SoundDataTable table, int index) const {
    const uint32_t entry = table_address(table) + 2 * static_cast<uint32_t>(index - 1);
    return (header_address + read(entry, 2)) & address_mask;
}
