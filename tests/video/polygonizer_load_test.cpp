/*
 * Runs PolygonizerCore::load against synthetic ROM files and checks what it decodes and how it
 * fails. The fixture builds a point ROM image in memory, splits it into byte lanes and registers
 * those files with the CG and map files in one set. A test may damage the set before it is written
 * to a temporary folder or archive, selected and loaded, so changes made after the write have no
 * effect on that load. Results are read from the core, device calls from the recorder and warnings
 * from the captured messages.
 */
#include "bus/emulation_error.h"
#include "platform/gfx/recording_context.h"
#include "platform/gfx/recording_graphics_system.h"
#include "platform/message_box.h"
#include "rom/rom_sets.h"
#include "tests/rom/rom_test_folder.h"
#include "tests/support/graphics_rom/point_rom_image.h"
#include "video/display_context.h"
#include "video/graphics_rom_file.h"
#include "video/polygonizer_core.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace {

// Words per bank; the last 4 of each bank hold the files' CRC patches.
constexpr uint32_t bank_words = 0x400;
constexpr uint32_t table_size = 72;
const RomFile* const bank0 = rr1_point_roms;
const RomFile* const bank1 = rr1_point_roms + 3;

struct Message {
    std::string text;
    std::string caption;
};

// The rr1 graphics set with models 69 (in the first bank) and 70 (a mesh of the second bank).
class PolygonizerLoadTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(display.init(480, 640, nullptr, -1, false, 32, 32, 60));
        QuadFields quad;
        quad.texture_page = 0;
        quad.palette = 9;
        quad.corners = square_corners(0, 0, 16, 16);
        image.set_model(69, {image.add_mesh({quad_data(quad)})});
        // The address is given before its mesh exists: the resize below pads the image to
        // bank_words, so the next mesh added starts exactly there, at the first word of the second
        // bank.
        image.set_model(70, {bank_words});
        ASSERT_LT(image.words.size(), bank_words - 4);
        image.words.resize(bank_words);
        quad.texture_page = 1;
        image.add_mesh({quad_data(quad)});

        for (const RomFile* file = rr1_point_roms; file->name; ++file) {
            set.add_file(file->name, file->crc, bank_words, false);
        }
        put_bank(bank0, std::span(image.words).first(bank_words));
        put_bank(bank1, std::span(image.words).subspan(bank_words));
        for (const RomFile* file = rr1_cg_roms; file->name; ++file) {
            set.add_file(file->name, file->crc, synthetic_cg_rom_size, false);
        }
        set.add_file(rr1_graphics_rom_set.cg_map_low.name, rr1_graphics_rom_set.cg_map_low.crc,
                     synthetic_cg_map_low_size, false);
        set.add_file(rr1_graphics_rom_set.cg_map_high.name, rr1_graphics_rom_set.cg_map_high.crc,
                     synthetic_cg_map_high_size, false);
        previous_handler = set_message_box_handler([this](std::string_view text, std::string_view caption) {
            messages.push_back({std::string(text), std::string(caption)});
        });
    }

    // The handler installed by SetUp captures this fixture and must not outlast it.
    void TearDown() override { set_message_box_handler(std::move(previous_handler)); }

    // Spreads the words over the three files of a bank: lane 0 gets bits 0 to 7, lane 1 bits 8 to
    // 15, lane 2 bits 16 to 23. The word 0x123456 gives the bytes 0x56, 0x34 and 0x12. Words from
    // index 1020 on are dropped, and a shorter span leaves shorter contents.
    void put_bank(const RomFile* bank, std::span<const uint32_t> words) {
        for (int lane = 0; lane < 3; ++lane) {
            std::vector<uint8_t>& bytes = set.file(bank[lane].name).contents;
            // The 4 patch bytes stay free.
            bytes.clear();
            for (std::size_t i = 0; i + 4 < bank_words && i < words.size(); ++i) {
                bytes.push_back(static_cast<uint8_t>(words[i] >> (8 * lane)));
            }
        }
    }

    // Writes the set afresh before it loads, so changes made to it since the last call take
    // effect. The 256, 0 and 1 are page side, reduction and page count.
    bool load(const GraphicsRomSet& roms = rr1_graphics_rom_set) {
        set.write_folder(folder.path());
        select_set(folder, set);
        return core.load(&display, true, false, 256, 0, 1, roms, 0, true, false);
    }

    // The text of the error `load` throws, or "" when it throws none.
    std::string load_error() {
        try {
            load();
        } catch (const EmulationError& error) {
            return error.what();
        }
        return "";
    }

    RecordingDevice& recorder() { return system.last_context->recording_device(); }

    // Declaration order matters: the core is destroyed before the display and the system, on which
    // its textures and mesh were made.
    RecordingGraphicsSystem system;
    DisplayContext display{system};
    PolygonizerCore core;
    PointRomImage image{table_size};
    TemporaryFolder folder;
    SyntheticRomSet set{"roms/rr1"};
    std::vector<Message> messages;
    MessageBoxHandler previous_handler;
};

