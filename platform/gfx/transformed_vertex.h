#pragma once

#include <cstdint>

// A pre-transformed vertex (flexible vertex format 0x1C4): screen pixels with y down, depth 0..1,
// reciprocal w, ARGB colours, one texel coordinate pair.
struct TransformedVertex {
    static constexpr uint32_t format = 0x1C4;

    float x;
    float y;
    float z;
    float rhw;
    uint32_t diffuse;
    uint32_t specular;
    float tu;
    float tv;

    friend constexpr bool operator==(const TransformedVertex&, const TransformedVertex&) = default;
};
static_assert(sizeof(TransformedVertex) == 32);
