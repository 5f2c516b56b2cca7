/*
 * Runs hand-written display lists through process_display_list and checks the device calls
 * recorded, the polygon RAM left behind and the request state. The helper functions build one list
 * entry apiece with its byte size and field offsets, and the fixture prepares windows, three
 * tagged models and a requested frame. A test writes a list into a bank, calls process(), then
 * reads the world transforms, viewports, fills and model tags in the order they were issued. An
 * entry's size depends on the placement set by the command before it, so a list has to pair its
 * model entries with the right window or slot command. A processed frame uses up both the request
 * and the lists, so a test that runs a second frame asks for it again and rewrites any list it
 * wants drawn.
 */
#include "tests/video/display_list_fixture.h"
#include "video/display_list_processor.h"
#include "video/matrix_operations.h"
#include "video/rotation_order.h"
#include "video/rotation_pair.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <numbers>
#include <optional>
#include <utility>

namespace {

constexpr float pi = std::numbers::pi_v<float>;
// List positions are integers that become world units by this factor: 500 in an entry is 1.0 in
// the matrix.
constexpr float position_scale = 0.002f;
// Stands on the left of the expected products, so it shrinks the model's vertices but leaves the
// translation on its right at full size.
const Matrix model_scale = Matrix::scaling(0.001f, 0.001f, 0.001f);

// The 16-byte form, read after command 0x8000. It has no rotation, so the position follows the
// number directly.
DisplayListEntryBytes translated_model(uint16_t number, int32_t x, int32_t y, int32_t z) {
    return DisplayListEntryBytes(16, number).long_word(4, x).long_word(8, y).long_word(0xC, z);
}

// The 44-byte form, read after 0x8001 or 0x8002. The sine and cosine pairs follow the position,
// sine first.
DisplayListEntryBytes rotated_model(uint16_t number, int32_t x, int32_t y, int32_t z) {
    // Unrotated: a cosine of 1 about each axis.
    return DisplayListEntryBytes(44, number)
        .long_word(4, x)
        .long_word(8, y)
        .long_word(0xC, z)
        .pair(0x12, 0, 32767)
        .pair(0x1A, 0, 32767)
        .pair(0x22, 0, 32767);
}

// The 20-byte form, read after 0x800A. The slot index sits at 6 and pushes the position on to 8,
// where the other two forms start theirs at 4.
DisplayListEntryBytes slotted_model(uint16_t number, uint16_t slot, int32_t x, int32_t y, int32_t z) {
    return DisplayListEntryBytes(20, number).word(6, slot).long_word(8, x).long_word(0xC, y).long_word(0x10, z);
}

// Largest absolute difference between matching elements, 0 for equal matrices. It lets a test
// require that two matrices differ by a clear margin, which an inequality would not show when only
// rounding differs.
float largest_difference(const Matrix& a, const Matrix& b) {
    float largest = 0.0f;
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c) largest = std::max(largest, std::abs(a.m[r][c] - b.m[r][c]));
    }
    return largest;
}

// The default of 4 bytes is a bare header with the code in the low half of its long. The size
// given must be the one the walk steps by, or the next entry is read from the wrong place.
DisplayListEntryBytes command(uint16_t code, uint32_t size = 4) { return DisplayListEntryBytes(size, code); }

DisplayListEntryBytes window_command(uint16_t code, uint16_t window) { return command(code, 8).word(6, window); }

// Slot `slot` := a quarter turn about X, then about Y by the pair's angle, translated unless `translate` is false.
DisplayListEntryBytes set_slot(uint16_t slot, bool translate, int32_t x = 0, int32_t y = 0, int32_t z = 0) {
    // The word at 0x2A chooses the form: 0xFFFF means no translation and a 44-byte entry, while
    // the other form carries three more longs from 0x2C and takes 60 bytes. Size and flag must
    // agree for the walk to land on the next entry.
    DisplayListEntryBytes entry(translate ? 60 : 44, 0x8008);
    // Sine and cosine are scaled by 32767, so 32767 and 0 are a quarter turn, and 23170 twice is
    // about 0.7071 each, an eighth of a turn.
    entry.word(6, slot).pair(0x0E, 32767, 0).pair(0x16, 23170, 23170).pair(0x1E, 0, 32767);
    if (!translate) return entry.word(0x2A, 0xFFFF);
    return entry.long_word(0x2C, x).long_word(0x30, y).long_word(0x34, z);
}

