/*
 * Checks what a freshly built board consists of, against tables of expected values. `memory_map`
 * lists the devices of all the boards and marks the families that have them, while `board_facts`
 * holds what differs from board to board. GameBoardMapTest compares devices, hooks and CPU reset
 * state for sets read from a folder and from a zip. GameBoardMemoryTest builds from a folder and
 * goes through the bus: write protection, initial contents, bus errors and the sound ROMs.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "bus/emulation_error.h"
#include "bus/palette_device.h"
#include "cpu/cpu_state.h"
#include "sound/rr1_sound_device.h"
#include "sound/rrs1_sound_device.h"
#include "sound/rv1_sound_device.h"
#include "tests/board/game_board_fixture.h"
#include "video/polygon_device.h"

namespace {

// One bit per family, so a device's entry can name several: RR1 | RRS1 is 3, which shares no bit
// with RV1 (4).
enum Family : uint8_t { RR1 = 1, RRS1 = 2, RV1 = 4, ALL = 7 };

struct DeviceEntry {
    const char* name;
    uint32_t base;
    uint32_t size;
    uint8_t families;
};

// The boards' memory map in creation order.
constexpr DeviceEntry memory_map[] = {
    {"prog_rom", 0x00000000, 0x200000, ALL},
    {"main_ram", 0x10000000, 0x20000, ALL},
    {"dev_18000000", 0x18000000, 0x20000, ALL},
    {"dev_20000000", 0x20000000, 0x10, RR1},
    {"dev_20010000", 0x20010000, 0x4000, ALL},
    {"dev_20020000", 0x20020000, 0x10, ALL},
    {"dev_40000000", 0x40000000, 0x20, ALL},
    {"dev_48000000", 0x48000000, 0x40, ALL},
    {"dip_switch", 0x50000000, 2, RR1 | RRS1},
    {"dev_50000002", 0x50000002, 0xFFE, RR1 | RRS1},
    {"io2", 0x50000000, 0x1000, RV1},
    {"EEPROM", 0x58000000, 0x2000, ALL},
    {"sound", 0x60005000, 0x7000, ALL},
    {"io", 0x60004000, 0x1000, ALL},
    {"polygon", 0x70000000, 0x20000, ALL},
    {"LED", 0x90000000, 1, ALL},
    {"polygon_fog_table", 0x90010000, 0x8000, ALL},
    {"polygon_register", 0x90020000, 0x8000, ALL},
    {"palette", 0x90028000, 0x18000, ALL},
    {"dev_90040000", 0x90040000, 0x20000, ALL},
    {"pcg", 0x90080000, 0x1E000, ALL},
    {"bg", 0x9009E000, 0x2000, ALL},
    {"bgreg", 0x900A0000, 0x10, ALL},
};

// The values a board must show after its build; `interrupt_hooks` is in the order in which the
// CPU's hook list holds them.
struct BoardFacts {
    const GameBoardKind* kind;
    Family family;
    std::array<uint32_t, 5> interrupt_hooks;
    uint32_t end_slice_hook;
    const GraphicsRomSet* graphics;
    int texture_page_size;
    int texture_page_count;
};

const BoardFacts board_facts[] = {
    {&rr1_board, RR1, {0x18C16, 0x18C3E, 0x1FA64, 0x1FAF2, 0x9D2E}, 0x558, &rr1_graphics_rom_set, 2048, 14},
    {&rrs1a_board, RRS1, {0xCBA0, 0x20168, 0x29CBC, 0x2A66A, 0x2A6F8}, 0x568, &rrs1_graphics_rom_set, 2048, 14},
    {&rrs1b_board, RRS1, {0xCDC6, 0x20414, 0x29FB0, 0x2A95E, 0x2A9EC}, 0x568, &rrs1_graphics_rom_set, 2048, 14},
    {&rv1a_board, RV1, {0x40EE, 0x624C, 0x62DA, 0x9DBE, 0x2B8E8}, 0x55A, &rv1_graphics_rom_set, 4096, 16},
    {&rv1b_board, RV1, {0x40EE, 0x642E, 0x64BC, 0x9F9E, 0x2BD38}, 0x55A, &rv1_graphics_rom_set, 4096, 16},
    {&rv2_board, RV1, {0x40EE, 0x642E, 0x64BC, 0x9F9E, 0x2B05C}, 0x55A, &rv1_graphics_rom_set, 4096, 16},
};

struct BuildCase {
    const BoardFacts* facts;
    bool zip;
};

std::string build_case_name(const ::testing::TestParamInfo<BuildCase>& info) {
    return std::string(info.param.facts->kind->title) + (info.param.zip ? "FromZip" : "FromFolder");
}

// Two cases for each of the six boards, twelve in all. They keep pointers into `board_facts`,
// which lives as long as the program.
std::vector<BuildCase> build_cases() {
    std::vector<BuildCase> cases;
    for (const BoardFacts& facts : board_facts) {
        cases.push_back({&facts, false});
        cases.push_back({&facts, true});
    }
    return cases;
}

class GameBoardMapTest : public ::testing::TestWithParam<BuildCase>, protected GameBoardFixture {
protected:
    const BoardFacts& facts() const { return *GetParam().facts; }
    std::unique_ptr<Board> build_board() const { return build(*facts().kind, GetParam().zip); }
};

TEST_P(GameBoardMapTest, BuildsTheFamilysDevicesHooksAndResetsTheCpu) {
    const auto board = build_board();
    ASSERT_EQ(board->ready, 1);

    std::size_t slot = 0;
    for (const DeviceEntry& entry : memory_map) {
        // `slot` moves on only for devices the family has, so a missing, extra or misplaced device
        // shows up as a mismatch from that slot on. Of the 23 entries, RR1 boards have 22, RRS1
        // boards 21 and RV1 boards 20.
        if (!(entry.families & facts().family)) continue;
        SCOPED_TRACE(entry.name);
        const MemoryDevice* device = board->bus.devices[slot++].get();
        ASSERT_NE(device, nullptr);
        EXPECT_STREQ(device->name(), entry.name);
        EXPECT_EQ(device->base_address(), entry.base);
        EXPECT_EQ(device->size(), entry.size);
    }
    // The slots after the family's last device must be empty; code that walks the devices can then
    // stop at the first null.
    for (; slot < board->bus.devices.size(); ++slot) EXPECT_EQ(board->bus.devices[slot], nullptr) << slot;

    const std::vector<HookRecord>& hooks = board->cpu.hooks();
    ASSERT_EQ(hooks.size(), 7u);
    for (std::size_t i = 0; i < hooks.size(); ++i) {
        SCOPED_TRACE(i);
        // The hooks come in a fixed order: five that raise the interrupt, one that ends the slice,
        // then the frame hook. The last watches 0x70000007, the final byte of the long at
        // 0x70000004, which a 16-bit write at 0x70000004 does not reach.
        const uint32_t address = i < 5 ? facts().interrupt_hooks[i] : i == 5 ? facts().end_slice_hook : 0x70000007;
        EXPECT_EQ(hooks[i].first, address);
        EXPECT_EQ(hooks[i].last, address);
        EXPECT_EQ(hooks[i].access, i < 6 ? 7u : 2u);
        EXPECT_EQ(hooks[i].permanent, 1u);
        EXPECT_EQ(hooks[i].kind, i < 5 ? HOOK_RAISE_INTERRUPT : i == 5 ? HOOK_END_SLICE : HOOK_FRAME_DONE);
    }

    const MemoryDevice& rom = *board->bus.find_device("prog_rom");
    // The ROM device is 0x200000 bytes long, so only the part the test program fills is compared.
    EXPECT_TRUE(std::ranges::equal(std::span(rom.data.get(), board_program().size()), board_program()));
    // Reset from the program's vectors: 68020, supervisor, interrupts masked.
    EXPECT_EQ(active_cpu_context, &board->cpu);
    EXPECT_EQ(board->cpu.bus, &board->bus);
    // The CPU state is a global that does not belong to the board, so these values also show that
    // building the board reset it.
    EXPECT_EQ(cpu_state.pc, program_label("start"));
    EXPECT_EQ(cpu_state.a(7), 0x10020000u);
    EXPECT_EQ(cpu_state.cpu_model, 8u);
    EXPECT_EQ(cpu_state.interrupt_mask, 0x700u);

    EXPECT_EQ(board->graphics_rom_set(), facts().graphics);
    EXPECT_EQ(board->texture_page_size(), facts().texture_page_size);
    EXPECT_EQ(board->texture_page_count(), facts().texture_page_count);
}

INSTANTIATE_TEST_SUITE_P(EveryBoard, GameBoardMapTest, ::testing::ValuesIn(build_cases()), build_case_name);

class GameBoardMemoryTest : public ::testing::TestWithParam<const BoardFacts*>, protected GameBoardFixture {
protected:
    GameBoardMemoryTest() : board(build(*GetParam()->kind)) {}
    bool has_dip_switch() const { return GetParam()->family != RV1; }

    std::unique_ptr<Board> board;
};

// Passes only if `access` throws an EmulationError with exactly this text. Another exception type
// is not caught here and fails the test through GoogleTest. ADD_FAILURE records the failure
// without leaving the caller, so a loop over addresses goes on to the next one.
void expect_bus_error(const std::function<void()>& access) {
    try {
        access();
        ADD_FAILURE() << "no bus error";
    } catch (const EmulationError& error) {
        EXPECT_STREQ(error.what(), "Bus Error Exception");
    }
}

TEST_P(GameBoardMemoryTest, OnlyTheRomsAndTheDipSwitchAreReadOnly) {
    for (const auto& device : board->bus.devices) {
        // Devices fill the slots from the front, so the first null ends the list.
        if (!device) break;
        const std::string name = device->name();
        EXPECT_EQ(device->writable, name == "prog_rom" || name == "dip_switch" ? 0 : 1) << name;
    }
    MemoryBus& bus = board->bus;
    const uint32_t rom_long = bus.read(0x1000, 4);
    // The complement differs from the stored long in every bit, so a write that changed even one
    // byte would show in the next read.
    bus.write(0x1000, ~rom_long, 4);
    EXPECT_EQ(bus.read(0x1000, 4), rom_long);

    // The game's own stores change neither.
    cpu_state.pc = program_label("store_a0");
    cpu_state.a(0) = 0x1000;
    cpu_state.d(0) = ~rom_long;
    // Runs just the one store of D0 to the address in A0; this takes the CPU's own write path
    // instead of the direct bus call above.
    board->run(0);
    EXPECT_EQ(bus.read(0x1000, 4), rom_long);
    if (has_dip_switch()) {
        EXPECT_EQ(bus.read(0x50000000, 2), 0xFFFFu);
        cpu_state.pc = program_label("store_a0");
        cpu_state.a(0) = 0x50000000;
        cpu_state.d(0) = 0;
        board->run(0);
        EXPECT_EQ(bus.read(0x50000000, 2), 0xFFFFu);
        // The bytes right after the two switch bytes belong to another device, "dev_50000002",
        // which keeps what is written.
        bus.write(0x50000002, 0x1234, 2);
        EXPECT_EQ(bus.read(0x50000002, 2), 0x1234u);
    } else {
        // "io2" answers only at its switch bytes and serial ports.
        EXPECT_EQ(bus.read(0x50000000, 2), 0xFFFFu);
        EXPECT_EQ(bus.read(0x50000002, 2), 0u);
    }
}

TEST_P(GameBoardMemoryTest, DevicesStartWithTheirInitialContents) {
    MemoryBus& bus = board->bus;
    EXPECT_EQ(bus.read(0x60004032, 2), 2400u);
    EXPECT_EQ(bus.read(0x60004034, 2), 884u);
    EXPECT_EQ(bus.read(0x60004036, 2), 809u);
    for (const char* name : {"main_ram", "EEPROM", "sound", "polygon", "palette", "bg"}) {
        const MemoryDevice& device = *bus.find_device(name);
        const auto bytes = std::span(device.data.get(), device.size());
        EXPECT_TRUE(std::ranges::all_of(bytes, [](uint8_t b) { return b == 0; })) << name;
    }
    // This device has no storage behind it and still answers reads with zero, so code that uses
    // `data` directly must allow for null.
    EXPECT_EQ(bus.find_device("dev_20010000")->data, nullptr);
    EXPECT_EQ(bus.read(0x20010000, 4), 0u);

    const auto& polygon = static_cast<const PolygonDevice&>(*bus.find_device("polygon"));
    // "polygon" comes before these three in creation order, so its pointers can be set only once
    // the later devices exist.
    EXPECT_EQ(polygon.register_device, bus.find_device("polygon_register"));
    EXPECT_EQ(polygon.fog_table_device, bus.find_device("polygon_fog_table"));
    EXPECT_EQ(polygon.palette_device, bus.find_device("palette"));
}

TEST_P(GameBoardMemoryTest, AddressesNoDeviceClaimsAreBusErrors) {
    MemoryBus& bus = board->bus;
    // Between devices, past the end of the only device of a page, and the rr1-only device.
    const uint32_t unclaimed[] = {0x90018000, 0x90060000, 0x9007FFFF, 0x10020000, 0x58002000,
                                  GetParam()->family == RR1 ? 0x20000010u : 0x20000000u};
    // Most of these lie on an edge of the map: "polygon_fog_table" ends at 0x90018000,
    // "dev_90040000" at 0x90060000, "main_ram" at 0x10020000 and "EEPROM" at 0x58002000, while
    // 0x9007FFFF is the last byte before "pcg". The RR1 boards have 16 bytes at 0x20000000, so for
    // them the first address past those is tried.
    for (const uint32_t address : unclaimed) {
        SCOPED_TRACE(address);
        expect_bus_error([&] { bus.read(address, 1); });
        expect_bus_error([&] { bus.write(address, 0, 1); });
    }
    // The game's access passes through `run` unchanged.
    cpu_state.pc = program_label("read_a0");
    cpu_state.a(0) = 0x90018000;
    expect_bus_error([&] { board->run(0); });
}

TEST_P(GameBoardMemoryTest, TheSoundRomsAreLoadedInOrderAndLentToTheFamilysSoundDevice) {
    // A second set made the same way as the one the board was built from; the comparison relies on
    // both getting identical contents.
    const SyntheticRomSet set = rom_set(*GetParam()->kind);
    const SoundRomSet& sound_roms = *GetParam()->kind->roms->sound;
    EXPECT_TRUE(std::ranges::equal(std::span(board->sound_data_rom.get(), sound_data_rom_size),
                                   set.bytes(set.file(sound_roms.data.name))));
    // Wave file k fills 1 MB slot k: the files named 0, 2, 1, 3 in that order.
    for (uint32_t k = 0; k < 4; ++k) {
        SCOPED_TRACE(sound_roms.waves[k].name);
        // Slot k starts at k * wave_rom_file_size, so slot 2 begins 2 MB in and must hold
        // `waves[2]`, the file named 1. A load in order of the file names would swap slots 1 and
        // 2.
        EXPECT_TRUE(std::ranges::equal(std::span(board->wave_rom.get() + k * wave_rom_file_size, wave_rom_file_size),
                                       set.bytes(set.file(sound_roms.waves[k].name))));
    }

    MemoryDevice* device = board->bus.find_device("sound");
    // A dynamic_cast yields null for the wrong class, so this checks the device's real type, which
    // its name alone does not tell.
    const bool right_variant = GetParam()->family == RR1    ? dynamic_cast<Rr1SoundDevice*>(device) != nullptr
                               : GetParam()->family == RRS1 ? dynamic_cast<Rrs1SoundDevice*>(device) != nullptr
                                                            : dynamic_cast<Rv1SoundDevice*>(device) != nullptr;
    EXPECT_TRUE(right_variant);
    const auto& sound = static_cast<const SoundDevice&>(*device);
    // Equal addresses, not just equal bytes: the device looks into the board's own buffers, which
    // must therefore stay allocated and in place while it is in use.
    EXPECT_EQ(sound.data_rom.data(), board->sound_data_rom.get());
    EXPECT_EQ(sound.data_rom.size(), sound_data_rom_size);
    EXPECT_EQ(sound.wave_rom.data(), board->wave_rom.get());
    EXPECT_EQ(sound.wave_rom.size(), wave_rom_size);
    // Reset after the ROMs were lent: the voices play from the board's wave ROM.
    EXPECT_EQ(sound.mixer.voices[0].sample_base.data(), board->wave_rom.get());
}

std::string facts_name(const ::testing::TestParamInfo<const BoardFacts*>& info) { return info.param->kind->title; }

INSTANTIATE_TEST_SUITE_P(EveryBoard, GameBoardMemoryTest,
                         ::testing::Values(&board_facts[0], &board_facts[1], &board_facts[2], &board_facts[3],
                                           &board_facts[4], &board_facts[5]),
                         facts_name);

}  // namespace
