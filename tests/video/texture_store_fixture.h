#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/gfx/memory_texture.h"
#include "platform/gfx/recording_device.h"
#include "platform/gfx/recording_graphics_system.h"
#include "video/display_context.h"
#include "video/texture_store.h"

// A texture with a description the test chooses, for formats and failures no real device gives.
class DescribedTexture : public GraphicsTexture {
public:
    explicit DescribedTexture(const SurfaceDescription& description) : description(description) {}

    bool get_surface_desc(SurfaceDescription& out) const override {
        out = description;
        return describes;
    }
    bool lock(LockedSurface& surface) override {
        surface = {bytes.data(), description.pitch};
        return true;
    }
    bool unlock() override { return true; }
    bool is_lost() const override { return false; }
    bool restore() override { return true; }

    SurfaceDescription description;
    bool describes = true;
    std::vector<uint8_t> bytes = std::vector<uint8_t>(0x10000);
};

// The recording device, whose textures a test can make in its own way.
class ShapingDevice : public RecordingDevice {
public:
    using Maker = std::function<std::unique_ptr<GraphicsTexture>(uint32_t width, uint32_t height, TextureFormat format)>;

    std::unique_ptr<GraphicsTexture> create_texture(uint32_t width, uint32_t height, TextureFormat format,
                                                    bool mipmap) override {
        std::unique_ptr<GraphicsTexture> texture = RecordingDevice::create_texture(width, height, format, mipmap);
        return make && texture ? make(width, height, format) : std::move(texture);
    }

    Maker make;
};

// A texture store on a display whose device is a `ShapingDevice`.
class TextureStoreTest : public testing::Test {
protected:
    TextureStoreTest() { display.device = &device; }

    // `page_side` after `reduction`; R8G8B8 unless told otherwise.
    bool init(int page_side, int reduction, int page_count, int texture_format = 0, bool mipmap = false) {
        return store.init(&display, page_side, reduction, page_count, texture_format, mipmap);
    }

    // The debug output of one call.
    template <class Call>
    static std::string output_of(Call call) {
        testing::internal::CaptureStderr();
        call();
        return testing::internal::GetCapturedStderr();
    }

    MemoryTexture& page(int index) {
        return static_cast<MemoryTexture&>(*store.page_textures[static_cast<std::size_t>(index)]);
    }

    // Cell maps of `pages` pages, every cell as it starts.
    void give_cells(int pages) { store.cells.assign(static_cast<std::size_t>(pages) * TextureStore::cells_per_page, {}); }
    TextureCell& cell(int page_index, int row, int column) {
        return store.cells[static_cast<std::size_t>(page_index * TextureStore::cells_per_page +
                                                    row * TextureStore::cells_per_side + column)];
    }

    // Appends a tile whose texel (row, col) is value(row, col).
    template <class Value>
    void add_tile(Value value) {
        for (int row = 0; row < 16; ++row) {
            for (int col = 0; col < 16; ++col) store.cg_tiles.push_back(static_cast<uint8_t>(value(row, col)));
        }
    }

    void clear_dirty() {
        for (Palette& palette : store.palettes) palette.dirty = false;
        store.pages_valid = true;
    }

    RecordingGraphicsSystem system;
    DisplayContext display{system};
    ShapingDevice device;
    TextureStore store;
};
