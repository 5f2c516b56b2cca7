#pragma once

#include <gtest/gtest.h>

#include "platform/gfx/matrix.h"

// Element by element, for matrices built along another path than the expected one.
inline void expect_matrix_near(const Matrix& actual, const Matrix& expected, float tolerance = 1e-5f) {
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c) {
            EXPECT_NEAR(actual.m[r][c], expected.m[r][c], tolerance) << "element _" << r + 1 << c + 1;
        }
    }
}
