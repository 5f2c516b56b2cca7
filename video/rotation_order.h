#pragma once

#include "platform/gfx/matrix.h"

#include <cstdint>

// The orders in which a display-list entry turns a model about the X, Y and Z axes; the first
// named acts first.
enum class RotationOrder : uint8_t { xyz, xzy, zxy, none };

// The order a placed model's selector byte names (its low three bits).
RotationOrder placed_model_rotation_order(uint8_t selector);

// The rotations by x, y and z about their axes, combined in `order`.
Matrix rotation_matrix(RotationOrder order, float x, float y, float z);
