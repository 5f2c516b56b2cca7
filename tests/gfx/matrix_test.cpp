/*
 * Pins down the matrix convention: points are row vectors, a translation sits in the fourth row,
 * and the left factor of a product acts first. The helpers build simple matrices and apply them to
 * a point, so that a product is judged by where the point ends up.
 */
#include "platform/gfx/matrix.h"

#include <gtest/gtest.h>

namespace {

Matrix translation(float x, float y, float z) {
    Matrix result = Matrix::identity();
    result.m[3] = {x, y, z, 1.0f};
    return result;
}

Matrix scaling(float s) {
    Matrix result = Matrix::identity();
    for (int i = 0; i < 3; ++i) result.m[i][i] = s;
    return result;
}

// A point as a row vector times the matrix.
std::array<float, 4> transformed(std::array<float, 4> p, const Matrix& matrix) {
    std::array<float, 4> result{};
    for (int c = 0; c < 4; ++c) {
        for (int k = 0; k < 4; ++k) result[c] += p[k] * matrix.m[k][c];
    }
    return result;
}

TEST(Matrix, IdentityHasOnesOnTheDiagonalOnly) {
    const Matrix identity = Matrix::identity();
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c) EXPECT_EQ(identity.m[r][c], r == c ? 1.0f : 0.0f);
    }
}

TEST(Matrix, ProductAppliesTheLeftMatrixFirst) {
    // Scale by 2, then move by (1, 0, 0): (1, 1, 1) goes to (3, 2, 2).
    const Matrix both = scaling(2.0f) * translation(1.0f, 0.0f, 0.0f);
    const auto p = transformed({1.0f, 1.0f, 1.0f, 1.0f}, both);
    EXPECT_EQ(p, (std::array<float, 4>{3.0f, 2.0f, 2.0f, 1.0f}));
    // The other order moves first: x becomes 1 + 1 = 2 and is then doubled to 4, not 3. A product
    // with its operands swapped would fail both checks.
    const auto q = transformed({1.0f, 1.0f, 1.0f, 1.0f}, translation(1.0f, 0.0f, 0.0f) * scaling(2.0f));
    EXPECT_EQ(q, (std::array<float, 4>{4.0f, 2.0f, 2.0f, 1.0f}));
}

TEST(Matrix, ProductWithIdentityKeepsTheMatrix) {
    Matrix any;
    for (int r = 0; r < 4; ++r) {
        // Sixteen different values, 1 to 16, so that a transposed or misplaced element cannot
        // compare equal.
        for (int c = 0; c < 4; ++c) any.m[r][c] = static_cast<float>(r * 4 + c + 1);
    }
    EXPECT_EQ(any * Matrix::identity(), any);
    EXPECT_EQ(Matrix::identity() * any, any);
}

}  // namespace
