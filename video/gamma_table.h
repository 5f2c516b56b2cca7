#pragma once

#include <array>
#include <cstdint>

// Brightness curve every 8-bit palette component passes through on its way to the host picture.
using GammaTable = std::array<uint8_t, 256>;

// The program's one table: the identity until it is first built.
GammaTable& gamma_table();

// The exponent the "gamma_correction" setting stands for: e^(2 (0.5 - gamma_correction)).
float gamma_exponent(float gamma_correction);

// From the "black_level" and "white_level" settings (0..1) and an exponent from `gamma_exponent`.
void build_gamma_table(GammaTable& table, float exponent, float black_level, float white_level);
