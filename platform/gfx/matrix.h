#pragma once

#include <array>
#include <cstdint>

// A 4 x 4 float matrix in Direct3D's layout: m[r][c] is element _(r+1)(c+1), stored row by row,
// used with row vectors (p' = p x M), so A x B applies A first.
struct Matrix {
    std::array<std::array<float, 4>, 4> m{};

    static constexpr Matrix identity() {
        Matrix result;
        for (int i = 0; i < 4; ++i) result.m[i][i] = 1.0f;
        return result;
    }

    friend constexpr Matrix operator*(const Matrix& a, const Matrix& b) {
        Matrix result;
        for (int r = 0; r < 4; ++r) {
            for (int c = 0; c < 4; ++c) {
                float sum = 0.0f;
                for (int k = 0; k < 4; ++k) sum += a.m[r][k] * b.m[k][c];
                result.m[r][c] = sum;
            }
        }
        return result;
    }

    friend constexpr bool operator==(const Matrix&, const Matrix&) = default;
};

enum class TransformState : uint8_t { world, view, projection };
