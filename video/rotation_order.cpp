/*
 * Maps a selector byte to a rotation order and builds the matrix for an order. The two steps are
 * separate, so an order can also be given directly.
 */
#include "video/rotation_order.h"

#include <array>

namespace {

constexpr std::array<RotationOrder, 8> placed_model_orders{
    RotationOrder::xyz, RotationOrder::xzy, RotationOrder::zxy, RotationOrder::none,
    RotationOrder::zxy, RotationOrder::xzy, RotationOrder::none, RotationOrder::none,
};

}  // namespace

// For example, 0x0A & 7 is 2, which gives zxy; the mask also keeps the index inside the eight
// entries.
RotationOrder placed_model_rotation_order(uint8_t selector) {
    // Masked to the three bits that select.
    return placed_model_orders[selector & 7];
}

Matrix rotation_matrix(RotationOrder order, float x, float y, float z) {
    const Matrix about_x = Matrix::rotation_x(x);
    const Matrix about_y = Matrix::rotation_y(y);
    const Matrix about_z = Matrix::rotation_z(z);
    switch (order) {
        case RotationOrder::xyz:
            // The leftmost factor acts first.
            return about_x * about_y * about_z;
        case RotationOrder::xzy:
            return about_x * about_z * about_y;
        case RotationOrder::zxy:
            return about_z * about_x * about_y;
        case RotationOrder::none:
            break;
    }
    return Matrix::identity();
}
