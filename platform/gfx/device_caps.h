#pragma once

#include <string_view>

// What the device's capabilities tell the display about it: which kind of Direct3D device it
// stands for. A zero-filled description is the software emulation device.
enum class DeviceType : uint8_t { software, hardware, hardware_tnl };

struct DeviceCaps {
    DeviceType device_type = DeviceType::software;
};

// The kind of device an OpenGL renderer string names: a software rasteriser is the software
// emulation device; any other renderer transforms and lights in hardware.
DeviceType device_type_of_renderer(std::string_view renderer);
