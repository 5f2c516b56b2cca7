#pragma once

#include "platform/gfx/graphics_mesh.h"
#include "rom/graphics_rom_set.h"
#include "video/model.h"
#include "video/quad_vertex.h"
#include "video/texture_store.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

class DisplayContext;
class GraphicsDevice;

// The renderer's models and textures: loads the graphics ROM set once per run, decodes every
// point-ROM model into batches, and draws models and the display list's 2D quads.
class PolygonizerCore {
public:
    // Model numbers below this have no table entry of their own.
    static constexpr uint32_t first_model = 69;
    static constexpr int no_depth_priority = 0x1FFFFF;
    // Word indexes are 24-bit ROM values, so no more words than they reach are read of a bank
    // (each of its files holds one byte of every word).
    static constexpr std::size_t max_bank_words = std::size_t{1} << 24;

    // Page textures and the models' mesh at every call; the ROMs and models only the first time
    // it succeeds.
    bool load(DisplayContext* new_display, bool new_depth_bias, bool new_texture_filtering, int page_size,
              int reduction, int page_count, const GraphicsRomSet& roms, int texture_format, bool mode2048,
              bool mipmap);
    // Three files (low, middle, high byte) per bank, up to the first entry without a name.
    bool load_point_roms(const RomFile* list);
    bool load_point_rom_bank(const RomFile& low, const RomFile& middle, const RomFile& high);
    void decode_models();
    void decode_model(uint32_t number);
    // `data` must hold a quad (PointRomQuad::is_quad).
    void decode_quad(std::span<const uint32_t> data, Model& model);
    // Every batch of every model into one mesh on the display's device, each batch a range of it,
    // so that frames draw them without sending them again. Batches stay drawn from their own
    // vertices when the device cannot hold the mesh.
    void put_models_on_device();
    // The mesh goes with the display, as the page textures do.
    void release_model_mesh();

    // The render states every frame starts from; lost textures back and changed cells encoded.
    void begin_frame();
    void draw_model(Model& model, GraphicsDevice& device, bool bias, bool force_front);
    // A display-list quad, textured from `page` in `palette`, drawn in front of everything when
    // `front` is set.
    void draw_quad(const std::array<QuadCorner, 4>& corners, uint32_t palette, uint32_t page, bool front);

    DisplayContext* display = nullptr;
    // The banks one after another, one 24-bit value per word.
    std::vector<uint32_t> point_rom;
    TextureStore textures;
    // By model number; the first ones stay empty.
    std::vector<Model> models;
    // Every batch's vertices and indices on the device; null while there is none.
    std::unique_ptr<GraphicsMesh> model_mesh;
    bool loaded = false;
    bool depth_bias = false;
    bool texture_filtering = false;
    // The nearest depth priority of any model quad (but those of class 1); every biased batch
    // is placed relative to it.
    int min_depth_priority = no_depth_priority;

private:
    void decode_mesh(uint32_t start, Model& model);

    // Object lists that start past the ROM's last end word have none, and each is read to the
    // ROM's end: only the first of them is, so that a damaged ROM costs one walk over its words
    // rather than one per model. `decode_models` finds where they start.
    std::size_t unterminated_lists_from = SIZE_MAX;
    bool unterminated_list_read = false;
};
