/*
 * Writes zip entries whose compressed data, CRC or size can be wrong on purpose. add deflates the
 * bytes itself, applies the fault to the result and passes it to minizip in raw mode, which stores
 * the stream unchanged along with the size and CRC it is told. The archive gets its central
 * directory when the writer is destroyed, so it can be read only after that.
 */
#include "tests/support/romset/zip_archive_writer.h"

#include <minizip/zip.h>
#include <zlib.h>

#include <stdexcept>
#include <vector>

namespace {

std::vector<uint8_t> raw_deflate(std::span<const uint8_t> bytes) {
    z_stream stream{};
    // Negative window bits: a bare deflate stream, as zip entries hold it.
    if (deflateInit2(&stream, Z_BEST_SPEED, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK) {
        throw std::runtime_error("deflateInit2 failed");
    }
    // With room for the worst case, a single deflate call with Z_FINISH can complete the stream.
    std::vector<uint8_t> out(deflateBound(&stream, static_cast<uLong>(bytes.size())));
    stream.next_in = const_cast<Bytef*>(bytes.data());
    stream.avail_in = static_cast<uInt>(bytes.size());
    stream.next_out = out.data();
    stream.avail_out = static_cast<uInt>(out.size());
    const int result = deflate(&stream, Z_FINISH);
    out.resize(stream.total_out);
    // Released before the result is checked, so a failure does not leak zlib's state.
    deflateEnd(&stream);
    if (result != Z_STREAM_END) throw std::runtime_error("deflate failed");
    return out;
}

// The first byte of a final block whose type field holds the reserved value 3.
constexpr uint8_t reserved_block_header = 0x07;

}  // namespace

ZipArchiveWriter::ZipArchiveWriter(const std::filesystem::path& archive)
    : zip(zipOpen(archive.string().c_str(), APPEND_STATUS_CREATE)) {
    if (!zip) throw std::runtime_error("cannot create " + archive.string());
}

ZipArchiveWriter::~ZipArchiveWriter() { zipClose(zip, nullptr); }

void ZipArchiveWriter::add(const std::string& name, std::span<const uint8_t> bytes, ZipEntryFault fault) {
    std::vector<uint8_t> stream =
        raw_deflate(fault == ZipEntryFault::short_stream ? bytes.first(bytes.size() / 2) : bytes);
    // Taken over the full data even for short_stream, where the stored stream yields only half of
    // it.
    uLong crc = crc32_z(0, bytes.data(), bytes.size());
    switch (fault) {
        case ZipEntryFault::none: break;
        case ZipEntryFault::bad_crc: crc ^= 1; break;
        // Even empty input deflates to at least one block, so there is a first byte to replace.
        case ZipEntryFault::corrupt_stream: stream.front() = reserved_block_header; break;
        case ZipEntryFault::truncated_stream: stream.resize(stream.size() / 2); break;
        case ZipEntryFault::short_stream: break;
        case ZipEntryFault::lying_size: break;
    }
    const uLong declared_size = fault == ZipEntryFault::lying_size ? lying_entry_size : bytes.size();
    const zip_fileinfo info{};
    // The final 1 selects raw mode, which is why the size and CRC have to be given on closing. The
    // chain stops at the first call that fails.
    if (zipOpenNewFileInZip2(zip, name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED, Z_BEST_SPEED, 1) !=
            ZIP_OK ||
        zipWriteInFileInZip(zip, stream.data(), static_cast<unsigned>(stream.size())) != ZIP_OK ||
        zipCloseFileInZipRaw(zip, declared_size, crc) != ZIP_OK) {
        throw std::runtime_error("cannot write zip entry " + name);
    }
}
