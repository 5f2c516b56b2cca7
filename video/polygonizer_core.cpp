/*
 * Turns point-ROM words into batches of lit, textured vertices and draws them along with single 2D
 * quads. load prepares the page textures, reads the ROMs, decodes the models and then copies their
 * batches to the device. Decoding reads point_rom and writes to two places: vertices go to models,
 * and palette numbers go to the cells in textures. begin_frame encodes those cells into the page
 * textures, so it has to run before a frame's draw_model and draw_quad calls. Decoding also
 * gathers min_depth_priority over all models, which draw_model hands to each batch.
 */
#include "video/polygonizer_core.h"

#include "platform/gfx/graphics_device.h"
#include "video/display_context.h"
#include "video/graphics_rom_file.h"
#include "video/page_texture.h"
#include "video/point_rom_quad.h"

#include <algorithm>
#include <optional>

namespace {

constexpr uint32_t list_end = 0xFFFFFF;
constexpr uint32_t texel_mask = 0xFFF;
// Seven bits, so draw_quad turns palette 0x85 into 5.
constexpr uint32_t palette_mask = 0x7F;

}  // namespace

bool PolygonizerCore::load(DisplayContext* new_display, bool new_depth_bias, bool new_texture_filtering,
                           int page_size, int reduction, int page_count, const GraphicsRomSet& roms,
                           int texture_format, bool mode2048, bool mipmap) {
    display = new_display;
    depth_bias = new_depth_bias;
    texture_filtering = new_texture_filtering;
    // Comes before decoding because it sets texture_scale, which decode_quad multiplies into the
    // vertices' texture coordinates.
    if (!textures.init(display, page_size, reduction, page_count, texture_format, mipmap)) return false;
    if (!loaded) {
        if (!load_point_roms(roms.point_roms)) return false;
        if (!textures.load_cg_roms(roms.cg_roms)) return false;
        if (!textures.load_cg_maps(roms.cg_map_low.name, roms.cg_map_low.crc, roms.cg_map_high.name,
                                   roms.cg_map_high.crc, mode2048)) {
            return false;
        }
        if (roms.palette_file != nullptr && !textures.load_palette_file(roms.palette_file)) return false;
        // Must follow load_cg_maps: decode_quad writes palettes into the map's cells, and
        // load_cg_maps replaces every cell with a fresh one.
        decode_models();
        loaded = true;
    }
    // The result is not part of load's: without a mesh the batches are still drawn from their own
    // vertices.
    put_models_on_device();
    return true;
}

bool PolygonizerCore::load_point_roms(const RomFile* list) {
    // A load that failed part way must not leave its banks in front of the next attempt's.
    point_rom.clear();
    if (list == nullptr) return true;
    // A bank counts only when all three names are present. The checks stop at the first null name,
    // so a single nameless entry is enough to end the list.
    for (const RomFile* bank = list; bank[0].name && bank[1].name && bank[2].name; bank += 3) {
        if (!load_point_rom_bank(bank[0], bank[1], bank[2])) return false;
    }
    return true;
}

bool PolygonizerCore::load_point_rom_bank(const RomFile& low, const RomFile& middle, const RomFile& high) {
    // The low file's size sets the word count for all three files.
    const std::size_t size = graphics_rom_size(low.name, max_bank_words);
    std::vector<uint8_t> low_bytes(size);
    std::vector<uint8_t> middle_bytes(size);
    std::vector<uint8_t> high_bytes(size);
    load_graphics_rom(low.name, low_bytes, low.crc);
    load_graphics_rom(middle.name, middle_bytes, middle.crc);
    load_graphics_rom(high.name, high_bytes, high.crc);
    point_rom.reserve(point_rom.size() + size);
    for (std::size_t i = 0; i < size; ++i) {
        // High 0x12, middle 0x34 and low 0x56 give 0x123456; the top byte stays 0.
        point_rom.push_back(uint32_t{high_bytes[i]} << 16 | uint32_t{middle_bytes[i]} << 8 | low_bytes[i]);
    }
    return true;
}

