/*
 * Draws a scrolling map of 16x16 cells as sprites over the 3D scene, out of an atlas of glyphs
 * that are already coloured. A render first walks the whole map, on screen or not, and converts
 * the glyphs the cache lacks into atlas slots; it then walks the screen and adds a sprite for each
 * cached cell. Both passes name a glyph by the same key. Colours are baked into the atlas, so
 * clearing `valid` makes the next render fill it again. Nothing is drawn until init has succeeded.
 */
#include "video/bg_layer_renderer.h"

#include "platform/gfx/graphics_device.h"
#include "platform/gfx/sprite.h"
#include "video/display_context.h"

#include <algorithm>
#include <bit>
#include <cstdio>
#include <cstring>
#include <new>
#include <string_view>

namespace {

// Just in front of the 3D scene.
constexpr float layer_depth = 0.001f;

// The layer's texture failures go to the standard output, not the debug output.
void print_text(std::string_view text) {
    std::fwrite(text.data(), 1, text.size(), stdout);
    std::fflush(stdout);
}

// The sign is tested first: the lowest int, cast to unsigned, has a single bit set and would pass.
bool power_of_two(int value) { return value > 0 && std::has_single_bit(static_cast<unsigned>(value)); }

// The first cell along one axis that shows on the screen: the cells before it lie wholly above or
// left of it and are not drawn. A negative scroll starts the map inside the screen.
int first_visible_cell(int scroll) { return scroll > 0 ? scroll / BgLayerRenderer::cell_size : 0; }

}  // namespace

std::unique_ptr<BgLayerRenderer> BgLayerRenderer::create(const Gamma& gamma) {
    return std::unique_ptr<BgLayerRenderer>(new (std::nothrow) BgLayerRenderer(gamma));
}

BgLayerRenderer::BgLayerRenderer(const Gamma& table) : gamma(table) {}

bool BgLayerRenderer::init(int new_slot_count, int new_map_width, DisplayContext* new_display, int new_map_height,
                           int new_bank_count, int texture_format) {
    // Dropped before the arguments are checked, so a failure on any path leaves no texture and
    // render returns at once.
    texture.reset();
    valid = false;
    if (new_display == nullptr || new_display->device == nullptr || new_slot_count < 1 ||
        !power_of_two(new_map_width) || !power_of_two(new_map_height) || new_bank_count < 1 ||
        new_bank_count > palette_banks) {
        return false;
    }
    display = new_display;
    map_width = new_map_width;
    map_height = new_map_height;
    // The slot count is also the limit key_of sets on codes: with 1024 slots, codes from 1024 up
    // are skipped in every bank.
    codes_per_bank = slot_count = new_slot_count;
    // Square atlas: columns of slots the power of two at or above the square root of the count.
    atlas_columns = 1 << ((std::bit_width(static_cast<unsigned>(slot_count - 1)) + 1) / 2);
    bank_count = new_bank_count;
    cache.init(slot_count, bank_count * codes_per_bank);
    // Every cell the screen can show, a part of one at each edge included.
    const auto cells_across = [](int pixels) { return static_cast<std::size_t>(std::max(pixels, 0) / cell_size + 1); };
    // A width of 640 gives 41 cells: at scroll 8 the first starts at x = -8 and the last at 632.
    sprites.reserve(cells_across(display->width) * cells_across(display->height));
    return create_texture(texture_format);
}

bool BgLayerRenderer::create_texture(int texture_format) {
    texture_format_code = texture_format == 0 ? TextureFormat::a8r8g8b8 : TextureFormat::a4r4g4b4;
    const auto side = static_cast<uint32_t>(atlas_columns * cell_size);
    texture = display->device->create_texture(side, side, texture_format_code, false);
    if (!texture) {
        print_text("bg 用のテクスチャの確保に失敗\n");
        return false;
    }
    SurfaceDescription description;
    if (!texture->get_surface_desc(description)) {
        print_text("format の取得に失敗!\n");
        texture.reset();
        return false;
    }
    // Packing follows the format the surface reports, not the one asked for.
    const std::optional<BgTexelLayout> layout = BgTexelLayout::of(description.pixel_format);
    if (!layout) {
        texture.reset();
        return false;
    }
    texel_layout = *layout;
    valid = false;
    return true;
}

void BgLayerRenderer::set_palette_entry(int bank, int index, uint8_t red, uint8_t green, uint8_t blue, uint8_t alpha) {
    // Checked: only entries of the palette are written.
    if (bank < 0 || bank >= palette_banks || index < 0 || index >= bank_colors) return;
    // Only red, green and blue pass through the gamma table; alpha is stored as given.
    palette[static_cast<std::size_t>(bank * bank_colors + index)] = {gamma[red], gamma[green], gamma[blue], alpha};
    valid = false;
}

void BgLayerRenderer::render(std::span<const uint8_t> bg, std::span<const uint8_t> pcg, bool force) {
    if (!texture || display == nullptr || display->device == nullptr) return;
    if (texture->is_lost()) {
        texture->restore();
        // The cache may still name slots whose texels were lost with the surface, so every glyph
        // in use is converted again.
        valid = false;
    }
    if (!valid || force) cache.reset();
    upload_tiles(bg, pcg);
    draw_layer(bg, static_cast<int>(pcg.size() / glyph_bytes));
}

