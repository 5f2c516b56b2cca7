#include "board/board_steps.h"

#include <span>

#include "board/eeprom_file.h"
#include "platform/debug_output.h"
#include "sound/sound_device.h"
#include "video/polygon_device.h"

namespace {

// 256/63 in single precision: an io word of 63 is a master volume of 256.
constexpr float volume_scale = 4.0634923f;
constexpr uint32_t left_volume_offset = 0x24;
constexpr uint32_t right_volume_offset = 0x22;
constexpr uint32_t display_list_heads[] = {0x10400, 0x18400};

// The words lie inside the 0x1000 bytes the set-up gave "io"; read from the buffer, since a read
// through the device would also touch its status word.
int io_word(const MemoryDevice& io, uint32_t offset) { return io.data[offset] << 8 | io.data[offset + 1]; }

}  // namespace

void update_sound_volume(MemoryBus& bus) {
    const MemoryDevice* io = bus.find_device("io");
    MemoryDevice* sound = bus.find_device("sound");
    if (!io || !sound) return;
    // The board made "sound" with its family's sound device class.
    VoiceMixer& mixer = static_cast<SoundDevice*>(sound)->mixer;
    mixer.volume_left = static_cast<int>(static_cast<float>(io_word(*io, left_volume_offset)) * volume_scale);
    mixer.volume_right = static_cast<int>(static_cast<float>(io_word(*io, right_volume_offset)) * volume_scale);
}

void end_board_frame(MemoryBus& bus) {
    // The board made "polygon" as a polygon device.
    auto& polygon = static_cast<PolygonDevice&>(*bus.find_device("polygon"));
    polygon.render_request = 0;
    // A list of one end marker; both heads lie inside the 0x20000 bytes of polygon RAM.
    for (const uint32_t head : display_list_heads) {
        if (!polygon.writable) continue;
        polygon.clean = 0;
        polygon.data[head] = 0x00;
        polygon.data[head + 1] = 0x00;
        polygon.data[head + 2] = 0xFF;
        polygon.data[head + 3] = 0xFF;
    }
}

void save_board_eeprom(const Board& board, const char* path) noexcept {
    if (!board.ready) return;
    try {
        const EepromFile file(path);
        if (board.eeprom_unreadable) {
            file.report_not_saved("it could not be read when the board was built, so it is kept as it was");
            return;
        }
        const MemoryDevice* eeprom = board.bus.find_device("EEPROM");
        if (eeprom) file.save(std::span<const uint8_t>(eeprom->data.get(), eeprom->size()));
    } catch (...) {
        // Pieces without allocating, so the report itself cannot throw.
        debug_output("cannot save the EEPROM to ");
        debug_output(path);
        debug_output("\n");
    }
}
