/*
 * Checks the frame rate text that draw_fps() puts into a board's "bg" layer as five 16-bit cells,
 * two digits followed by "FPS". One table gives the exact cells for each board family, and another
 * gives the cells that may change for positions inside, across and outside the layer. The layer is
 * cleared before each case and read back through the bus, so the cells of one case cannot pass for
 * those of the next. The last test draws on boards that were never set up.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <climits>
#include <cstdint>
#include <string>
#include <vector>

#include "tests/board/game_board_fixture.h"

namespace {

// The values index full_cells, so the order here must stay that of its rows.
enum FpsFamily : uint8_t { RR1, RRS1, RV1 };

struct FpsBoard {
    const GameBoardKind* kind;
    FpsFamily family;
};

const FpsBoard fps_boards[] = {
    {&rr1_board, RR1},  {&rrs1a_board, RRS1}, {&rrs1b_board, RRS1},
    {&rv1a_board, RV1}, {&rv1b_board, RV1},   {&rv2_board, RV1},
};

std::string fps_board_name(const ::testing::TestParamInfo<const FpsBoard*>& info) { return info.param->kind->title; }

using Cells = std::array<uint16_t, 5>;

// The top hex digit of a cell follows the rate, the rest the character. On RR1, 30 gives 0xD033
// 0xD030 and 29 gives 0xF032 0xF039, so the colour changes at 30. RRS1 changes again at 60: 59
// starts with 0xF065 and 60 with 0xE066. A one-digit rate keeps its zero, as 7 does on RV1 with
// 0xD070 0xD077.
struct FpsCase {
    FpsFamily family;
    int fps;
    Cells cells;
};

// Figures past 99 are held at 99, and below 0 at 0.
constexpr FpsCase fps_cases[] = {
    {RR1, 150, {0xD039, 0xD039, 0xD046, 0xD050, 0xD053}}, {RR1, 60, {0xD036, 0xD030, 0xD046, 0xD050, 0xD053}},
    {RR1, 30, {0xD033, 0xD030, 0xD046, 0xD050, 0xD053}},  {RR1, 29, {0xF032, 0xF039, 0xF046, 0xF050, 0xF053}},
    {RR1, -5, {0xF030, 0xF030, 0xF046, 0xF050, 0xF053}},  {RV1, 150, {0xE079, 0xE079, 0xE086, 0xE090, 0xE093}},
    {RV1, 30, {0xE073, 0xE070, 0xE086, 0xE090, 0xE093}},  {RV1, 29, {0xD072, 0xD079, 0xD086, 0xD090, 0xD093}},
    {RV1, 7, {0xD070, 0xD077, 0xD086, 0xD090, 0xD093}},   {RV1, INT_MIN, {0xD070, 0xD070, 0xD086, 0xD090, 0xD093}},
    {RRS1, 5, {0xD060, 0xD065, 0xD076, 0xD080, 0xD083}},  {RRS1, 29, {0xD062, 0xD069, 0xD076, 0xD080, 0xD083}},
    {RRS1, 30, {0xF063, 0xF060, 0xF076, 0xF080, 0xF083}}, {RRS1, 59, {0xF065, 0xF069, 0xF076, 0xF080, 0xF083}},
    {RRS1, 60, {0xE066, 0xE060, 0xE076, 0xE080, 0xE083}}, {RRS1, INT_MAX, {0xE069, 0xE069, 0xE076, 0xE080, 0xE083}},
};

// "99FPS" per family, for the placement cases.
constexpr Cells full_cells[] = {
    {0xD039, 0xD039, 0xD046, 0xD050, 0xD053},
    {0xE069, 0xE069, 0xE076, 0xE080, 0xE083},
    {0xE079, 0xE079, 0xE086, 0xE090, 0xE093},
};

constexpr uint32_t bg_base = 0x9009E000;
// 4096 cells of two bytes, which is 64 columns by 64 rows.
constexpr int bg_cells = 0x2000 / 2;

// A position becomes the cell column + 64 * row, so column 62 runs on into the next row and (62,
// 63) is cell 4094, with room for two characters.
struct PlacementCase {
    const char* name;
    int column;
    int row;
    // The cells that change, and the first character they show.
    int first_cell;
    // Not 0 when the start of the text is cut off: from column -2 the two digits fall before cell
    // 0, and cells 0 to 2 show characters 2 to 4, "FPS".
    int first_char;
    int count;
};

// Cells outside the layer are dropped.
constexpr PlacementCase placement_cases[] = {
    {"status line", 34, 29, 34 + 64 * 29, 0, 5},
    {"top left", 0, 0, 0, 0, 5},
    {"on into the next row", 62, 0, 62, 0, 5},
    {"last two cells", 62, 63, bg_cells - 2, 0, 2},
    {"before the first cell", -2, 0, 0, 2, 3},
    {"below the last row", 0, 64, 0, 0, 0},
    // 2^25 rows of 64 cells of 2 bytes are 2^32 bytes on: the address alone would wrap back to cell 10.
    {"a row that wraps the address", 10, 1 << 25, 0, 0, 0},
    {"far right and down", INT_MAX, INT_MAX, 0, 0, 0},
    {"far left and up", INT_MIN, INT_MIN, 0, 0, 0},
};

// The fixture is a base class, so its working folder exists before the board is built and outlasts
// it; the board still saves its EEPROM there when it is destroyed.
class FpsTextTest : public ::testing::TestWithParam<const FpsBoard*>, protected GameBoardFixture {
protected:
    FpsTextTest() : board(build(*GetParam()->kind)), bg(*board->bus.find_device("bg")) {}

    uint16_t cell(int index) const {
        return static_cast<uint16_t>(board->bus.read(bg_base + 2 * static_cast<uint32_t>(index), 2));
    }
    // Clears the bytes directly, past the device's write, and sets the clean flag by hand, so a
    // flag of 0 afterwards can only come from the drawing.
    void clear_layer() {
        std::fill_n(bg.data.get(), bg.size(), uint8_t{0});
        bg.clean = 1;
    }

    std::unique_ptr<Board> board;
    // Refers into the board, so it must stay declared after it.
    MemoryDevice& bg;
};

TEST_P(FpsTextTest, WritesTheFiguresCellsInTheFamilysColoursAndCodes) {
    constexpr int status_cell = 34 + 64 * 29;
    // 34 + 64 * 29 is cell 1890, which lies 3780 or 0xEC4 bytes into the layer.
    static_assert(bg_base + 2 * status_cell == 0x9009EEC4);
    for (const FpsCase& c : fps_cases) {
        if (c.family != GetParam()->family) continue;
        SCOPED_TRACE(c.fps);
        clear_layer();
        board->draw_fps(34, 29, c.fps);
        for (int k = 0; k < 5; ++k) EXPECT_EQ(cell(status_cell + k), c.cells[k]) << k;
        // The cells on both sides must stay 0, so exactly five are written.
        EXPECT_EQ(cell(status_cell - 1), 0);
        EXPECT_EQ(cell(status_cell + 5), 0);
        // Through the device's own write, so the layer is drawn again.
        EXPECT_EQ(bg.clean, 0);
    }
}

TEST_P(FpsTextTest, PlacesTheTextByColumnAndRowWithinTheLayerOnly) {
    const MemoryDevice& bgreg = *board->bus.find_device("bgreg");
    const Cells& text = full_cells[GetParam()->family];
    for (const PlacementCase& c : placement_cases) {
        SCOPED_TRACE(c.name);
        clear_layer();
        // 150 is held at 99, which is the text in full_cells.
        board->draw_fps(c.column, c.row, 150);
        for (int index = 0; index < bg_cells; ++index) {
            const int k = index - c.first_cell;
            const uint16_t expected = k >= 0 && k < c.count ? text[c.first_char + k] : 0;
            if (cell(index) != expected) ADD_FAILURE() << "cell " << index << " holds " << cell(index);
        }
        // "bgreg" is not cleared between cases, so a stray write from one case also shows in those
        // after it.
        for (uint32_t offset = 0; offset < bgreg.size(); ++offset) EXPECT_EQ(bgreg.data[offset], 0) << offset;
    }
}

INSTANTIATE_TEST_SUITE_P(EveryBoard, FpsTextTest, ::testing::ValuesIn([] {
                             std::vector<const FpsBoard*> boards;
                             for (const FpsBoard& b : fps_boards) boards.push_back(&b);
                             return boards;
                         }()),
                         fps_board_name);

TEST(FpsTextUnbuiltTest, ABoardWithoutItsLayerDrawsNothing) {
    for (const FpsBoard& b : fps_boards) {
        SCOPED_TRACE(b.kind->title);
        // make() without setup(): the bus has no "bg" device yet, and the call must cope with
        // that.
        const auto board = b.kind->make();
        board->draw_fps(34, 29, 60);
        EXPECT_EQ(board->bus.find_device("bg"), nullptr);
    }
}

}  // namespace