void BgLayerRenderer::upload_tiles(std::span<const uint8_t> bg, std::span<const uint8_t> pcg) {
    const int glyph_count = static_cast<int>(pcg.size() / glyph_bytes);
    LockedSurface atlas;
    bool locked = false;
    for (int index = 0; index < map_width * map_height; ++index) {
        const uint16_t cell = cell_at(bg, index);
        // Cell 0x3041 is bank 3, code 65; with 1024 codes a bank its key is 3 * 1024 + 65 = 3137.
        const int key = key_of(cell, glyph_count);
        if (key < 0) continue;
        const int slot = cache.slot_of(key);
        if (slot >= 0) {
            cache.touch(slot);
            continue;
        }
        // Locked at the first missing glyph, so a frame that brings no new one leaves the texture
        // alone.
        if (!locked) {
            if (!texture->lock(atlas)) {
                print_text("lock に失敗!\n");
                // Glyphs not uploaded stay uncached: draw_layer leaves their cells out and the
                // next render tries them again.
                return;
            }
            locked = true;
            pitch = atlas.pitch;
        }
        allocate_slot(pcg, atlas, key, cell & 0x0FFF, cell >> 12);
    }
    if (locked) texture->unlock();
    valid = true;
}

void BgLayerRenderer::allocate_slot(std::span<const uint8_t> pcg, const LockedSurface& atlas, int key, int code,
                                    int bank) {
    const int slot = cache.allocate(key);
    if (slot < 0) return;
    // With 16 columns, slot 17 has left 16 and top 16: 16 pitches down and 16 texels in.
    uint8_t* destination = atlas.bits + static_cast<std::ptrdiff_t>(slot_top(slot)) * atlas.pitch +
                           static_cast<std::ptrdiff_t>(slot_left(slot)) * texel_layout.bytes_per_pixel;
    // key_of lets through only codes below the glyph count, so these 128 bytes lie inside `pcg`.
    convert_tile(bank, pcg.subspan(static_cast<std::size_t>(code) * glyph_bytes, glyph_bytes), destination);
}

void BgLayerRenderer::convert_tile(int bank, std::span<const uint8_t> glyph, uint8_t* destination) const {
    std::array<uint32_t, bank_colors> texels{};
    // The bank's 16 colours are packed once here, then copied for the tile's 256 texels.
    for (int index = 0; index < bank_colors; ++index) {
        texels[static_cast<std::size_t>(index)] =
            texel_layout.pack(palette[static_cast<std::size_t>(bank * bank_colors + index)]);
    }
    const auto texel_bytes = static_cast<std::size_t>(texel_layout.bytes_per_pixel);
    // Eight bytes a row, two texels a byte, the high nibble on the left.
    for (int row = 0; row < cell_size; ++row, destination += pitch) {
        uint8_t* texel = destination;
        for (int byte = 0; byte < cell_size / 2; ++byte) {
            const uint8_t pair = glyph[static_cast<std::size_t>(row * cell_size / 2 + byte)];
            // Byte 0x3A puts entry 3 on the left and entry 10 to its right. The copy takes the
            // word's first bytes in memory, which are its low ones on a little-endian machine.
            std::memcpy(texel, &texels[pair >> 4], texel_bytes);
            texel += texel_bytes;
            std::memcpy(texel, &texels[pair & 0x0F], texel_bytes);
            texel += texel_bytes;
        }
    }
}

void BgLayerRenderer::draw_layer(std::span<const uint8_t> bg, int glyph_count) {
    GraphicsDevice& device = *display->device;
    prepare_device_for_sprite(device, true);
    device.set_render_state(RenderState::fog_enable, false);
    device.set_render_state(RenderState::alpha_test_enable, false);
    device.set_render_state(RenderState::alpha_blend_enable, true);
    device.set_render_state(RenderState::source_blend, BlendFactor::source_alpha);
    device.set_render_state(RenderState::destination_blend, BlendFactor::inverse_source_alpha);
    device.set_render_state(RenderState::cull_mode, CullMode::none);
    // Slots adjoin in the atlas without a border, so blending between texels could bring in the
    // edge of a neighbouring glyph.
    device.set_texture_stage_state(0, TextureStageState::min_filter, TextureFilter::point);
    device.set_texture_stage_state(0, TextureStageState::mag_filter, TextureFilter::point);

    sprites.begin(*texture);
    // Map rows and columns wrap: the sides are powers of two, so masking keeps them in the map.
    const int first_row = first_visible_cell(scroll_y);
    const int first_column = first_visible_cell(scroll_x);
    // Scroll 40 starts at row 2 with y = -8, half of it above the screen; scroll -24 starts at row
    // 0 with y = 24.
    for (int row = first_row, y = first_row * cell_size - scroll_y; y < display->height; ++row, y += cell_size) {
        const int map_row = row & (map_height - 1);
        for (int column = first_column, x = first_column * cell_size - scroll_x; x < display->width;
             ++column, x += cell_size) {
            // On a map 64 cells wide, column 70 reads column 6. A blank cell's key is -1, for
            // which slot_of gives -1 too.
            const int key = key_of(cell_at(bg, map_row * map_width + (column & (map_width - 1))), glyph_count);
            const int slot = cache.slot_of(key);
            if (slot < 0) continue;
            cache.touch(slot);
            draw_cell(slot, x, y);
        }
    }

    sprites.end(device);

    device.set_render_state(RenderState::alpha_test_enable, false);
    device.set_render_state(RenderState::z_function, CompareFunction::less_equal);
    // Comes after both passes, so their touches count as one frame. Allocation spares slots used
    // in this frame or the one before, so glyphs drawn now keep their slots through the next
    // upload unless the cache is reset.
    cache.next_frame();
}

void BgLayerRenderer::draw_cell(int slot, int x, int y) {
    const int left = slot_left(slot);
    const int top = slot_top(slot);
    const SpritePoint centre{static_cast<float>(x + cell_size / 2), static_cast<float>(y + cell_size / 2), layer_depth};
    sprites.add(centre, SpriteRect{left, top, left + cell_size, top + cell_size});
}
