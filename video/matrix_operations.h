#pragma once

#include "platform/gfx/matrix.h"

// The projections and in-place matrix steps of the 3D renderer. Matrices are row-vector
// matrices (p' = p x M), so "M := A x M" makes A act before whatever M already did.

// Left-handed perspective: `aspect` is height / width, so x is scaled by aspect x cot(fovy / 2).
Matrix perspective_fov_matrix(float fovy, float aspect, float near_z, float far_z);
// Left-handed orthographic projection of the box left..right, bottom..top, near_z..far_z.
Matrix ortho_off_center_matrix(float left, float right, float bottom, float top, float near_z, float far_z);

// No element is infinite or NaN.
bool matrix_is_finite(const Matrix& matrix);

void matrix_set_identity(Matrix& matrix);
void matrix_rotate_x(Matrix& matrix, float angle);
void matrix_rotate_y(Matrix& matrix, float angle);
void matrix_rotate_z(Matrix& matrix, float angle);
void matrix_translate(Matrix& matrix, float x, float y, float z);