// The product is second times first: with slots 3 and 4 as the operands, slot 5 becomes slot 4's
// matrix times slot 3's.
DisplayListEntryBytes multiply_slots(uint16_t product, uint16_t first, uint16_t second) {
    return command(0x8009, 16).word(6, product).word(0xA, first).word(0xE, second);
}

class DisplayListProcessorTest : public DisplayListFixture {
protected:
    // The base fixture must be set up first, since the window words, models and request below go
    // into the devices it provides.
    void SetUp() override {
        DisplayListFixture::SetUp();
        // Unrotated views everywhere: a cosine of 1 about each axis of every window.
        for (uint32_t window = 0; window < 8; ++window) {
            for (uint32_t cosine_at : {0x0Au, 0x12u, 0x1Au}) window_word(window, cosine_at, 32767);
            // A field of view of 90 and half extents of 160 by 120, which give a 320 by 240 window
            // centred on the 640 by 480 screen. Tests that expect viewports count on these
            // numbers.
            window_word(window, 0x3A, 90);
            window_word(window, 0x3E, 160);
            window_word(window, 0x42, 120);
        }
        // The second argument is the tag a test finds again in drawn_model_tags(), so 10, 11 and
        // 12 stand for models 0, 1 and 2088.
        add_model(0, 10.0f);
        add_model(1, 11.0f);
        add_model(2088, 12.0f);
        request_frame();
    }

    // Dropping the earlier calls first keeps a second frame's counts free of the first frame's. It
    // does not raise a request, so a test calls request_frame() itself before processing again.
    void process() {
        recorder().clear_calls();
        process_display_list(*polygon, *polygonizer);
    }

    // Counts draws of already transformed vertices. Models and 2D quads are not drawn in that
    // format here, so the tests take the result as the number of window clears.
    std::size_t fill_count() {
        std::size_t count = 0;
        for (const DrawCall& draw : recorder().calls_of<DrawCall>()) {
            if (draw.format == VertexFormat::transformed) ++count;
        }
        return count;
    }

    // The world transforms the list set (every placed model's and quad's).
    std::vector<Matrix> worlds() { return transforms(TransformState::world); }
};

TEST_F(DisplayListProcessorTest, WithoutARequestNothingHappens) {
    // Withdraws the request that SetUp made.
    polygon->render_request = 0;
    list(bank0_list).add(translated_model(0, 0, 0, 0)).end();
    process();
    EXPECT_TRUE(recorder().calls().empty());
    // An emptied list would start with 0x0000FFFF. Model number 0 makes the entry's first long
    // zero, so the two outcomes can be told apart.
    EXPECT_EQ(ram_long(bank0_list), 0x00000000u);  // the model entry's first long stays
}

TEST_F(DisplayListProcessorTest, AnEmptyListStillSetsUpTheFrame) {
    bus.write(register_base + 0x100, 255, 1);
    bus.write(fog_table_base + 0xC80, 255, 1);
    bus.write(register_base + 0x11, 0x0080, 2);
    list(bank0_list).end();
    process();

    EXPECT_EQ(polygon->render_request, 0);
    EXPECT_TRUE(drawn_model_tags().empty());
    EXPECT_EQ(recorder().state().render_state(RenderState::fog_color), 0x00FF0000u);
    EXPECT_FLOAT_EQ(state_float(recorder().state().render_state(RenderState::fog_end)), 1700.0f);
    // 0x80 is 128, and the exact comparison with 0.5 holds for a division by 256 but not by 255.
    EXPECT_EQ(polygon->fade_color[0], 0.5f);
    // The list selects no window, yet view 7 is filled in from its block: the half width of 160
    // doubles to 320.
    EXPECT_EQ(polygonizer->views[7].viewport.width, 320u);
    EXPECT_EQ(fill_count(), 1u);  // view 0, at the start of the list
    // The frame's render states came first.
    ASSERT_FALSE(recorder().calls().empty());
    const auto* first = std::get_if<RenderStateSet>(&recorder().calls().front());
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->state, RenderState::cull_mode);
    // Closing: the full-screen view applied last, both lists emptied, the request byte cleared.
    EXPECT_EQ(recorder().state().viewport, (Viewport{0, 0, 640, 480, 0.001f, 1}));
    // The angle, about 1.0467 radians, is given by its bits because the two matrices are compared
    // exactly.
    EXPECT_EQ(transforms(TransformState::projection).back(),
              perspective_fov_matrix(std::bit_cast<float>(0x3F85F92Du), 0.75f, 0.1f, 4096.0f));
    EXPECT_EQ(ram_long(bank0_list), 0x0000FFFFu);
    EXPECT_EQ(ram_long(bank1_list), 0x0000FFFFu);
    EXPECT_EQ(ram_long(0x04), 0x00000000u);  // the request register's low byte
}

