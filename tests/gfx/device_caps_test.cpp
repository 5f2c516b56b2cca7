/*
 * Checks that renderer names map to the software or hardware device type, and that default
 * capabilities mean software.
 */
#include "platform/gfx/device_caps.h"

#include <gtest/gtest.h>

namespace {

struct RendererCase {
    const char* renderer;
    DeviceType type;
};

// An empty name counts as hardware. The Radeon row mentions LLVM and the Intel row Mesa, so
// neither word alone may mean software.
constexpr RendererCase renderer_cases[] = {
    {"llvmpipe (LLVM 15.0.6, 256 bits)", DeviceType::software},
    {"softpipe", DeviceType::software},
    {"Mesa X11 Software Rasterizer", DeviceType::software},
    {"Google SwiftShader", DeviceType::software},
    {"AMD Radeon RX 6600 (radeonsi, navi23, LLVM 15.0.6, DRM 3.49)", DeviceType::hardware_tnl},
    {"Mesa Intel(R) UHD Graphics 620 (KBL GT2)", DeviceType::hardware_tnl},
    {"NVIDIA GeForce GTX 1060/PCIe/SSE2", DeviceType::hardware_tnl},
    {"", DeviceType::hardware_tnl},
};

TEST(DeviceTypeOfRenderer, SoftwareRasterisersAreTheSoftwareDevice) {
    for (const RendererCase& entry : renderer_cases) {
        EXPECT_EQ(device_type_of_renderer(entry.renderer), entry.type) << entry.renderer;
    }
}

// Holds only while software is the enumerator with value 0.
TEST(DeviceCaps, ZeroFilledIsTheSoftwareDevice) { EXPECT_EQ(DeviceCaps{}.device_type, DeviceType::software); }

}  // namespace
