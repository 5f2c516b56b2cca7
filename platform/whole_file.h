#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>

// How bytes reach an open file; true when every byte was written. Callers keep one as a seam, so
// tests can put in a writer that fails part-way: file permissions do not stop a test run as root.
using FileWriter = bool (*)(int file_descriptor, std::span<const uint8_t> bytes);

// Every byte, through as many writes as it takes.
bool write_all(int file_descriptor, std::span<const uint8_t> bytes);

// Writes `bytes` through `writer` to "<path>.tmp" beside the file, puts them on the disk and
// renames the temporary file over `path`, so the file is replaced whole or, when any step fails,
// left as it was (and the temporary file removed). Returns why it failed, or "" once replaced.
std::string replace_file(const std::filesystem::path& path, std::span<const uint8_t> bytes, FileWriter writer);

// Tells of a file that the player's data did not reach: `text`, which names the file, as a line
// on the debug output and in a box captioned "error".
void report_not_saved(const std::string& text);
