#include "settings/number_text.h"

#include <array>
#include <charconv>
#include <cmath>
#include <limits>
#include <system_error>

namespace {

// The text after atoi/atof's white space and an explicit '+', which from_chars does not take.
std::string_view number_start(std::string_view text) {
    const std::size_t first = text.find_first_not_of(" \t\n\v\f\r");
    if (first == std::string_view::npos) return {};
    text.remove_prefix(first);
    if (text.size() > 1 && text.front() == '+' && text[1] != '-' && text[1] != '+') text.remove_prefix(1);
    return text;
}

}  // namespace

std::string print_int(int value) {
    std::array<char, 16> buffer{};
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
    return std::string(buffer.data(), result.ptr);
}

std::string print_float(float value) {
    // The widest double has 309 integer digits; with sign, point and six decimals 400 is ample.
    std::array<char, 400> buffer{};
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), static_cast<double>(value),
                                      std::chars_format::fixed, 6);
    return std::string(buffer.data(), result.ptr);
}

int read_int(std::string_view text) {
    text = number_start(text);
    long long value = 0;
    const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    if (result.ec == std::errc::result_out_of_range) {
        return text.front() == '-' ? std::numeric_limits<int>::min() : std::numeric_limits<int>::max();
    }
    if (result.ec != std::errc{}) return 0;
    constexpr long long lowest = std::numeric_limits<int>::min();
    constexpr long long highest = std::numeric_limits<int>::max();
    return static_cast<int>(value < lowest ? lowest : value > highest ? highest : value);
}

double read_double(std::string_view text) {
    text = number_start(text);
    double value = 0;
    const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    return result.ec == std::errc{} ? value : 0.0;
}

float read_float(std::string_view text) {
    const double value = read_double(text);
    // From half a unit past the largest float on, rounding gives infinity; the cast alone would
    // be undefined there.
    constexpr double rounds_to_infinity = 0x1.ffffffp127;
    if (std::abs(value) >= rounds_to_infinity) {
        return value > 0 ? std::numeric_limits<float>::infinity() : -std::numeric_limits<float>::infinity();
    }
    return static_cast<float>(value);
}