void PolygonizerCore::decode_models() {
    // decode_quad only ever lowers this, so a new decoding has to start from the top again.
    min_depth_priority = no_depth_priority;
    // The table's entries are ROM words themselves: a table said to reach past the ROM ends with it.
    const std::size_t table_size = point_rom.empty() ? 0 : std::min<std::size_t>(point_rom[0], point_rom.size());
    models.assign(table_size, Model{});
    // Searching backwards finds the last end word, and the distance from rend is the index just
    // after it. In 12 words with the last end word at index 9 this gives 10, so a list starting at
    // 9 is still terminated. With no end word it gives 0, and every list counts as unterminated.
    const auto last_end = std::ranges::find(point_rom.rbegin(), point_rom.rend(), list_end);
    unterminated_lists_from = static_cast<std::size_t>(point_rom.rend() - last_end);
    unterminated_list_read = false;
    for (std::size_t number = first_model; number < table_size; ++number) decode_model(static_cast<uint32_t>(number));
}

// The table sits at the start of the ROM, so the word at index number is where that model's object
// list starts. Nothing is cleared here: decode_models supplies empty models first.
void PolygonizerCore::decode_model(uint32_t number) {
    // Only numbers inside the table (and so inside the ROM) are decoded.
    if (number >= models.size()) return;
    const std::size_t start = point_rom[number];
    if (start >= point_rom.size()) return;
    // decode_models goes up through the numbers, so the lowest-numbered model of this kind is
    // decoded and the later ones stay empty.
    if (start >= unterminated_lists_from) {
        if (unterminated_list_read) return;
        unterminated_list_read = true;
    }
    Model& model = models[number];
    // The object list ends at its end word or at the end of the ROM.
    for (std::size_t at = start; at < point_rom.size() && point_rom[at] != list_end; ++at) {
        // Each word of the object list is itself the ROM index of a mesh.
        decode_mesh(point_rom[at], model);
    }
    model.finish_decoding();
}

// A mesh is a length word followed by entries, each a size word and that many data words. With
// length 7 and entries of sizes 2 and 3, the size words lie at start + 1 and start + 4, and used
// goes 0, 3, 7.
void PolygonizerCore::decode_mesh(uint32_t start, Model& model) {
    if (start >= point_rom.size()) return;
    const std::span<const uint32_t> rom{point_rom};
    const uint32_t length = rom[start];
    // Entries are checked against the ROM, not the mesh's length: an entry that starts inside
    // the mesh is read whole, but none may reach past the last word.
    for (std::size_t used = 0; used < length;) {
        const std::size_t size_at = start + 1 + used;
        if (size_at >= rom.size()) return;
        const uint32_t size = rom[size_at];
        // size_at is below rom.size() here, so the subtraction cannot wrap. With 100 words and
        // size_at 97, at most 2 data words fit. Quads decoded before an oversized entry stay in
        // the model.
        if (size > rom.size() - size_at - 1) return;
        const std::span<const uint32_t> data = rom.subspan(size_at + 1, size);
        if (PointRomQuad::is_quad(data)) decode_quad(data, model);
        // Entries that are not quads are stepped over too. The extra 1 is the size word, which
        // also keeps the loop moving past an entry of size 0.
        used += std::size_t{size} + 1;
    }
}

