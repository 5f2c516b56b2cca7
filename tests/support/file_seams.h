#pragma once

#include <unistd.h>

#include <cstdint>
#include <span>
#include <utility>

// Writes the first half and then fails, as a full disk or a killed write would.
inline bool failing_file_writer(int file_descriptor, std::span<const uint8_t> bytes) {
    const auto half = bytes.first(bytes.size() / 2);
    [[maybe_unused]] const ssize_t written = ::write(file_descriptor, half.data(), half.size());
    return false;
}

// Puts another function into a seam for the life of the object.
template <class Function>
class ScopedSeam {
public:
    ScopedSeam(Function& seam, Function replacement) : seam(seam), previous(std::exchange(seam, replacement)) {}
    ~ScopedSeam() { seam = previous; }
    ScopedSeam(const ScopedSeam&) = delete;
    ScopedSeam& operator=(const ScopedSeam&) = delete;

private:
    Function& seam;
    Function previous;
};