TEST_F(DisplayListProcessorTest, EachBankHasItsOwnList) {
    list(bank0_list).add(translated_model(0, 0, 0, 0)).end();
    list(bank1_list).add(translated_model(1, 0, 0, 0)).end();
    // A 1 written at 0x08 selects the second bank for this frame; the 0 written at 0x10 further
    // down goes back to the first.
    bus.write(polygon_base + 0x08, 1, 4);
    process();
    EXPECT_EQ(drawn_model_tags(), std::vector<float>{11.0f});

    // Both lists are written again because the closing steps of the first frame emptied them both,
    // including the one that was not walked.
    list(bank0_list).add(translated_model(0, 0, 0, 0)).end();
    list(bank1_list).add(translated_model(1, 0, 0, 0)).end();
    bus.write(polygon_base + 0x10, 0, 4);
    request_frame();
    process();
    EXPECT_EQ(drawn_model_tags(), std::vector<float>{10.0f});
}

TEST_F(DisplayListProcessorTest, AListIsDrawnOnce) {
    list(bank0_list).add(translated_model(0, 0, 0, 0)).end();
    process();
    request_frame();
    process();
    // The request was renewed, so the second frame does run, but it finds the end word that the
    // first frame left at the start of the list.
    EXPECT_TRUE(drawn_model_tags().empty());
}

TEST_F(DisplayListProcessorTest, AWriteProtectedDeviceKeepsItsLists) {
    list(bank0_list).add(translated_model(0, 0, 0, 0)).end();
    // With writable at 0 the frame is still drawn and the request still taken, but the end words
    // are not stored in polygon RAM.
    polygon->writable = 0;
    polygon->clean = 1;
    process();
    EXPECT_EQ(drawn_model_tags(), std::vector<float>{10.0f});
    EXPECT_EQ(polygon->render_request, 0);
    EXPECT_EQ(ram_long(bank0_list), 0x00000000u);
    EXPECT_EQ(polygon->clean, 1);
}

TEST_F(DisplayListProcessorTest, ATranslatedModelIsPlacedThenScaled) {
    list(bank0_list).add(translated_model(0, 1000, -500, 250)).add(translated_model(1, 0, 0, 0)).end();
    process();
    const std::vector<Matrix> placed = worlds();
    ASSERT_EQ(placed.size(), 2u);
    // 1000, -500 and 250 become 2.0, -1.0 and 0.5.
    EXPECT_EQ(placed[0], model_scale * Matrix::translation(1000 * position_scale, -500 * position_scale,
                                                           250 * position_scale));
    // The polygonizer keeps the world of the last model placed.
    EXPECT_EQ(polygonizer->world, placed[1]);
    EXPECT_EQ(drawn_model_tags(), (std::vector<float>{10.0f, 11.0f}));
}

TEST_F(DisplayListProcessorTest, ModelsAreDrawnWithTheDepthBiasSetting) {
    polygonizer->core.depth_bias = true;
    polygonizer->core.min_depth_priority = 0;
    // With a minimum of 0, a priority of 1 << 20 moves the batch's near depth by 0.0625, half of
    // the window's 0.125 span.
    polygonizer->core.models[model_base].batches[0].depth_priority = 1 << 20;
    list(bank0_list).add(window_command(0x8000, 1)).add(translated_model(0, 0, 0, 0)).end();
    process();
    std::vector<Viewport> viewports;
    for (const ViewportSet& set : recorder().calls_of<ViewportSet>()) viewports.push_back(set.viewport);
    // Window 1 spans 0.001..0.126: the batch starts half way.
    const auto biased = std::ranges::find_if(viewports, [](const Viewport& v) {
        return std::abs(v.min_z - (0.001f + 0.0625f)) < 1e-6f;
    });
    EXPECT_NE(biased, viewports.end());
}