void PolygonizerCore::decode_quad(std::span<const uint32_t> data, Model& model) {
    const PointRomQuad quad = PointRomQuad::parse(data);
    int priority = quad.depth_priority;
    int depth_class = quad.depth_class;
    // Taken before palette mode 1 clears the priority below, so those quads count as well.
    // Priority 0 never counts.
    if (depth_class != 1 && priority != 0 && priority < min_depth_priority) min_depth_priority = priority;
    if (quad.palette_mode == 1) {
        priority = 0;
        depth_class = -1;
    }

    const bool flat = quad.flat();
    std::array<LitVertex, 4> corners{};
    std::array<uint32_t, 4> u{};
    std::array<uint32_t, 4> v{};
    for (std::size_t k = 0; k < corners.size(); ++k) {
        const QuadCorner& corner = quad.corners[k];
        const VertexLight light = quad.shaded ? shaded_light(corner.brightness) : unshaded_light;
        // The unscaled texels are kept for covered_cells, which works in texels rather than
        // texture coordinates.
        u[k] = corner.u;
        v[k] = corner.v;
        // A flat-coloured corner keeps its palette entry where the texture coordinates would be.
        const float tu = flat ? static_cast<float>((corner.v & 15) * 16 + (corner.u & 15))
                              : texture_coordinate(corner.u, textures.texture_scale);
        // For a flat quad, v 3 and u 5 give tu 3 * 16 + 5 = 53, and tv is the palette number.
        const float tv = flat ? static_cast<float>(quad.palette) : texture_coordinate(corner.v, textures.texture_scale);
        corners[k] = {static_cast<float>(corner.x), static_cast<float>(corner.y), static_cast<float>(corner.z), 0,
                      light.diffuse, light.specular, tu, tv};
    }

    // Flat quads use no page, so -1 keeps them apart from page numbers.
    int key = -1;
    if (!flat) {
        const CellRect cells = covered_cells(u, v);
        // This sets no dirty flag. During load none is needed, because textures.init has marked
        // every palette dirty and the next upload encodes these cells.
        textures.set_cell_palettes(static_cast<int>(quad.texture_page), static_cast<int>(quad.palette),
                                   static_cast<int>(quad.palette_mode), cells.first_row, cells.end_row,
                                   cells.first_column, cells.end_column);
        key = static_cast<int>(quad.texture_page);
    }

    Batch& batch = model.batches[model.find_or_add_batch(key, quad.fog, priority, depth_class)];
    std::array<uint16_t, 4> index{};
    for (std::size_t k = 0; k < corners.size(); ++k) index[k] = batch.add_vertex(corners[k]);
    batch.indices.insert(batch.indices.end(), {index[0], index[1], index[2], index[2], index[3], index[0]});
    if (!quad.single_sided) {
        // The same two triangles with reversed winding, so that the culling set in begin_frame
        // leaves one side visible from either direction.
        batch.indices.insert(batch.indices.end(), {index[2], index[1], index[0], index[0], index[3], index[2]});
    }
}

void PolygonizerCore::put_models_on_device() {
    model_mesh.reset();
    std::vector<LitVertex> vertices;
    std::vector<uint16_t> indices;
    std::vector<MeshRange> ranges;
    for (Model& model : models) {
        for (Batch& batch : model.batches) {
            // Read before the push, so it is the index of the range added next.
            batch.mesh_range = static_cast<int>(ranges.size());
            // The offsets are taken before the batch is appended: after a first batch of 4
            // vertices and 12 indices, the second starts at vertex 4 and index 12. Indices are
            // copied unchanged and still count from their own batch's first vertex, which lets
            // them stay 16-bit however large the mesh grows.
            ranges.push_back({static_cast<uint32_t>(vertices.size()), static_cast<uint32_t>(batch.vertices.size()),
                              static_cast<uint32_t>(indices.size()), static_cast<uint32_t>(batch.indices.size())});
            vertices.insert(vertices.end(), batch.vertices.begin(), batch.vertices.end());
            indices.insert(indices.end(), batch.indices.begin(), batch.indices.end());
        }
    }
    GraphicsDevice* device = display != nullptr ? display->device : nullptr;
    if (device != nullptr && !ranges.empty()) model_mesh = device->create_mesh(vertices, indices, ranges);
    if (model_mesh) return;
    // The ranges were numbered before the mesh was known to exist, so they are taken back here.
    for (Model& model : models) {
        for (Batch& batch : model.batches) batch.mesh_range = -1;
    }
}

