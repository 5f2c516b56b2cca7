#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>

// Result bits of `FileLoader::load_file`; 0 is success.
inline constexpr int LOAD_NOT_FOUND = 1;
inline constexpr int LOAD_SIZE_MISMATCH = 2;
inline constexpr int LOAD_CRC_MISMATCH = 4;
inline constexpr int LOAD_UNZIP_ERROR = 8;

// The program's one source of ROM files: the selected set's zip archive, or its folder when there
// is no archive. Files are named without a folder part and found whatever their case.
class FileLoader {
public:
    static FileLoader& instance();

    FileLoader(const FileLoader&) = delete;
    FileLoader& operator=(const FileLoader&) = delete;
    ~FileLoader();

    // `name` is the set's path without extension, e.g. "roms/rv1". True when "<name>.zip" opened.
    bool set_directory(std::string_view name);
    // -1 when the file cannot be found.
    int file_size(std::string_view name);
    // Reads at most `buffer.size()` bytes; whatever a short file leaves unread is zeroed.
    int load_file(std::string_view name, std::span<uint8_t> buffer, uint32_t expected_crc);

private:
    FileLoader() = default;
    void close_archive();
    int load_from_archive(std::string_view name, std::span<uint8_t> buffer, std::size_t& bytes_read);
    int load_from_folder(std::string_view name, std::span<uint8_t> buffer, std::size_t& bytes_read);
    std::optional<std::filesystem::path> find_in_folder(std::string_view name) const;

    // Folder name + "/" in folder mode, archive name in archive mode.
    std::string directory;
    // minizip's unzFile (itself an untyped pointer); null in folder mode.
    void* zip = nullptr;
};
