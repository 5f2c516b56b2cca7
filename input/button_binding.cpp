#include "input/button_binding.h"

#include <cmath>
#include <limits>

#include "input/axis_binding.h"
#include "settings/number_text.h"

namespace {

// The truncation of fraction x 4096. The text comes from the settings file, so a fraction far
// beyond any axis (or not a number) is clamped first: converting it unclamped would be undefined.
int threshold_of(double fraction) {
    const double units = std::trunc(fraction * 4096.0);
    if (std::isnan(units)) return 0;
    constexpr double lowest = std::numeric_limits<int>::min();
    constexpr double highest = std::numeric_limits<int>::max();
    return static_cast<int>(units < lowest ? lowest : units > highest ? highest : units);
}

}  // namespace

void ButtonBinding::parse(std::string_view text) {
    if (text.empty()) return;
    above = text.front() != '-';
    if (text.front() == '-' || text.front() == '+') text.remove_prefix(1);
    for (std::size_t index = 0; index < axis_names.size(); ++index) {
        if (text.starts_with(axis_names[index])) {
            from_axis = true;
            axis = static_cast<int>(index);
            threshold = threshold_of(read_double(text.substr(axis_names[index].size())));
            return;
        }
    }
    from_axis = false;
    button = read_int(text);
}
