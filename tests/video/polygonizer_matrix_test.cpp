/*
 * Checks the matrix builders element by element against hand-worked values, then the in-place
 * operations against products of those builders. The layout is for row vectors: translation sits
 * in the last row, and a matrix multiplied on the left acts first. Builders are compared within
 * 1e-6, the in-place operations exactly.
 */
#include "platform/gfx/matrix.h"
#include "video/matrix_operations.h"

#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <numbers>

namespace {

// One element _rc of a matrix, numbered from 1 as in Direct3D's names.
struct Element {
    // Row and column run from 1 to 4; expect_elements subtracts 1 to index the array.
    int row;
    int column;
    float value;
};

// Every element listed has its value, every other one is 0.
void expect_elements(const Matrix& matrix, std::initializer_list<Element> elements) {
    // Relies on a new Matrix being all zeros rather than the identity, so the tests also list the
    // ones on the diagonal.
    Matrix expected;
    for (const Element& element : elements) expected.m[element.row - 1][element.column - 1] = element.value;
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c) {
            EXPECT_NEAR(matrix.m[r][c], expected.m[r][c], 1e-6f) << "_" << r + 1 << c + 1;
        }
    }
}

constexpr float angle = 0.5f;
const float sine = std::sin(angle);
const float cosine = std::cos(angle);

TEST(PolygonizerMatrix, TranslationMovesTheLastRow) {
    expect_elements(Matrix::translation(2, -3, 4), {{1, 1, 1}, {2, 2, 1}, {3, 3, 1}, {4, 4, 1}, {4, 1, 2}, {4, 2, -3},
                                                    {4, 3, 4}});
}

TEST(PolygonizerMatrix, ScalingHasTheFactorsOnTheDiagonal) {
    expect_elements(Matrix::scaling(2, -1, 0.5f), {{1, 1, 2}, {2, 2, -1}, {3, 3, 0.5f}, {4, 4, 1}});
}

// The positive sine is above the diagonal for x and z but below it for y. With row vectors,
// rotation_z takes (1, 0, 0) to (cosine, sine, 0).
TEST(PolygonizerMatrix, RotationsFollowTheDirect3DLayout) {
    expect_elements(Matrix::rotation_x(angle),
                    {{1, 1, 1}, {2, 2, cosine}, {2, 3, sine}, {3, 2, -sine}, {3, 3, cosine}, {4, 4, 1}});
    expect_elements(Matrix::rotation_y(angle),
                    {{1, 1, cosine}, {1, 3, -sine}, {2, 2, 1}, {3, 1, sine}, {3, 3, cosine}, {4, 4, 1}});
    expect_elements(Matrix::rotation_z(angle),
                    {{1, 1, cosine}, {1, 2, sine}, {2, 1, -sine}, {2, 2, cosine}, {3, 3, 1}, {4, 4, 1}});
}

TEST(PolygonizerMatrix, PerspectiveScalesByTheCotangentOfHalfTheFieldOfView) {
    // A 90-degree window of half size 160 x 120: aspect 0.75 and fovy 2 atan(0.75) give the x
    // scale 1 and the y scale 4/3.
    const float fovy = 2.0f * std::atan(0.75f);
    // Depth runs from 0 to 1: z = 0.2 gives 0.2 * depth - 0.2 * depth = 0, and z = 5000 gives
    // 4999.8 * depth / 5000 = 1 after the division by w, which is z. The aspect multiplies the y
    // scale: 4/3 * 0.75 = 1.
    const float depth = 5000.0f / (5000.0f - 0.2f);
    expect_elements(perspective_fov_matrix(fovy, 0.75f, 0.2f, 5000.0f),
                    {{1, 1, 1.0f}, {2, 2, 4.0f / 3.0f}, {3, 3, depth}, {3, 4, 1}, {4, 3, -0.2f * depth}});
}

TEST(PolygonizerMatrix, OrthoOffCenterMapsTheBoxOntoTheUnitCube) {
    expect_elements(ortho_off_center_matrix(-320, 320, -240, 240, -32767, 32767),
                    {{1, 1, 2.0f / 640}, {2, 2, 2.0f / 480}, {3, 3, 1.0f / 65534}, {4, 3, 0.5f}, {4, 4, 1}});
    // A box off the centre makes the last row count: x from 0 to 4 becomes 0 * 0.5 - 1 = -1 to 4 *
    // 0.5 - 1 = 1, y from 2 to 10 likewise becomes -1 to 1, while z from 1 to 3 becomes 0 to 1.
    expect_elements(ortho_off_center_matrix(0, 4, 2, 10, 1, 3),
                    {{1, 1, 0.5f}, {2, 2, 0.25f}, {3, 3, 0.5f}, {4, 1, -1}, {4, 2, -1.5f}, {4, 3, -0.5f}, {4, 4, 1}});
}

TEST(PolygonizerMatrix, OperationsPremultiply) {
    Matrix m = Matrix::scaling(2, 3, 4);
    matrix_translate(m, 1, 2, 3);
    // The order shows in the last row: this product gives (2, 6, 12), the reverse one would give
    // (1, 2, 3).
    EXPECT_EQ(m, Matrix::translation(1, 2, 3) * Matrix::scaling(2, 3, 4));
    // Each operation changes m in place, so its earlier value is copied first for the expected
    // product.
    const Matrix moved = m;
    matrix_rotate_x(m, angle);
    EXPECT_EQ(m, Matrix::rotation_x(angle) * moved);
    const Matrix tipped = m;
    matrix_rotate_y(m, -angle);
    EXPECT_EQ(m, Matrix::rotation_y(-angle) * tipped);
    const Matrix turned = m;
    matrix_rotate_z(m, std::numbers::pi_v<float>);
    EXPECT_EQ(m, Matrix::rotation_z(std::numbers::pi_v<float>) * turned);
    matrix_set_identity(m);
    EXPECT_EQ(m, Matrix::identity());
}

}  // namespace
