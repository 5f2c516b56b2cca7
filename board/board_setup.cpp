/*
 * Builds a board's memory in two steps: add_program_rom creates and fills the program ROM, then
 * complete_setup walks a constant table of devices. For each row of the board's family it makes
 * the device, hands it to the bus, gives it a buffer and base, and runs the row's initialiser if
 * there is one. The page table, the CPU's bus and the ready flag follow once the devices are in
 * place. Row order matters, because an initialiser can look up only devices added before it.
 */
#include "board/board_setup.h"

#include <span>

#include "board/eeprom_file.h"
#include "bus/io2_device.h"
#include "bus/io_device.h"
#include "bus/null_device.h"
#include "bus/palette_device.h"
#include "rom/load_rom.h"
#include "rom/program_rom.h"
#include "sound/sound_device.h"
#include "video/polygon_device.h"

namespace {

using DeviceFactory = std::unique_ptr<MemoryDevice> (*)(const char* name, const BoardFamily& family);
// Gives a device its initial contents once it has its buffer and base.
using DeviceInitialiser = void (*)(Board& board, MemoryDevice& device, const BoardFamily& family);

// Gives each device class the one signature the table needs; the family is ignored because the
// class is the same for all that have the row.
template <class Device>
std::unique_ptr<MemoryDevice> make(const char* name, const BoardFamily&) {
    return std::make_unique<Device>(name);
}

// The one factory that uses the family, since the class of the "sound" device differs between
// families.
std::unique_ptr<MemoryDevice> make_sound(const char* name, const BoardFamily& family) {
    return family.make_sound_device(name);
}

// The switches read as all released; after set-up the game cannot change them.
void set_dip_switches(Board&, MemoryDevice& device, const BoardFamily&) {
    device.write(device.base, 0xFF, 1);
    device.write(device.base + 1, 0xFF, 1);
    device.writable = 0;
}

// Straight into the buffer, since "io2" ignores writes: the switch bytes read as released.
void set_io2_switches(Board&, MemoryDevice& device, const BoardFamily&) {
    device.data[0] = 0xFF;
    device.data[1] = 0xFF;
}

void load_eeprom(Board& board, MemoryDevice& device, const BoardFamily& family) {
    // The loader fills the device's own buffer, so the row's size has to stay
    // EepromFile::image_size. A false result sets the flag.
    board.eeprom_unreadable = !EepromFile(family.eeprom_path).load(std::span(device.data.get(), device.size()));
}

void load_sound_roms(Board& board, MemoryDevice& device, const BoardFamily& family) {
    const SoundRomSet& roms = *family.sound_roms;
    board.sound_data_rom = std::make_unique<uint8_t[]>(sound_data_rom_size);
    load_rom(roms.data.crc, std::span(board.sound_data_rom.get(), sound_data_rom_size), roms.data.name, true);
    board.wave_rom = std::make_unique<uint8_t[]>(wave_rom_size);
    for (uint32_t i = 0; i < roms.waves.size(); ++i) {
        // The files lie end to end in list order: file 2 fills the bytes from 2 *
        // wave_rom_file_size up to 3 * wave_rom_file_size.
        const auto slot = std::span(board.wave_rom.get() + i * wave_rom_file_size, wave_rom_file_size);
        load_rom(roms.waves[i].crc, slot, roms.waves[i].name, false);
    }
    // The board made this device from the family's sound factory.
    auto& sound = static_cast<SoundDevice&>(device);
    // The device gets views only; the board keeps ownership, so these buffers must not be replaced
    // while the device is in use.
    sound.data_rom = std::span<const uint8_t>(board.sound_data_rom.get(), sound_data_rom_size);
    sound.wave_rom = std::span<const uint8_t>(board.wave_rom.get(), wave_rom_size);
    // Follows the two assignments, so the device resets with its ROMs already attached.
    sound.reset();
}

// The analog inputs at rest: steering centred, both pedals released.
void set_analog_inputs(Board&, MemoryDevice& device, const BoardFamily&) {
    // write takes a bus address, here 0x60004032, not an offset, so the base must be set before an
    // initialiser runs.
    device.write(device.base + 0x32, 2400, 2);
    device.write(device.base + 0x34, 884, 2);
    device.write(device.base + 0x36, 809, 2);
}

// The polygon device reads its siblings directly. Each was made under its name just before, with
// the class the row gives, so the casts hold.
void link_polygon_device(Board& board, MemoryDevice&, const BoardFamily&) {
    // Run from the "palette" row, the last of the four devices to be created; from an earlier row
    // a sibling would not be on the bus yet.
    auto& polygon = static_cast<PolygonDevice&>(*board.bus.find_device("polygon"));
    polygon.fog_table_device = board.bus.find_device("polygon_fog_table");
    polygon.register_device = board.bus.find_device("polygon_register");
    polygon.palette_device = static_cast<PaletteDevice*>(board.bus.find_device("palette"));
}

constexpr uint8_t all_families = MAP_RR1 | MAP_RRS1 | MAP_RV1;

struct DeviceRow {
    // Also the key for find_device, so it must be unique among the rows of one family.
    const char* name;
    DeviceFactory make;
    uint32_t base;
    uint32_t size;
    uint8_t families;
    DeviceInitialiser initialise = nullptr;
};

// Every device after "prog_rom", in creation order (the order of the bus's device table).
constexpr DeviceRow memory_map[] = {
    {"main_ram", &make<MemoryDevice>, 0x10000000, 0x20000, all_families},
    {"dev_18000000", &make<MemoryDevice>, 0x18000000, 0x20000, all_families},
    {"dev_20000000", &make<MemoryDevice>, 0x20000000, 0x10, MAP_RR1},
    {"dev_20010000", &make<NullDevice>, 0x20010000, 0x4000, all_families},
    {"dev_20020000", &make<MemoryDevice>, 0x20020000, 0x10, all_families},
    {"dev_40000000", &make<MemoryDevice>, 0x40000000, 0x20, all_families},
    {"dev_48000000", &make<MemoryDevice>, 0x48000000, 0x40, all_families},
    {"dip_switch", &make<MemoryDevice>, 0x50000000, 2, MAP_RR1 | MAP_RRS1, &set_dip_switches},
    {"dev_50000002", &make<MemoryDevice>, 0x50000002, 0xFFE, MAP_RR1 | MAP_RRS1},
    {"io2", &make<Io2Device>, 0x50000000, 0x1000, MAP_RV1, &set_io2_switches},
    {"EEPROM", &make<MemoryDevice>, 0x58000000, EepromFile::image_size, all_families, &load_eeprom},
    {"sound", &make_sound, 0x60005000, 0x7000, all_families, &load_sound_roms},
    {"io", &make<IoDevice>, 0x60004000, 0x1000, all_families, &set_analog_inputs},
    {"polygon", &make<PolygonDevice>, 0x70000000, 0x20000, all_families},
    {"LED", &make<MemoryDevice>, 0x90000000, 1, all_families},
    {"polygon_fog_table", &make<MemoryDevice>, 0x90010000, 0x8000, all_families},
    {"polygon_register", &make<MemoryDevice>, 0x90020000, 0x8000, all_families},
    {"palette", &make<PaletteDevice>, 0x90028000, 0x18000, all_families, &link_polygon_device},
    {"dev_90040000", &make<MemoryDevice>, 0x90040000, 0x20000, all_families},
    {"pcg", &make<MemoryDevice>, 0x90080000, 0x1E000, all_families},
    {"bg", &make<MemoryDevice>, 0x9009E000, 0x2000, all_families},
    {"bgreg", &make<MemoryDevice>, 0x900A0000, 0x10, all_families},
};

}  // namespace