TEST_F(DisplayListProcessorTest, AModelPastTheTableOnlySetsItsWorld) {
    // SetUp gave neither number a model. 0x7FFF is the highest model number, as 0x8000 is where
    // commands begin. Both entries are stepped over at full size and still set a world.
    list(bank0_list).add(translated_model(3, 5, 0, 0)).add(translated_model(0x7FFF, 5, 0, 0)).end();
    process();
    EXPECT_EQ(worlds().size(), 2u);
    EXPECT_TRUE(drawn_model_tags().empty());
}

TEST_F(DisplayListProcessorTest, ModelTwoThousandAndEightyEightIsRotatedAtHalfScale) {
    list(bank0_list)
        .add(window_command(0x8002, 0))
        .add(rotated_model(2088, 1000, 0, 0))
        .add(rotated_model(0, 1000, 0, 0))
        .end();
    process();
    const std::vector<Matrix> placed = worlds();
    ASSERT_EQ(placed.size(), 2u);
    // Both entries hold x = 1000, but model 2088 lands at 1.0 instead of 2.0. The halving affects
    // the position and not the model's scale.
    expect_matrix_near(placed[0], model_scale * Matrix::translation(1.0f, 0, 0), 1e-7f);
    expect_matrix_near(placed[1], model_scale * Matrix::translation(2.0f, 0, 0), 1e-7f);
    EXPECT_EQ(drawn_model_tags(), (std::vector<float>{12.0f, 10.0f}));
}

TEST_F(DisplayListProcessorTest, TheSelectorPicksTheRotatedModelsOrder) {
    // Three different angles, none of them zero, so that changing the order of the rotations
    // changes the result.
    const float a = pi / 2, b = rotation_pair_angle(23170, 23170), c = -pi / 2;
    DisplayListWriter writer = list(bank0_list);
    writer.add(window_command(0x8002, 0));
    for (uint8_t selector = 0; selector < 8; ++selector) {
        writer.add(DisplayListEntryBytes(44, 0)
                       .long_word(4, 100)
                       .pair(0x12, 32767, 0)
                       .pair(0x1A, 23170, 23170)
                       .pair(0x22, -32767, 0)
                       .byte(0x2B, static_cast<uint8_t>(selector | 0xF8)));
    }
    writer.end();
    process();
    const std::vector<Matrix> placed = worlds();
    ASSERT_EQ(placed.size(), 8u);
    for (uint8_t selector = 0; selector < 8; ++selector) {
        // The expected order comes from placed_model_rotation_order, the project's own table, so
        // this checks that the entry's angles and selector reach it. That the orders really differ
        // is checked separately below.
        const Matrix rotation = rotation_matrix(placed_model_rotation_order(selector), a, b, c);
        expect_matrix_near(placed[selector], model_scale * rotation * Matrix::translation(0.2f, 0, 0), 1e-7f);
    }
    // The four orders place the model differently.
    for (auto [first, second] : {std::pair{0, 1}, {0, 2}, {0, 3}, {1, 2}, {1, 3}, {2, 3}}) {
        EXPECT_GT(largest_difference(placed[first], placed[second]), 1e-4f) << first << " " << second;
    }
}

