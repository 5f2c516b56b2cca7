#pragma once

#include <cstdint>

// Damage a synthetic zip entry can be written with; the central directory stays readable.
enum class ZipEntryFault {
    none,
    // The data is intact but the entry records another CRC-32: reading it to the end fails.
    bad_crc,
    // The deflate stream starts with a block of the reserved type: inflating fails at once.
    corrupt_stream,
    // Only the first half of the deflate stream is stored: inflating runs out of input.
    truncated_stream,
    // A complete stream of only the first half of the data, under the full declared size.
    short_stream,
    // A complete stream of the data under a declared size of `lying_entry_size`.
    lying_size,
};

// About 2 GB, yet within the int that a size query reports.
inline constexpr uint32_t lying_entry_size = 0x7D000000;
