#pragma once

#include <cstdint>

// Float to integer, truncating toward zero. A value with no 32-bit integer (too large, or NaN)
// gives the x87 "integer indefinite" 0x80000000, as the conversion instruction does.
int32_t ftol(float value);

// The opaque colour of a screen effect from channels meant in 0..1. The three channel products
// are combined with OR, so a channel above 255 spills into the next-higher one.
uint32_t effect_color(float r, float g, float b);
