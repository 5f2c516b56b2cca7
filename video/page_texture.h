#pragma once

#include "video/texture_store.h"

#include <cstddef>
#include <cstdint>

// The device texture of a page, or none for a page the store has no texture for (past its pages,
// negative, or released). Checked, as model data and display lists name the page.
inline const GraphicsTexture* page_texture(const TextureStore& textures, int64_t page) {
    if (page < 0 || page >= static_cast<int64_t>(textures.page_textures.size())) return nullptr;
    return textures.page_textures[static_cast<std::size_t>(page)].get();
}
