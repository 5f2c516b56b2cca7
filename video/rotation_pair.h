#pragma once

#include <cstdint>

// An angle as the display lists and window blocks give it: a sine and a cosine word, both
// signed 16-bit fractions with 32767 standing for 1. The cosine gives the size of the angle and
// the sine only its sign, so the result lies in -pi..pi.
float rotation_pair_angle(int16_t sine, int16_t cosine);
