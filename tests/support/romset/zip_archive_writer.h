#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>

#include "tests/support/romset/zip_entry_fault.h"

// Writes a zip archive through minizip's writer. Entries are deflated here and stored raw, so an
// entry can be damaged on purpose after its stream is made.
class ZipArchiveWriter {
public:
    explicit ZipArchiveWriter(const std::filesystem::path& archive);
    ~ZipArchiveWriter();
    ZipArchiveWriter(const ZipArchiveWriter&) = delete;
    ZipArchiveWriter& operator=(const ZipArchiveWriter&) = delete;

    void add(const std::string& name, std::span<const uint8_t> bytes, ZipEntryFault fault = ZipEntryFault::none);

private:
    void* zip;  // minizip's zipFile
};