void add_program_rom(Board& board, const std::array<RomFile, 4>& files, const std::function<void()>& install_hooks) {
    board.bus.add_device(std::make_unique<MemoryDevice>("prog_rom"));
    MemoryDevice& rom = *board.bus.find_device("prog_rom");
    rom.allocate(program_rom_size);
    rom.base = 0;
    load_program_rom_files(files, std::span<uint8_t, program_rom_size>(rom.data.get(), program_rom_size));
    // Runs with the ROM loaded and still writable; the write lock comes after it.
    install_hooks();
    rom.writable = 0;
}

void complete_setup(Board& board, const BoardFamily& family) {
    for (const DeviceRow& row : memory_map) {
        // With MAP_RV1 (4) the "dip_switch" row (1 | 2 = 3) gives 0 and is skipped, while "io2" is
        // made. Both start at 0x50000000, so their masks must not overlap.
        if (!(row.families & family.map)) continue;
        board.bus.add_device(row.make(row.name, family));
        // Ownership has moved to the bus, so the device is fetched back by name.
        MemoryDevice& device = *board.bus.find_device(row.name);
        device.allocate(row.size);
        device.base = row.base;
        if (row.initialise) row.initialise(board, device, family);
    }
    // Waits until every device, the program ROM included, has its final base and size.
    board.bus.build_page_table();
    board.cpu.bus = &board.bus;
    board.ready = 1;
    board.cpu.activate_and_reset();
}
