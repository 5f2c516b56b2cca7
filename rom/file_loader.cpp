#include "rom/file_loader.h"

#include <minizip/unzip.h>
#include <zlib.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <fstream>
#include <system_error>

#include "platform/debug_output.h"

namespace {

// unzLocateFile's mode for comparing names without regard to case.
constexpr int case_insensitive = 2;
// unzReadCurrentFile counts in unsigned ints; read in pieces well inside that.
constexpr std::size_t max_read_chunk = 0x40000000;

// Set files are named as in the set's list, perhaps with a folder part in either separator style;
// only the part after the last separator names the file.
std::string bare_name(std::string_view name) {
    const auto cut = name.find_last_of("\\/");
    return std::string(cut == std::string_view::npos ? name : name.substr(cut + 1));
}

char ascii_lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool equal_ignoring_case(std::string_view a, std::string_view b) {
    return std::ranges::equal(a, b, [](char x, char y) { return ascii_lower(x) == ascii_lower(y); });
}

// A file too large for the size an int reports is no file of any set.
int size_as_int(uintmax_t size) { return size <= INT_MAX ? static_cast<int>(size) : -1; }

}  // namespace

FileLoader& FileLoader::instance() {
    static FileLoader loader;
    return loader;
}

FileLoader::~FileLoader() { close_archive(); }

void FileLoader::close_archive() {
    if (!zip) return;
    // unzClose also closes an entry left open.
    unzClose(zip);
    zip = nullptr;
}

bool FileLoader::set_directory(std::string_view name) {
    close_archive();
    const std::string archive = std::string(name) + ".zip";
    zip = unzOpen(archive.c_str());
    if (zip) {
        directory = archive;
        return true;
    }
    directory = std::string(name) + "/";
    return false;
}

int FileLoader::file_size(std::string_view name) {
    const std::string file = bare_name(name);
    if (zip) {
        unz_file_info info;
        if (unzLocateFile(zip, file.c_str(), case_insensitive) != UNZ_OK) return -1;
        if (unzGetCurrentFileInfo(zip, &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK) return -1;
        return size_as_int(info.uncompressed_size);
    }
    const auto path = find_in_folder(file);
    if (!path) return -1;
    std::error_code error;
    const uintmax_t size = std::filesystem::file_size(*path, error);
    return error ? -1 : size_as_int(size);
}

int FileLoader::load_file(std::string_view name, std::span<uint8_t> buffer, uint32_t expected_crc) {
    const std::string file = bare_name(name);
    debug_output("loading file : " + file + "\n");
    std::size_t bytes_read = 0;
    const int failure = zip ? load_from_archive(file, buffer, bytes_read) : load_from_folder(file, buffer, bytes_read);
    std::fill(buffer.begin() + static_cast<std::ptrdiff_t>(bytes_read), buffer.end(), uint8_t{0});
    if (failure) return failure;

    int result = bytes_read == buffer.size() ? 0 : LOAD_SIZE_MISMATCH;
    const uint32_t crc = static_cast<uint32_t>(crc32_z(0, buffer.data(), bytes_read));
    char line[64];
    std::snprintf(line, sizeof line, "size : %d/%d crc: %X\n", static_cast<int>(bytes_read),
                  static_cast<int>(buffer.size()), crc);
    debug_output(line);
    if (crc != expected_crc) result |= LOAD_CRC_MISMATCH;
    return result;
}

int FileLoader::load_from_archive(std::string_view name, std::span<uint8_t> buffer, std::size_t& bytes_read) {
    const std::string entry(name);
    if (unzLocateFile(zip, entry.c_str(), case_insensitive) != UNZ_OK) return LOAD_NOT_FOUND;
    unz_file_info info;
    if (unzGetCurrentFileInfo(zip, &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK) return LOAD_UNZIP_ERROR;
    if (unzOpenCurrentFile(zip) != UNZ_OK) return LOAD_UNZIP_ERROR;

    bool damaged = false;
    while (bytes_read < buffer.size()) {
        const auto chunk = static_cast<unsigned>(std::min(buffer.size() - bytes_read, max_read_chunk));
        const int got = unzReadCurrentFile(zip, buffer.data() + bytes_read, chunk);
        if (got < 0) damaged = true;
        if (got <= 0) break;
        bytes_read += static_cast<std::size_t>(got);
    }
    // Closing checks the entry's CRC once it has been read to its end.
    if (unzCloseCurrentFile(zip) != UNZ_OK) damaged = true;
    // A stream that ends before the size its entry declares is as broken as one that fails.
    if (bytes_read < std::min<uintmax_t>(buffer.size(), info.uncompressed_size)) damaged = true;
    if (damaged) {
        // Whatever inflated before the damage is not the file; the caller gets none of it.
        bytes_read = 0;
        return LOAD_UNZIP_ERROR;
    }
    return 0;
}

int FileLoader::load_from_folder(std::string_view name, std::span<uint8_t> buffer, std::size_t& bytes_read) {
    const auto path = find_in_folder(name);
    if (!path) return LOAD_NOT_FOUND;
    std::ifstream in(*path, std::ios::binary);
    if (!in) return LOAD_NOT_FOUND;
    in.read(reinterpret_cast<char*>(buffer.data()), static_cast<std::streamsize>(buffer.size()));
    bytes_read = static_cast<std::size_t>(in.gcount());
    return 0;
}

std::optional<std::filesystem::path> FileLoader::find_in_folder(std::string_view name) const {
    const std::filesystem::path folder = directory.empty() ? std::filesystem::path(".") : std::filesystem::path(directory);
    std::error_code error;
    const std::filesystem::path exact = folder / std::string(name);
    if (std::filesystem::is_regular_file(exact, error)) return exact;

    // The set lists were written for a file system that ignores case. Of several matches the
    // smallest name wins, so the choice does not depend on the order the folder lists them.
    std::optional<std::filesystem::path> found;
    for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        const std::string leaf = it->path().filename().string();
        std::error_code not_regular;
        if (!equal_ignoring_case(leaf, name) || !it->is_regular_file(not_regular)) continue;
        if (!found || leaf < found->filename().string()) found = it->path();
    }
    return found;
}