TEST_F(DisplayListProcessorTest, SlotsAreSetMultipliedAndPlaceModels) {
    // The Z angle is zero, but its factor is kept between X and Y to spell out the order.
    const Matrix turn = Matrix::rotation_x(pi / 2) * Matrix::rotation_z(0) *
                        Matrix::rotation_y(rotation_pair_angle(23170, 23170));
    list(bank0_list)
        .add(set_slot(3, false))
        .add(set_slot(4, true, 500, 0, -500))
        .add(multiply_slots(5, 3, 4))
        .add(command(0x800A))
        .add(slotted_model(0, 3, 100, 0, 0))
        .add(slotted_model(0, 4, 0, 0, 0))
        .add(slotted_model(1, 5, 0, 0, 0))
        .add(slotted_model(1, 6, 0, 50, 0))
        .end();
    process();
    const Matrix slot4 = turn * Matrix::translation(1.0f, 0, -1.0f);
    const std::vector<Matrix> placed = worlds();
    ASSERT_EQ(placed.size(), 4u);
    // The entry's own position is applied after the slot's matrix, so the turn does not rotate it:
    // 100 stays 0.2 along X.
    expect_matrix_near(placed[0], model_scale * turn * Matrix::translation(0.2f, 0, 0), 1e-6f);
    expect_matrix_near(placed[1], model_scale * slot4, 1e-6f);
    // Slot 4 holds a translation, so the reverse product would put the model elsewhere and fail
    // here.
    expect_matrix_near(placed[2], model_scale * (slot4 * turn), 1e-6f);
    // An untouched slot is the identity.
    expect_matrix_near(placed[3], model_scale * Matrix::translation(0, 0.1f, 0), 1e-7f);
    EXPECT_EQ(drawn_model_tags(), (std::vector<float>{10.0f, 10.0f, 11.0f, 11.0f}));
}

TEST_F(DisplayListProcessorTest, ASlotPastTheTableIsIgnored) {
    list(bank0_list)
        .add(set_slot(32, true, 500, 0, 0))
        .add(set_slot(0xFFFF, false))
        .add(multiply_slots(40, 0, 1))
        .add(multiply_slots(0, 40, 1))
        .add(multiply_slots(0, 1, 40))
        .add(command(0x800A))
        .add(slotted_model(0, 0, 0, 0, 0))
        .add(slotted_model(1, 32, 0, 0, 0))
        .end();
    process();
    const std::vector<Matrix> placed = worlds();
    // The model naming slot 32 sets no world and is not drawn, and the one using slot 0 finds the
    // identity: a product with any of its three indices out of range left slot 0 alone.
    ASSERT_EQ(placed.size(), 1u);
    EXPECT_EQ(placed[0], model_scale * Matrix::translation(0, 0, 0));
    EXPECT_EQ(drawn_model_tags(), std::vector<float>{10.0f});
}

TEST_F(DisplayListProcessorTest, WindowCommandsApplyTheirViewAndSetThePlacement) {
    window_word(2, 0x56, 40);  // window 2 moved right by 40
    list(bank0_list)
        .add(window_command(0x8000, 2))
        .add(translated_model(0, 0, 0, 0))
        .add(window_command(0x8002, 1))
        .add(rotated_model(0, 0, 0, 0))
        .add(window_command(0x8000, 1))
        .add(translated_model(0, 0, 0, 0))
        .end();
    process();
    std::vector<Viewport> viewports;
    for (const ViewportSet& set : recorder().calls_of<ViewportSet>()) viewports.push_back(set.viewport);
    // Width is 2 * 160 less an inset of 2 on both sides, or 316, and height likewise 236. The left
    // edge is 160 + 2 + 40 = 202 and the top 120 + 2 = 122.
    EXPECT_NE(std::ranges::find(viewports, Viewport{202, 122, 316, 236, 0.001f, 0.126f}), viewports.end());
    EXPECT_EQ(worlds().size(), 3u);
    // All three are drawn only if each command set the right entry size, 16, 44 and 16 bytes in
    // turn.
    EXPECT_EQ(drawn_model_tags().size(), 3u);
}

TEST_F(DisplayListProcessorTest, AFlatCopyOfAWindowIsAppliedAsTheSpareView) {
    window_word(4, 0x76, 2);  // mirrored
    // The byte at 0x53 in window 4's block is its depth step: 3 starts the window at 0.001 + 3 *
    // 0.125 = 0.376.
    bus.write(polygon_base + 0x18000 + 4 * 0x80 + 0x53, 3, 1);
    list(bank0_list).add(window_command(0x8001, 4)).add(rotated_model(0, 0, 0, 0)).end();
    process();
    const std::vector<ViewportSet> viewports = recorder().calls_of<ViewportSet>();
    const std::vector<Matrix> views = transforms(TransformState::view);
    // Guards the indexing from the back below.
    ASSERT_GE(viewports.size(), 3u);
    ASSERT_GE(views.size(), 3u);
    // view 0 cleared (2) and applied, window 4 applied, the spare applied, then the closing view.
    const Viewport spare = viewports[viewports.size() - 2].viewport;
    // Near and far depth are equal, so whatever is drawn through the spare view lies at the
    // window's front depth.
    EXPECT_EQ(spare, (Viewport{162, 122, 316, 236, 0.376f, 0.376f}));
    // The spare view drops the mirroring that window 4's own view, applied just before it, still
    // has.
    EXPECT_EQ(views[views.size() - 2], Matrix::identity());
    EXPECT_EQ(views[views.size() - 3], Matrix::scaling(-1, 1, 1));
    EXPECT_EQ(drawn_model_tags(), std::vector<float>{10.0f});
}

