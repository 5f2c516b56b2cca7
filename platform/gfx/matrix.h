#pragma once

#include <array>
#include <cmath>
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

    // The builders below make what D3DXMatrixTranslation, D3DXMatrixScaling and
    // D3DXMatrixRotationX/Y/Z made, angles in radians.
    static constexpr Matrix translation(float x, float y, float z) {
        Matrix result = identity();
        result.m[3] = {x, y, z, 1.0f};
        return result;
    }

    static constexpr Matrix scaling(float sx, float sy, float sz) {
        Matrix result;
        result.m[0][0] = sx;
        result.m[1][1] = sy;
        result.m[2][2] = sz;
        result.m[3][3] = 1.0f;
        return result;
    }

    // Turns about one axis, as D3DX did: in the plane of the other two axes, taken as (y, z),
    // (z, x) and (x, y), the first axis's row gets cos, sin and the second's -sin, cos.
    static Matrix rotation_x(float angle) { return plane_rotation(1, 2, angle); }
    static Matrix rotation_y(float angle) { return plane_rotation(2, 0, angle); }
    static Matrix rotation_z(float angle) { return plane_rotation(0, 1, angle); }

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

private:
    static Matrix plane_rotation(int first, int second, float angle) {
        const float sine = std::sin(angle);
        const float cosine = std::cos(angle);
        Matrix result = identity();
        result.m[first][first] = cosine;
        result.m[first][second] = sine;
        result.m[second][first] = -sine;
        result.m[second][second] = cosine;
        return result;
    }
};

enum class TransformState : uint8_t { world, view, projection };
