/*
 * Turns the display list of one frame into draw calls. `process_display_list` takes the render
 * request, prepares the views, has a fresh processor walk the list, then empties both list heads.
 * In the walk, a kind below 0x8000 is a model number, drawn with the current placement and view; a
 * higher one is looked up in the command table, whose handlers change the placement, view or
 * matrix slots, or draw a quad. Such changes hold for the entries after them, so list order
 * matters. Each entry's size, set by its handler or table row, leads to the next.
 */
#include "video/display_list_processor.h"

#include "platform/gfx/graphics_device.h"
#include "video/display_context.h"
#include "video/display_list_entry.h"
#include "video/frame_views.h"
#include "video/polygon_device.h"
#include "video/polygonizer.h"
#include "video/rotation_order.h"
#include "video/view_setup.h"

#include <algorithm>
#include <optional>

namespace {

// The kind is the low half of the entry's first long: a long of 0x00008002 gives command 0x8002.
constexpr uint32_t entry_kind_at = 2;
constexpr uint16_t first_command = 0x8000;
constexpr uint32_t long_size = 4;

// Model entries, by placement.
constexpr std::array<uint32_t, 3> model_entry_sizes{16, 44, 20};
// Three longs from +4 to +15 complete the 16-byte translated entry; the rotated entry keeps its
// position at the same offsets.
constexpr uint32_t model_x_at = 0x04;
constexpr uint32_t model_y_at = 0x08;
constexpr uint32_t model_z_at = 0x0C;
// Each rotation offset names the sine word, and the cosine word follows 4 bytes later: x uses 0x12
// and 0x16, y 0x1A and 0x1E.
constexpr uint32_t model_rotation_x_at = 0x12;
constexpr uint32_t model_rotation_y_at = 0x1A;
constexpr uint32_t model_rotation_z_at = 0x22;
constexpr uint32_t model_rotation_order_at = 0x2B;
constexpr uint32_t model_slot_at = 0x06;
// The slot number takes the first long after the kind, which moves the position one long further
// than in the other placements.
constexpr uint32_t slotted_x_at = 0x08;
constexpr uint32_t slotted_y_at = 0x0C;
constexpr uint32_t slotted_z_at = 0x10;
// This one model is placed at half the usual scale when rotated.
constexpr uint16_t half_scale_model = 0x828;
// A fixed value that does not follow `device.position_scale` if that changes.
constexpr float half_position_scale = 0.001f;

constexpr uint32_t window_at = 0x06;

// Setting a matrix slot.
constexpr uint32_t slot_at = 0x06;
constexpr uint32_t slot_rotation_x_at = 0x0E;
constexpr uint32_t slot_rotation_y_at = 0x16;
constexpr uint32_t slot_rotation_z_at = 0x1E;
// This word ends the 44 bytes the command table promises, so it can be read before the longer,
// translated size is known to fit.
constexpr uint32_t slot_no_translation_at = 0x2A;
constexpr uint16_t no_translation = 0xFFFF;
constexpr uint32_t translated_slot_size = 60;
constexpr uint32_t slot_x_at = 0x2C;
constexpr uint32_t slot_y_at = 0x30;
constexpr uint32_t slot_z_at = 0x34;

// Multiplying slots.
constexpr uint32_t product_slot_at = 0x06;
constexpr uint32_t first_factor_at = 0x0A;
constexpr uint32_t second_factor_at = 0x0E;

// The 2D quad.
constexpr uint32_t quad_palette_at = 0x0A;
constexpr uint32_t quad_front_at = 0x13;
constexpr uint32_t quad_page_at = 0x16;
constexpr uint32_t quad_corners_at = 0x18;
// Corner offsets below count from the corner's own start. The 24 bytes ahead of the corners plus 4
// * 24 make the 120 in the command table.
constexpr uint32_t quad_corner_size = 24;
constexpr uint32_t corner_u_at = 0x02;
constexpr uint32_t corner_v_at = 0x06;
constexpr uint32_t corner_x_at = 0x0A;
constexpr uint32_t corner_y_at = 0x0E;
constexpr uint32_t corner_z_at = 0x12;
constexpr uint32_t corner_brightness_at = 0x16;

// What the list writes back when it is done: an empty list at both heads and the render
// request's low byte cleared.
constexpr uint32_t empty_list = 0x0000FFFF;
constexpr uint32_t render_request_low_byte = 0x07;

bool valid_slot(uint32_t slot) { return slot < DisplayListProcessor::matrix_slot_count; }

}  // namespace

