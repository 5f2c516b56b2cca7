#pragma once

#include "platform/gfx/memory_texture.h"
#include "platform/gfx/recording_device.h"
#include "platform/gfx/recording_graphics_system.h"
#include "video/bg_layer_renderer.h"
#include "video/display_context.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <vector>

// A text layer renderer over a 640 x 480 recording device, with RAM images of the board's sizes
// that tests fill with cells and glyphs.
class BgLayerTest : public testing::Test {
protected:
    static constexpr std::size_t bg_size = 0x2000;
    static constexpr std::size_t pcg_size = 0x1E000;

    // One sprite as the layer drew it: the box it covers and the atlas slot it shows.
    struct Sprite {
        int x;
        int y;
        int slot;
        friend bool operator==(const Sprite&, const Sprite&) = default;
    };

    BgLayerTest() {
        display.device = &device;
        display.width = 640;
        display.height = 480;
        clear_map();
    }

    // Identity gamma unless a test changes it before `init`.
    bool init(int texture_format = 0) {
        testing::internal::CaptureStderr();
        const bool result = renderer.init(1024, 64, &display, 64, 16, texture_format);
        init_output = testing::internal::GetCapturedStderr();
        return result;
    }

    void clear_map() {
        for (std::size_t i = 0; i < bg.size(); i += 2) {
            bg[i] = 0x00;
            bg[i + 1] = 0x20;
        }
    }

    void put_cell(int row, int column, int bank, int code) {
        const auto offset = static_cast<std::size_t>(row * 64 + column) * 2;
        bg[offset] = static_cast<uint8_t>(bank << 4 | code >> 8);
        bg[offset + 1] = static_cast<uint8_t>(code);
    }

    // Texel (x, y) of the glyph takes nibble(x, y).
    void put_glyph(int code, const std::function<int(int, int)>& nibble) {
        for (int y = 0; y < 16; ++y) {
            for (int x = 0; x < 16; x += 2) {
                pcg[static_cast<std::size_t>(code * 128 + y * 8 + x / 2)] =
                    static_cast<uint8_t>(nibble(x, y) << 4 | nibble(x + 1, y));
            }
        }
    }

    // One frame; the device log then holds only its calls.
    void render(bool force = false) {
        device.clear_calls();
        renderer.render(bg, pcg, force);
    }

    MemoryTexture& atlas() { return static_cast<MemoryTexture&>(*renderer.texture); }

    // Every sprite of the frame's draws, four corners each, in drawing order.
    std::vector<Sprite> sprites() const {
        std::vector<Sprite> result;
        for (const DrawCall& draw : device.calls_of<DrawCall>()) {
            const std::vector<TransformedVertex> corners = draw.vertices<TransformedVertex>();
            for (std::size_t first = 0; first + 4 <= corners.size(); first += 4) {
                const TransformedVertex& corner = corners[first];
                const int left = static_cast<int>(corner.tu * 512.0f) / 16;
                const int top = static_cast<int>(corner.tv * 512.0f) / 16;
                result.push_back({static_cast<int>(corner.x + 0.5f), static_cast<int>(corner.y + 0.5f), top * 32 + left});
            }
        }
        return result;
    }

    // The 32-bit texel at (x, y) of the atlas (A8R8G8B8 atlases).
    uint32_t texel32(int x, int y) const {
        const std::vector<uint8_t>& bytes = static_cast<const MemoryTexture&>(*renderer.texture).texels();
        const auto at = static_cast<std::size_t>(y * 512 + x) * 4;
        return uint32_t{bytes[at]} | uint32_t{bytes[at + 1]} << 8 | uint32_t{bytes[at + 2]} << 16 |
               uint32_t{bytes[at + 3]} << 24;
    }

    uint16_t texel16(int x, int y) const {
        const std::vector<uint8_t>& bytes = static_cast<const MemoryTexture&>(*renderer.texture).texels();
        const auto at = static_cast<std::size_t>(y * 512 + x) * 2;
        return static_cast<uint16_t>(bytes[at] | bytes[at + 1] << 8);
    }

    // The top-left texel of an atlas slot.
    static int slot_x(int slot) { return slot % 32 * 16; }
    static int slot_y(int slot) { return slot / 32 * 16; }

    RecordingGraphicsSystem system;
    RecordingDevice device;
    DisplayContext display{system};
    BgLayerRenderer::Gamma gamma = identity_gamma();
    BgLayerRenderer renderer{gamma};
    std::vector<uint8_t> bg = std::vector<uint8_t>(bg_size);
    std::vector<uint8_t> pcg = std::vector<uint8_t>(pcg_size);
    std::string init_output;

private:
    static BgLayerRenderer::Gamma identity_gamma() {
        BgLayerRenderer::Gamma table{};
        for (std::size_t i = 0; i < table.size(); ++i) table[i] = static_cast<uint8_t>(i);
        return table;
    }
};