TEST_F(PolygonizerLoadTest, LoadReadsEveryBankAndDecodesTheModels) {
    ASSERT_TRUE(load());
    EXPECT_TRUE(core.loaded);
    EXPECT_TRUE(messages.empty());
    ASSERT_EQ(core.point_rom.size(), 2 * bank_words);
    for (uint32_t i = 0; i < bank_words - 4; ++i) ASSERT_EQ(core.point_rom[i], image.words[i]) << i;
    for (uint32_t i = bank_words; i < image.words.size(); ++i) ASSERT_EQ(core.point_rom[i], image.words[i]) << i;
    ASSERT_EQ(core.models.size(), table_size);
    ASSERT_EQ(core.models[69].batches.size(), 1u);
    EXPECT_EQ(core.models[69].batches[0].texture_page, 0);
    ASSERT_EQ(core.models[70].batches.size(), 1u);
    EXPECT_EQ(core.models[70].batches[0].texture_page, 1);
    // The CG maps are in before the models give the cells their palettes.
    ASSERT_EQ(core.textures.map_page_count(), 1);
    // This is row 1, column 1 of page 0, the page that model 69's quad names together with palette
    // 9.
    EXPECT_EQ(core.textures.cells[TextureStore::cells_per_side + 1].palette, 9);
    EXPECT_EQ(core.textures.cg_tiles.size(), 4u * 16 * TextureStore::tile_bytes);
    // Every batch is a range of the one mesh on the device.
    ASSERT_NE(core.model_mesh, nullptr);
    EXPECT_EQ(core.model_mesh->range_count(), 2u);
    EXPECT_EQ(core.models[69].batches[0].mesh_range, 0);
    EXPECT_EQ(core.models[70].batches[0].mesh_range, 1);
}

TEST_F(PolygonizerLoadTest, ASecondLoadOnlyRemakesThePageTexturesAndTheMesh) {
    ASSERT_TRUE(load());
    // With the files gone, an attempt to read a ROM again would fail. The core is then called
    // directly because the fixture's load would write them back.
    std::filesystem::remove_all(set.folder_path(folder.path()));
    recorder().clear_calls();
    // The two flags are swapped from the first load, which shows that an already loaded core still
    // takes them over.
    EXPECT_TRUE(core.load(&display, false, true, 256, 0, 1, rr1_graphics_rom_set, 0, true, false));
    EXPECT_EQ(recorder().calls_of<TextureCreate>().size(), 1u);
    EXPECT_EQ(recorder().calls_of<MeshCreate>().size(), 1u);
    EXPECT_FALSE(core.depth_bias);
    EXPECT_TRUE(core.texture_filtering);
    EXPECT_EQ(core.point_rom.size(), 2 * bank_words);
    EXPECT_EQ(core.models[70].batches.size(), 1u);
}

TEST_F(PolygonizerLoadTest, MissingPointRomsEndTheRunWithTheirName) {
    struct Case {
        const char* missing;
        const char* text;
    };
    for (const Case& c : {Case{"rr1pot-l0.bin", "rr1pot-l0.bin not found."},
                          Case{"rr1pot-m0.bin", "rr1pot-m0.binnot found."},
                          Case{"rr1pot-u1.bin", "rr1pot-u1.binnot found."}}) {
        for (SyntheticFile& file : set.files()) file.present = file.name != c.missing;
        // Files from the previous pass must go too: rr1pot-m0.bin was written in the first pass
        // and could still be found in the second.
        std::filesystem::remove_all(set.folder_path(folder.path()));
        EXPECT_EQ(load_error(), c.text) << c.missing;
        EXPECT_FALSE(core.loaded);
    }
}

