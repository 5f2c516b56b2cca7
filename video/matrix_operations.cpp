#include "video/matrix_operations.h"

#include <cmath>

Matrix perspective_fov_matrix(float fovy, float aspect, float near_z, float far_z) {
    Matrix result;
    const float y_scale = 1.0f / std::tan(fovy / 2.0f);
    // After the divide by w, near_z maps to depth 0 and far_z to 1, so the two must differ.
    const float depth_scale = far_z / (far_z - near_z);
    result.m[0][0] = aspect * y_scale;
    result.m[1][1] = y_scale;
    result.m[2][2] = depth_scale;
    result.m[2][3] = 1.0f;
    result.m[3][2] = -near_z * depth_scale;
    return result;
}

bool matrix_is_finite(const Matrix& matrix) {
    for (const auto& row : matrix.m) {
        for (float element : row) {
            if (!std::isfinite(element)) return false;
        }
    }
    return true;
}

Matrix ortho_off_center_matrix(float left, float right, float bottom, float top, float near_z, float far_z) {
    Matrix result;
    result.m[0][0] = 2.0f / (right - left);
    result.m[1][1] = 2.0f / (top - bottom);
    result.m[2][2] = 1.0f / (far_z - near_z);
    // With left 0 and right 640 the scale is 1/320 and this offset -1, so x = 640 lands on 1.
    result.m[3][0] = (left + right) / (left - right);
    result.m[3][1] = (top + bottom) / (bottom - top);
    result.m[3][2] = near_z / (near_z - far_z);
    result.m[3][3] = 1.0f;
    return result;
}

void matrix_set_identity(Matrix& matrix) { matrix = Matrix::identity(); }

void matrix_rotate_x(Matrix& matrix, float angle) { matrix = Matrix::rotation_x(angle) * matrix; }

void matrix_rotate_y(Matrix& matrix, float angle) { matrix = Matrix::rotation_y(angle) * matrix; }

void matrix_rotate_z(Matrix& matrix, float angle) { matrix = Matrix::rotation_z(angle) * matrix; }

// Translating and then rotating a matrix therefore rotates the point first and moves it
// afterwards.
void matrix_translate(Matrix& matrix, float x, float y, float z) {
    matrix = Matrix::translation(x, y, z) * matrix;
}
