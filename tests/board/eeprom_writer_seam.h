#pragma once

#include <unistd.h>

#include <span>

#include "board/eeprom_file.h"

// Writes the first half and then fails, as a full disk or a killed write would.
inline bool failing_eeprom_writer(int file_descriptor, std::span<const uint8_t> bytes) {
    const auto half = bytes.first(bytes.size() / 2);
    [[maybe_unused]] const ssize_t written = ::write(file_descriptor, half.data(), half.size());
    return false;
}

// Puts another writer in for the life of the object.
class ScopedEepromWriter {
public:
    explicit ScopedEepromWriter(EepromFile::Writer writer) : previous(EepromFile::writer) { EepromFile::writer = writer; }
    ~ScopedEepromWriter() { EepromFile::writer = previous; }
    ScopedEepromWriter(const ScopedEepromWriter&) = delete;
    ScopedEepromWriter& operator=(const ScopedEepromWriter&) = delete;

private:
    EepromFile::Writer previous;
};