TEST_F(PolygonizerLoadTest, ACrcMismatchOnlyWarns) {
    set.file("rr1pot-m0.bin").match_crc = false;
    ASSERT_TRUE(load());
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].text, "rr1pot-m0.bin : crc error.");
    EXPECT_EQ(messages[0].caption, "warning");
    EXPECT_EQ(core.models[69].batches.size(), 1u);
}

TEST_F(PolygonizerLoadTest, AnArchiveEntryThatCannotBeUnpackedEndsTheRun) {
    set.file("rr1pot-u0.bin").zip_fault = ZipEntryFault::corrupt_stream;
    // Only the archive is written; the fixture's load would also put plain files in the folder.
    set.write_zip(folder.path());
    select_set(folder, set);
    try {
        core.load(&display, true, false, 256, 0, 1, rr1_graphics_rom_set, 0, true, false);
        ADD_FAILURE() << "no error";
    } catch (const EmulationError& error) {
        EXPECT_STREQ(error.what(), "rr1pot-u0.bin : unzip error.");
    }
}

// A tiny archive whose entry claims about 2 GB: the loader sizes its buffer by the most the board
// can use of that file, and the entry's stream, which ends long before that, is an unzip error.
TEST_F(PolygonizerLoadTest, AnArchiveEntryThatClaimsGigabytesFailsWithinTheFilesBound) {
    struct Case {
        const char* name;
        std::size_t bound;
    };
    // The bounds are in bytes: the low map file takes 2 bytes a cell and the high one half a byte,
    // that is 4 bits.
    const Case cases[] = {
        {"rr1pot-l0.bin", PolygonizerCore::max_bank_words},
        {"rr1cg1.bin", TextureStore::max_cg_rom_bytes},
        {"rr1ccrl.bin", TextureStore::max_map_pages * 2 * TextureStore::cells_per_page},
        {"rr1ccrh.bin", TextureStore::max_map_pages * TextureStore::cells_per_page / 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (SyntheticFile& file : set.files()) {
            file.zip_fault = file.name == c.name ? ZipEntryFault::lying_size : ZipEntryFault::none;
        }
        set.write_zip(folder.path());
        select_set(folder, set);
        // Makes sure the false size gets as far as the loader, as the limit checked next would
        // otherwise prove nothing.
        ASSERT_EQ(FileLoader::instance().file_size(c.name), static_cast<int>(lying_entry_size));
        EXPECT_EQ(graphics_rom_size(c.name, c.bound), c.bound);
        EXPECT_LE(c.bound, std::size_t{16} << 20);
        try {
            core.load(&display, true, false, 256, 0, 1, rr1_graphics_rom_set, 0, true, false);
            ADD_FAILURE() << "no error";
        } catch (const EmulationError& error) {
            EXPECT_EQ(error.what(), std::string(c.name) + " : unzip error.");
        }
        EXPECT_FALSE(core.loaded);
    }
}

TEST_F(PolygonizerLoadTest, APaletteFileThatCannotBeReadFailsTheLoad) {
    GraphicsRomSet with_palette = rr1_graphics_rom_set;
    // No file of this name is in the set. This failure is a false result and not an
    // EmulationError, and it leaves no models behind.
    with_palette.palette_file = "rr1.pal";
    EXPECT_FALSE(load(with_palette));
    EXPECT_FALSE(core.loaded);
    EXPECT_TRUE(core.models.empty());
}

TEST_F(PolygonizerLoadTest, PageTexturesThatCannotBeMadeFailTheLoadBeforeAnyRomIsRead) {
    recorder().refuse_textures();
    // Without any files a ROM read would throw, so the plain false below shows that the textures
    // are tried first.
    for (SyntheticFile& file : set.files()) file.present = false;
    EXPECT_FALSE(load());
    EXPECT_TRUE(core.point_rom.empty());
}

TEST_F(PolygonizerLoadTest, AnotherAttemptAfterAFailedOneKeepsOnlyItsOwnBanks) {
    // This is a file of the second bank, so the first bank may already be in memory when the load
    // stops. Words left over from that attempt would push the size below past 2 x 0x400 = 2048.
    set.file("rr1pot-l1.bin").present = false;
    EXPECT_EQ(load_error(), "rr1pot-l1.bin not found.");
    set.file("rr1pot-l1.bin").present = true;
    ASSERT_TRUE(load());
    EXPECT_EQ(core.point_rom.size(), 2 * bank_words);
    EXPECT_EQ(core.models[70].batches.size(), 1u);
}

}  // namespace