// The sizes are in bytes and are checked against polygon RAM before the handler runs, so a handler
// may read any offset below its size. One that needs more has to enlarge `size` and check again.
const std::array<DisplayListProcessor::Command, 10> DisplayListProcessor::commands{{
    {0x8000, 8, &DisplayListProcessor::select_translated},
    {0x8001, 8, &DisplayListProcessor::select_flat_copy},
    {0x8002, 8, &DisplayListProcessor::select_rotated},
    {0x8004, 120, &DisplayListProcessor::draw_2d_quad},
    {0x8007, 44, &DisplayListProcessor::skip},
    {0x8008, 44, &DisplayListProcessor::set_matrix_slot},
    {0x8009, 16, &DisplayListProcessor::multiply_matrix_slots},
    {0x800A, 4, &DisplayListProcessor::select_slotted},
    {0x8010, 4, &DisplayListProcessor::skip_to_end_word},
    {0x8017, 20, &DisplayListProcessor::skip},
}};

void process_display_list(PolygonDevice& device, Polygonizer& polygonizer) {
    if (device.render_request == 0) return;
    // Cleared before drawing, so another call draws nothing until a new request is made.
    device.render_request = 0;

    polygonizer.core.begin_frame();
    setup_views(device, polygonizer);
    // A new processor for each list: matrix slots and placement do not carry over from the
    // previous frame.
    DisplayListProcessor(device, polygonizer).run();
    set_default_projection(polygonizer);

    // Stored as plain RAM, so only while the device is writable.
    const uint32_t base = device.base_address();
    // The qualified call runs the base class's write even if `PolygonDevice` overrides it.
    device.MemoryDevice::write(base + DisplayListProcessor::bank1_list, empty_list, 4);
    device.MemoryDevice::write(base + DisplayListProcessor::bank0_list, empty_list, 4);
    device.MemoryDevice::write(base + render_request_low_byte, 0, 1);
}

DisplayListProcessor::DisplayListProcessor(PolygonDevice& polygon, Polygonizer& renderer)
    : device(polygon), polygonizer(renderer) {
    // A model placed by a slot the list has not set yet is therefore only translated.
    matrix_slots.fill(Matrix::identity());
}

void DisplayListProcessor::run() {
    // The list starts in window 0, cleared whatever its block asks.
    view_open = polygonizer.views[0].clear();
    const uint32_t length = device.size();
    // The comparison keeps the unsigned subtraction from wrapping: 30 bytes of RAM give a limit of
    // 0, and no entry is read.
    const uint32_t limit = length > list_end_margin ? length - list_end_margin : 0;
    uint32_t offset = device.bank == 0 ? bank0_list : bank1_list;
    // Every entry moves on by at least one long, so the walk ends at the limit at the latest.
    while (offset < limit) {
        const DisplayListEntry entry(device, offset);
        const uint16_t kind = entry.word(entry_kind_at);
        if (kind == end_of_list) break;
        uint32_t size = 0;
        // Both calls set `size` before they return true; after false it is not used.
        const bool go_on = kind < first_command ? place_model(entry, kind, size) : run_command(entry, kind, size);
        if (!go_on) break;
        offset += size;
    }
}

bool DisplayListProcessor::run_command(const DisplayListEntry& entry, uint16_t code, uint32_t& size) {
    const auto command = std::ranges::find(commands, code, &Command::code);
    // A command outside the table is one long, and ends the list.
    if (command == commands.end()) return false;
    size = command->size;
    // An entry that would reach past the polygon RAM is not run, and ends the list.
    if (!entry.fits(size)) return false;
    return (this->*command->handle)(entry, size);
}

