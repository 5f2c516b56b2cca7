#pragma once

#include "platform/gfx/matrix.h"

#include <array>
#include <cstddef>
#include <cstdint>

class DisplayListEntry;
class GraphicsDevice;
class Polygonizer;
class PolygonDevice;

// Draws the frame the game asked for, if it asked: the frame's render states, fog, fade colour
// and views, then the current bank's display list, then a full-screen view for what follows;
// both lists are left empty, so a list is drawn once unless the game writes it again.
void process_display_list(PolygonDevice& device, Polygonizer& polygonizer);

// Walks one display list of the polygon RAM, placing point-ROM models, drawing 2D quads and
// keeping a table of transform matrices, in place of the board's geometry processor.
class DisplayListProcessor {
public:
    static constexpr std::size_t matrix_slot_count = 32;
    // Where each bank's list starts in polygon RAM.
    static constexpr uint32_t bank0_list = 0x18400;
    static constexpr uint32_t bank1_list = 0x10400;
    // An entry starts this far before the end of polygon RAM at the latest.
    static constexpr uint32_t list_end_margin = 40;
    static constexpr uint16_t end_of_list = 0xFFFF;

    DisplayListProcessor(PolygonDevice& polygon, Polygonizer& renderer);

    // Clears window 0's view, then runs the entries of the current bank's list up to its end
    // word, the first command outside the table, or the first entry that would reach past the
    // polygon RAM.
    void run();

private:
    enum class Placement : uint8_t { translated, rotated, slotted };

    // Each handler is called with the entry's table size in `size` and may enlarge it; false
    // ends the list.
    using Handler = bool (DisplayListProcessor::*)(const DisplayListEntry&, uint32_t& size);
    struct Command {
        uint16_t code;
        uint32_t size;
        Handler handle;
    };

    bool place_model(const DisplayListEntry& entry, uint16_t model, uint32_t& size);
    bool run_command(const DisplayListEntry& entry, uint16_t code, uint32_t& size);

    bool select_translated(const DisplayListEntry& entry, uint32_t& size);
    bool select_flat_copy(const DisplayListEntry& entry, uint32_t& size);
    bool select_rotated(const DisplayListEntry& entry, uint32_t& size);
    bool draw_2d_quad(const DisplayListEntry& entry, uint32_t& size);
    bool set_matrix_slot(const DisplayListEntry& entry, uint32_t& size);
    bool multiply_matrix_slots(const DisplayListEntry& entry, uint32_t& size);
    bool select_slotted(const DisplayListEntry& entry, uint32_t& size);
    bool skip_to_end_word(const DisplayListEntry& entry, uint32_t& size);
    bool skip(const DisplayListEntry& entry, uint32_t& size);

    // A window index past the eight leaves the view as it was.
    void select(uint16_t window);
    void set_world(const Matrix& world);
    GraphicsDevice& graphics() const;

    static const std::array<Command, 10> commands;

    PolygonDevice& device;
    Polygonizer& polygonizer;
    Placement placement = Placement::translated;
    // The view applied last can be drawn through; models placed while it cannot draw nothing.
    bool view_open = false;
    std::array<Matrix, matrix_slot_count> matrix_slots;
};
