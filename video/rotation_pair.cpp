#include "video/rotation_pair.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double unit_fraction = 3.051850947599719e-05;  // 1 / 32767

}  // namespace

float rotation_pair_angle(int16_t sine, int16_t cosine) {
    // -32768 lies just past -1, where acos has no value: it is held at -1 (half a turn) so that
    // the angle never becomes NaN and poisons the matrices built from it.
    const double fraction = std::max(-1.0, cosine * unit_fraction);
    const auto angle = static_cast<float>(std::acos(fraction));
    return sine < 0 ? -angle : angle;
}
