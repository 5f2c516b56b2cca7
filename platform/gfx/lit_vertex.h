#pragma once

#include <cstdint>

// A pre-lit vertex (flexible vertex format 0x1E2): model-space position, a reserved word, ARGB
// colours, one texel coordinate pair. The world, view and projection transforms place it.
struct LitVertex {
    static constexpr uint32_t format = 0x1E2;

    float x;
    float y;
    float z;
    uint32_t reserved;
    uint32_t diffuse;
    uint32_t specular;
    float tu;
    float tv;

    friend constexpr bool operator==(const LitVertex&, const LitVertex&) = default;
};
static_assert(sizeof(LitVertex) == 32);