TEST_F(DisplayListProcessorTest, AWindowIsClearedOnlyWhenItsBlockAsksAndOnlyOnce) {
    // A 1 in the word at 0x02 asks for the clear. Window 0 asks too, but it was filled at the
    // start of the list, so its selection at the end adds nothing; window 2 does not ask.
    window_word(0, 0x02, 1);
    window_word(1, 0x02, 1);
    list(bank0_list)
        .add(window_command(0x8000, 1))
        .add(window_command(0x8002, 1))
        .add(window_command(0x8000, 2))
        .add(window_command(0x8000, 0))
        .end();
    process();
    EXPECT_EQ(fill_count(), 2u);  // view 0 at the start, window 1 on its first selection
}

TEST_F(DisplayListProcessorTest, AWindowPastTheEightSelectsNothingButSetsThePlacement) {
    list(bank0_list)
        .add(window_command(0x8002, 8))
        .add(window_command(0x8001, 200))
        .add(rotated_model(0, 1000, 0, 0))
        .end();
    process();
    // Only view 0's clearing and the closing view set viewports.
    EXPECT_EQ(recorder().calls_of<ViewportSet>().size(), 3u);
    const std::vector<Matrix> placed = worlds();
    ASSERT_EQ(placed.size(), 1u);
    expect_matrix_near(placed[0], model_scale * Matrix::translation(2.0f, 0, 0), 1e-7f);
}

// The device keeps the viewport of the window before; a model drawn now would land there.
TEST_F(DisplayListProcessorTest, NothingIsDrawnThroughAWindowThatShowsNothing) {
    struct Case {
        const char* name;
        uint32_t at;
        uint16_t value;
    };
    // 0xFFF0 is -16 as a signed word. A half width of 2 gives 4, which the inset uses up. A shift
    // of -200 puts the left edge at 162 - 200 = -38, and 200 puts the right edge at 362 + 316 =
    // 678, beyond 640.
    for (const Case& c : {Case{"no width", 0x3E, 0}, Case{"a negative height", 0x42, 0xFFF0},
                          Case{"no width inside the inset", 0x3E, 2}, Case{"no field of view", 0x3A, 0},
                          Case{"past the left edge", 0x56, static_cast<uint16_t>(-200)},
                          Case{"past the right edge", 0x56, 200}}) {
        SCOPED_TRACE(c.name);
        // The block keeps the field spoiled by the previous case, so the sane values are restored
        // before the next one is spoiled.
        for (auto [at, value] : {std::pair<uint32_t, uint16_t>{0x3A, 90}, {0x3E, 160}, {0x42, 120}, {0x56, 0}}) {
            window_word(2, at, value);
        }
        window_word(2, c.at, c.value);
        window_word(2, 0x02, 1);  // asks to be cleared
        for (uint16_t code : {0x8000, 0x8001, 0x8002}) {
            SCOPED_TRACE(code);
            request_frame();
            list(bank0_list)
                .add(window_command(0x8000, 1))
                .add(translated_model(0, 0, 0, 0))
                .add(window_command(code, 2))
                .add(code == 0x8000 ? translated_model(1, 0, 0, 0) : rotated_model(1, 0, 0, 0))
                .add(window_command(0x8000, 1))
                .add(translated_model(2088, 0, 0, 0))
                .end();
            process();
            EXPECT_EQ(drawn_model_tags(), (std::vector<float>{10.0f, 12.0f}));
            // The model under window 2 does not even set its world; selecting window 1 again lets
            // drawing resume.
            EXPECT_EQ(worlds().size(), 2u);
            EXPECT_EQ(fill_count(), 1u);  // view 0's
            // Only view 0, window 1 twice and the closing view are applied: window 2 sets no
            // matrix (a viewport it asks for is refused).
            EXPECT_EQ(transforms(TransformState::projection).size(), 4u);
            EXPECT_EQ(transforms(TransformState::view).size(), 4u);
        }
    }
}