void PolygonizerCore::release_model_mesh() { model_mesh.reset(); }

// display and its device must not be null.
void PolygonizerCore::begin_frame() {
    GraphicsDevice& device = *display->device;
    device.set_render_state(RenderState::cull_mode, CullMode::clockwise);
    device.set_render_state(RenderState::lighting, false);
    device.set_render_state(RenderState::alpha_blend_enable, false);
    device.set_render_state(RenderState::z_enable, true);
    const TextureFilter filter = texture_filtering ? TextureFilter::linear : TextureFilter::point;
    device.set_texture_stage_state(0, TextureStageState::min_filter, filter);
    device.set_texture_stage_state(0, TextureStageState::mag_filter, filter);
    device.set_texture_stage_state(0, TextureStageState::color_arg1, TextureArgument::texture);
    device.set_texture_stage_state(0, TextureStageState::color_op, TextureOp::modulate);
    device.set_texture_stage_state(0, TextureStageState::alpha_arg1, TextureArgument::texture);
    device.set_texture_stage_state(0, TextureStageState::alpha_arg2, TextureArgument::current);
    device.set_texture_stage_state(0, TextureStageState::alpha_op, TextureOp::select_arg1);
    device.set_render_state(RenderState::color_key_enable, false);
    // Restoring marks all palettes dirty, so the upload after it refills the restored pages in the
    // same frame. In the opposite order they would be drawn before being encoded again.
    textures.restore_lost_textures();
    textures.upload_dirty_pages();
}

void PolygonizerCore::draw_model(Model& model, GraphicsDevice& device, bool bias, bool force_front) {
    for (Batch& batch : model.batches) {
        // The minimum is passed at draw time because it is final only once every model has been
        // decoded.
        batch.draw(device, textures, bias, force_front, min_depth_priority, model_mesh.get());
    }
}

void PolygonizerCore::draw_quad(const std::array<QuadCorner, 4>& corners, uint32_t palette, uint32_t page,
                                bool front) {
    GraphicsDevice& device = *display->device;
    std::array<LitVertex, 4> fan{};
    std::array<uint32_t, 4> u{};
    std::array<uint32_t, 4> v{};
    for (std::size_t k = 0; k < fan.size(); ++k) {
        const QuadCorner& corner = corners[k];
        // Wraps to the 4096-texel page: column 4100 becomes 4.
        u[k] = corner.u & texel_mask;
        v[k] = corner.v & texel_mask;
        const VertexLight light = shaded_light(corner.brightness);
        fan[k] = {static_cast<float>(corner.x), static_cast<float>(corner.y), static_cast<float>(corner.z), 0,
                  light.diffuse, light.specular, texture_coordinate(u[k], textures.texture_scale),
                  texture_coordinate(v[k], textures.texture_scale)};
    }

    const uint32_t palette_number = palette & palette_mask;
    const CellRect cells = covered_cells(u, v);
    // Returns true only if some covered cell had another palette, so a quad repeated with the same
    // palette causes no new encoding. The dirty flag makes the next upload_dirty_pages encode the
    // changed cells.
    if (textures.update_cell_palettes(static_cast<int>(page), static_cast<int>(palette_number), 0, cells.first_row,
                                      cells.end_row, cells.first_column, cells.end_column)) {
        textures.palettes[palette_number].dirty = true;
    }

    std::optional<Viewport> saved;
    if (front) {
        saved = device.get_viewport();
        Viewport in_front = *saved;
        // A depth range of 0 to 0 puts every corner at the nearest depth, whatever its z.
        in_front.min_z = 0.0f;
        in_front.max_z = 0.0f;
        device.set_viewport(in_front);
    }
    device.set_texture(0, page_texture(textures, page));
    device.draw_primitive(PrimitiveType::triangle_fan, fan);
    // Later draws need their own depth range back.
    if (saved) device.set_viewport(*saved);
}