bool DisplayListProcessor::place_model(const DisplayListEntry& entry, uint16_t model, uint32_t& size) {
    // Indexed by the enumerator's value, so the size table has to keep the order of `Placement`:
    // translated 16, rotated 44, slotted 20.
    size = model_entry_sizes[static_cast<std::size_t>(placement)];
    if (!entry.fits(size)) return false;
    // Tested after the size is set, so that the walk still steps over the right number of bytes
    // when nothing can be drawn.
    if (!view_open) return true;

    const float scale = device.position_scale;
    Matrix world;
    switch (placement) {
        case Placement::translated:
            world = Matrix::translation(entry.position(model_x_at) * scale, entry.position(model_y_at) * scale,
                                        entry.position(model_z_at) * scale);
            break;
        case Placement::rotated: {
            // For model 0x828 a position of 1500 becomes 1500 * 0.001 = 1.5.
            const float rotated_scale = model == half_scale_model ? half_position_scale : scale;
            const Matrix rotation =
                rotation_matrix(placed_model_rotation_order(entry.byte(model_rotation_order_at)),
                                entry.angle(model_rotation_x_at), entry.angle(model_rotation_y_at),
                                entry.angle(model_rotation_z_at));
            world = rotation * Matrix::translation(entry.position(model_x_at) * rotated_scale,
                                                   entry.position(model_y_at) * rotated_scale,
                                                   entry.position(model_z_at) * rotated_scale);
            break;
        }
        case Placement::slotted: {
            const uint16_t slot = entry.word(model_slot_at);
            // Checked: a slot past the table places nothing, and the model is not drawn.
            if (!valid_slot(slot)) return true;
            // The slot may already hold a translation from `set_matrix_slot`; this entry's own
            // position is combined with it.
            world = matrix_slots[slot] * Matrix::translation(entry.position(slotted_x_at) * scale,
                                                             entry.position(slotted_y_at) * scale,
                                                             entry.position(slotted_z_at) * scale);
            break;
        }
    }
    // Separate from the position scale, which was applied above to the entry's position only.
    // Matrix products depend on order, so the scaling has to stay on the left.
    const float model_scale = device.model_position_scale;
    set_world(Matrix::scaling(model_scale, model_scale, model_scale) * world);

    PolygonizerCore& core = polygonizer.core;
    // Checked: the number comes from the list, and the table holds only the ROM's models.
    const std::size_t number = std::size_t{model} + PolygonizerCore::first_model;
    // The sum is taken in `size_t`, so it cannot wrap at 16 bits. A number past the table draws
    // nothing, and the list goes on.
    if (number < core.models.size()) core.draw_model(core.models[number], graphics(), core.depth_bias, false);
    return true;
}

bool DisplayListProcessor::select_translated(const DisplayListEntry& entry, uint32_t&) {
    select(entry.word(window_at));
    // The placement changes even when the window index is out of range and the view stays as it
    // was.
    placement = Placement::translated;
    return true;
}

bool DisplayListProcessor::select_flat_copy(const DisplayListEntry& entry, uint32_t&) {
    const uint16_t window = entry.word(window_at);
    select(window);
    placement = Placement::rotated;
    // Only a game window's view is copied: the index comes from the list.
    if (window < device.window_blocks.size()) {
        PolygonView& spare = polygonizer.views[Polygonizer::spare_view];
        set_up_flat_copy(spare, polygonizer.views[window]);
        // Applied after the window's own view, so the models that follow are drawn through the
        // copy, and `view_open` now speaks for the copy.
        view_open = spare.apply();
    }
    return true;
}

bool DisplayListProcessor::select_rotated(const DisplayListEntry& entry, uint32_t&) {
    select(entry.word(window_at));
    placement = Placement::rotated;
    return true;
}