TEST_F(DisplayListProcessorTest, A2DQuadIsDrawnFlatOverTheWholeScreen) {
    DisplayListEntryBytes quad(120, 0x8004);
    // 0xFE has all bits but the lowest set, and the quad is still not a front one, so the front
    // flag is bit 0 alone.
    quad.word(0x0A, 0x85).byte(0x13, 0xFE).word(0x16, 2);
    for (uint32_t k = 0; k < 4; ++k) {
        // Four corners of 24 bytes from 0x18 end exactly at 120. The values are words in the low
        // halves of longs: x at 0xA, y at 0xE, z at 0x12 and brightness at 0x16 within a corner.
        const uint32_t at = 0x18 + 24 * k;
        quad.word(at + 2, static_cast<uint16_t>(16 * k))
            .word(at + 6, static_cast<uint16_t>(0xF000 + k))
            .word(at + 0xA, static_cast<uint16_t>(-100 + static_cast<int>(k)))
            .word(at + 0xE, static_cast<uint16_t>(50 * k))
            .word(at + 0x12, 7)
            .word(at + 0x16, static_cast<uint16_t>(63 + k));
    }
    // A leftover world that would displace the quad, to prove that drawing it sets the identity.
    polygonizer->world = Matrix::translation(1, 2, 3);
    list(bank0_list).add(window_command(0x8002, 1)).add(quad).add(rotated_model(0, 0, 0, 0)).end();
    process();

    EXPECT_EQ(worlds().front(), Matrix::identity());
    const std::vector<Matrix> projections = transforms(TransformState::projection);
    ASSERT_GE(projections.size(), 2u);
    // Quad coordinates are pixels from the middle of the screen. This is the last projection but
    // one because the closing view sets its own after it.
    EXPECT_EQ(projections[projections.size() - 2], ortho_off_center_matrix(-320, 320, -240, 240, -32767, 32767));
    std::vector<DrawCall> fans;
    for (const DrawCall& draw : recorder().calls_of<DrawCall>()) {
        if (draw.type == PrimitiveType::triangle_fan && draw.format == VertexFormat::lit) fans.push_back(draw);
    }
    ASSERT_EQ(fans.size(), 1u);
    const std::vector<LitVertex> corners = fans[0].vertices<LitVertex>();
    ASSERT_EQ(corners.size(), 4u);
    for (uint32_t k = 0; k < 4; ++k) {
        EXPECT_EQ(corners[k].x, -100.0f + static_cast<float>(k)) << k;
        EXPECT_EQ(corners[k].y, 50.0f * static_cast<float>(k)) << k;
        EXPECT_EQ(corners[k].z, 7.0f) << k;
    }
    // Brightness is multiplied by 4 per channel: 63 gives 252, or 0xFC, while 64 would give 256
    // and is held at 255.
    EXPECT_EQ(corners[0].diffuse, 63 * 0x040404u);
    EXPECT_EQ(corners[1].diffuse, 0x00FFFFFFu);
    // Front flag clear: drawn in the overlay's own depth, just behind the front.
    EXPECT_EQ(recorder().state().viewport.max_z, 1.0f);
    // The placement stays as it was: the model after the quad is rotated.
    EXPECT_EQ(worlds().size(), 2u);
    EXPECT_EQ(drawn_model_tags(), std::vector<float>{10.0f});
}

TEST_F(DisplayListProcessorTest, AFront2DQuadIsDrawnAtDepthZero) {
    list(bank0_list).add(command(0x8004, 120).byte(0x13, 1)).end();
    process();
    std::optional<Viewport> during;
    for (const DeviceCall& call : recorder().calls()) {
        if (const auto* set = std::get_if<ViewportSet>(&call)) during = set->viewport;
        const auto* draw = std::get_if<DrawCall>(&call);
        // Stopping at the quad's draw leaves in `during` the viewport it was drawn with; going on
        // would replace it with the closing view's.
        if (draw && draw->type == PrimitiveType::triangle_fan && draw->format == VertexFormat::lit) break;
    }
    ASSERT_TRUE(during);
    EXPECT_EQ(during->min_z, 0.0f);
    EXPECT_EQ(during->max_z, 0.0f);
}

