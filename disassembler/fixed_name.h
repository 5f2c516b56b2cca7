#pragma once

#include <cstddef>
#include <string_view>

// A string literal usable as a template argument, so that each mnemonic's formatter is a
// function of its own that a decoder row can point at.
template <std::size_t N>
struct FixedName {
    constexpr FixedName(const char (&text)[N]) {
        for (std::size_t i = 0; i < N; ++i) chars[i] = text[i];
    }
    constexpr std::string_view view() const { return {chars, N - 1}; }

    char chars[N]{};
};
