/*
 * Sorts an OpenGL renderer string by searching a lower-cased copy for known names, so case and
 * surrounding text do not matter; an empty string counts as hardware_tnl.
 */
#include "platform/gfx/device_caps.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <string>

namespace {

// Lower-case names that software OpenGL renderers put in their renderer string.
constexpr std::array<std::string_view, 5> software_renderers{
    "llvmpipe", "softpipe", "software rasterizer", "swiftshader", "swrast",
};

}  // namespace

DeviceType device_type_of_renderer(std::string_view renderer) {
    std::string lower(renderer);
    // The parameter is unsigned because std::tolower is undefined for negative char values.
    std::ranges::transform(lower, lower.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    const bool software = std::ranges::any_of(
        software_renderers, [&lower](std::string_view name) { return lower.find(name) != std::string::npos; });
    return software ? DeviceType::software : DeviceType::hardware_tnl;
}