TEST_F(DisplayListProcessorTest, ACommandOutsideTheTableEndsTheList) {
    // Codes in the gaps between known commands, and 0xFFFE, right below the end code.
    for (uint16_t code : {0x8003, 0x8005, 0x800B, 0x8011, 0xFFFE}) {
        list(bank0_list).add(translated_model(0, 0, 0, 0)).add(command(code)).add(translated_model(1, 0, 0, 0)).end();
        request_frame();
        process();
        EXPECT_EQ(drawn_model_tags(), std::vector<float>{10.0f}) << std::hex << code;
        // An unknown command cuts the walk short, not the frame: the list is still emptied and the
        // closing view applied.
        EXPECT_EQ(ram_long(bank0_list), 0x0000FFFFu) << std::hex << code;
        EXPECT_EQ(recorder().state().viewport, (Viewport{0, 0, 640, 480, 0.001f, 1})) << std::hex << code;
    }
}

TEST_F(DisplayListProcessorTest, SkippedCommandsHaveTheirSizes) {
    // 0x8003 would end the list if taken for a command. It is planted where a wrong size would
    // find it: 0x0A is the code's place after a step of 8 bytes, and 0x06 after a step of 4.
    list(bank0_list)
        .add(command(0x8007, 44).word(0x0A, 0x8003))
        .add(command(0x8017, 20).word(0x06, 0x8003))
        .add(command(0x8010))
        .long_word(0xFFFF0001)  // a high half of 0xFFFF is not the end
        .long_word(0x1234FFFF)
        .add(translated_model(0, 0, 0, 0))
        .end();
    process();
    EXPECT_EQ(drawn_model_tags(), std::vector<float>{10.0f});
}

TEST_F(DisplayListProcessorTest, TheSkipCommandEndsTheListWithTheEndOfPolygonRam) {
    // No long after the command has a low half of 0xFFFF, up to the very end of the RAM.
    bus.write(polygon_base + 0x08, 1, 4);
    DisplayListWriter writer = list(bank1_list);
    writer.add(command(0x8010));
    while (writer.next_address() < polygon_base + polygon_size) writer.long_word(0x00000001);
    process();
    EXPECT_TRUE(drawn_model_tags().empty());
    // Running out of RAM ends the walk, but the closing steps still run and leave the list empty.
    EXPECT_EQ(ram_long(bank1_list), 0x0000FFFFu);
}

TEST_F(DisplayListProcessorTest, AListWithoutAnEndStopsAtTheLimit) {
    // Zeros everywhere: model entries of model 0, 16 bytes each, up to 40 bytes before the end.
    for (uint32_t offset = bank0_list; offset < polygon_size; offset += 4) bus.write(polygon_base + offset, 0, 4);
    process();
    // Rounded up, because an entry that starts just below the limit is still run. With 40 bytes
    // kept back, its 16 bytes stay inside the RAM.
    const std::size_t entries = (polygon_size - 40 - bank0_list + 15) / 16;
    EXPECT_EQ(drawn_model_tags().size(), entries);
}

TEST_F(DisplayListProcessorTest, AnEntryReachingPastThePolygonRamIsNotRun) {
    // Starts before the limit, but 120 bytes would leave the RAM.
    const uint32_t quad_at = polygon_size - 44;
    // A single skip command covers the whole distance, and its closing long lies right before
    // quad_at, so the next entry starts exactly there.
    DisplayListWriter writer = list(bank0_list);
    writer.add(command(0x8010));
    while (writer.next_address() < polygon_base + quad_at - 4) writer.long_word(0);
    writer.long_word(0x0000FFFF);
    // Built with 44 bytes instead of 120 so that the test itself writes nothing past the RAM.
    writer.add(command(0x8004, 44));
    process();
    // The list places no models, so a draw with lit vertices could only be the quad.
    for (const DrawCall& draw : recorder().calls_of<DrawCall>()) EXPECT_NE(draw.format, VertexFormat::lit);
}

}  // namespace
