/*
 * Pairs one recording device with a log of context-level calls, so a test can pass it on as a
 * GraphicsContext and read both afterwards. Device calls go to the device's own log, so the order
 * between the two is not kept.
 */
#pragma once

#include "platform/gfx/graphics_context.h"
#include "platform/gfx/recording_device.h"

#include <cstdint>
#include <vector>

// A context over a recording device that logs what it is asked to do.
class RecordingContext : public GraphicsContext {
public:
    enum class Operation : uint8_t { clear, update_frame, restore_surfaces };
    struct Call {
        Operation operation;
        uint32_t flags;
        friend bool operator==(const Call&, const Call&) = default;
    };

    explicit RecordingContext(uint32_t width = 640, uint32_t height = 480,
                              DeviceType device_type = DeviceType::hardware_tnl);

    // The context owns the device, so this pointer is valid only while the context lives.
    GraphicsDevice* device() override { return &recorder; }
    bool clear(uint32_t flags) override;
    bool update_frame(uint32_t flags) override;
    bool restore_surfaces() override;

    RecordingDevice& recording_device() { return recorder; }
    const std::vector<Call>& calls() const { return log; }

private:
    RecordingDevice recorder;
    std::vector<Call> log;
};