bool DisplayListProcessor::draw_2d_quad(const DisplayListEntry& entry, uint32_t&) {
    PolygonView& spare = polygonizer.views[Polygonizer::spare_view];
    set_up_overlay_view(spare);
    // The models after the quad are drawn through this view too.
    view_open = spare.apply();
    // The list goes on, but models are skipped as well until a later command applies a view that
    // opens.
    if (!view_open) return true;
    // The corners are used as the entry gives them; the next model drawn sets its own world
    // matrix.
    set_world(Matrix::identity());

    std::array<QuadCorner, 4> corners;
    for (uint32_t k = 0; k < corners.size(); ++k) {
        // Corner 2 starts at 24 + 2 * 24 = 72, so its x word is at 72 + 10 = 82.
        const uint32_t at = quad_corners_at + k * quad_corner_size;
        corners[k] = {entry.signed_word(at + corner_x_at), entry.signed_word(at + corner_y_at),
                      entry.signed_word(at + corner_z_at), entry.word(at + corner_u_at),
                      entry.word(at + corner_v_at),      entry.word(at + corner_brightness_at)};
    }
    polygonizer.core.draw_quad(corners, entry.word(quad_palette_at), entry.word(quad_page_at),
                               (entry.byte(quad_front_at) & 1) != 0);
    return true;
}

bool DisplayListProcessor::set_matrix_slot(const DisplayListEntry& entry, uint32_t& size) {
    const bool translated = entry.word(slot_no_translation_at) != no_translation;
    if (translated) {
        // `run_command` checked only the 44 bytes of the table, so the extra 16 are checked here
        // before the position is read.
        size = translated_slot_size;
        if (!entry.fits(size)) return false;
    }
    const uint16_t slot = entry.word(slot_at);
    // Checked: a slot past the table is left unset.
    if (!valid_slot(slot)) return true;

    // The order of the axes is fixed here, while a rotated model names its own in the entry.
    Matrix matrix = rotation_matrix(RotationOrder::xzy, entry.angle(slot_rotation_x_at),
                                    entry.angle(slot_rotation_y_at), entry.angle(slot_rotation_z_at));
    if (translated) {
        const float scale = device.position_scale;
        matrix = matrix * Matrix::translation(entry.position(slot_x_at) * scale, entry.position(slot_y_at) * scale,
                                              entry.position(slot_z_at) * scale);
    }
    matrix_slots[slot] = matrix;
    return true;
}

bool DisplayListProcessor::multiply_matrix_slots(const DisplayListEntry& entry, uint32_t&) {
    const uint16_t product = entry.word(product_slot_at);
    const uint16_t first = entry.word(first_factor_at);
    const uint16_t second = entry.word(second_factor_at);
    // Checked: with any slot past the table nothing is multiplied.
    if (valid_slot(product) && valid_slot(first) && valid_slot(second)) {
        // The second factor stands on the left: with product 5, first 1 and second 2, slot 5
        // becomes slot 2 times slot 1.
        matrix_slots[product] = matrix_slots[second] * matrix_slots[first];
    }
    return true;
}

bool DisplayListProcessor::select_slotted(const DisplayListEntry&, uint32_t&) {
    // The view is untouched, and no slot is chosen here: each model entry names its own.
    placement = Placement::slotted;
    return true;
}

bool DisplayListProcessor::skip_to_end_word(const DisplayListEntry& entry, uint32_t& size) {
    // The scan stops at the end of polygon RAM; a list without the end word ends there.
    for (uint32_t at = long_size; entry.fits(at + long_size); at += long_size) {
        if (entry.word(at + 2) == end_of_list) {
            // The end word is stepped over and does not end the list: found in the long at +12, it
            // gives a size of 16, and the walk resumes right after it.
            size = at + long_size;
            return true;
        }
    }
    return false;
}

// Returning true with the size untouched moves the walk on by the table's size.
bool DisplayListProcessor::skip(const DisplayListEntry&, uint32_t&) { return true; }

void DisplayListProcessor::select(uint16_t window) {
    // The condition tests whether there is an answer, not what it is: an answer of false still
    // closes the view.
    if (const std::optional<bool> open = select_window(device, polygonizer, window)) view_open = *open;
}

void DisplayListProcessor::set_world(const Matrix& world) {
    // The copy in `polygonizer` and the device's transform are set together so that they stay
    // equal.
    polygonizer.world = world;
    graphics().set_transform(TransformState::world, world);
}

// Looked up on each call, so the display must hold a device for as long as the list is walked.
GraphicsDevice& DisplayListProcessor::graphics() const { return *polygonizer.display->device; }
