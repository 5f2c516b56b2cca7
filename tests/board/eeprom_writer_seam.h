#pragma once

#include <sys/types.h>

#include <cerrno>
#include <span>

#include "board/eeprom_file.h"
#include "tests/support/file_seams.h"

// Fails as a disk's read error would; no permission makes one for a test run as root.
inline ssize_t failing_eeprom_reader(int, std::span<uint8_t>) {
    errno = EIO;
    return -1;
}

// Puts another writer in for the life of the object.
class ScopedEepromWriter : public ScopedSeam<FileWriter> {
public:
    explicit ScopedEepromWriter(FileWriter writer) : ScopedSeam(EepromFile::writer, writer) {}
};

// Puts another reader in for the life of the object.
class ScopedEepromReader : public ScopedSeam<EepromFile::Reader> {
public:
    explicit ScopedEepromReader(EepromFile::Reader reader) : ScopedSeam(EepromFile::reader, reader) {}
};
