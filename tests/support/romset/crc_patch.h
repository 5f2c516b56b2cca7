#pragma once

#include <cstdint>
#include <span>

// Rewrites the last 4 bytes of `region` so that its CRC-32 becomes `target`. CRC-32 is affine in
// its input bits, so those 4 bytes follow from the CRC of the rest by solving a 32 x 32 system.
void patch_crc32(std::span<uint8_t> region, uint32_t target);
