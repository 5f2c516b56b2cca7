#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "bus/memory_bus.h"
#include "platform/gfx/recording_context.h"
#include "platform/gfx/recording_graphics_system.h"
#include "tests/video/display_list_writer.h"
#include "tests/video/matrix_near.h"
#include "tests/video/polygon_device_bus.h"
#include "video/display_context.h"
#include "video/polygon_device.h"
#include "video/polygonizer.h"

// A board's polygon device with its register and fog-table siblings on a bus, and a polygonizer
// drawing into a recording device.
class DisplayListFixture : public testing::Test {
protected:
    static constexpr uint32_t polygon_base = polygon_device_bus::polygon_base;
    static constexpr uint32_t polygon_size = polygon_device_bus::polygon_size;
    static constexpr uint32_t register_base = polygon_device_bus::register_base;
    static constexpr uint32_t fog_table_base = polygon_device_bus::fog_table_base;
    static constexpr uint32_t sibling_size = polygon_device_bus::sibling_size;
    static constexpr uint32_t bank0_list = 0x18400;
    static constexpr uint32_t bank1_list = 0x10400;
    // Model numbers as a list names them: entry W draws the table's model W + 69.
    static constexpr uint32_t model_base = 69;

    DisplayListFixture() : polygon(polygon_device_bus::add_to(bus)) {}

    void SetUp() override {
        ASSERT_TRUE(display.init(480, 640, nullptr, -1, false, 32, 32, 60));
        polygonizer->display = &display;
        polygonizer->core.display = &display;
        for (PolygonView& view : polygonizer->views) view.display = &display;
    }

    RecordingDevice& recorder() { return system.last_context->recording_device(); }

    // A model of one triangle whose first vertex's x is `tag`, so draws tell models apart.
    void add_model(uint32_t list_number, float tag) {
        std::vector<Model>& models = polygonizer->core.models;
        if (models.size() <= list_number + model_base) models.resize(list_number + model_base + 1);
        Batch& batch = models[list_number + model_base].batches.emplace_back();
        batch.texture_page = 0;
        batch.fog = true;
        for (float x : {tag, 1.0f, 2.0f}) batch.add_vertex({x, 0.0f, 0.0f, 0, 0x00FFFFFF, 0, 0.0f, 0.0f});
        batch.indices = {0, 1, 2};
    }

    // The first vertex's x of every model drawn, in order.
    std::vector<float> drawn_model_tags() {
        std::vector<float> tags;
        for (const DrawCall& draw : recorder().calls_of<DrawCall>()) {
            if (!draw.indices) continue;
            const std::vector<LitVertex> vertices = draw.vertices<LitVertex>();
            if (!vertices.empty()) tags.push_back(vertices[0].x);
        }
        return tags;
    }

    std::vector<Matrix> transforms(TransformState which) {
        std::vector<Matrix> result;
        for (const TransformSet& set : recorder().calls_of<TransformSet>()) {
            if (set.which == which) result.push_back(set.matrix);
        }
        return result;
    }

    DisplayListWriter list(uint32_t offset) { return DisplayListWriter(bus, polygon_base + offset); }

    // The game's request for a frame.
    void request_frame() { bus.write(polygon_base + 0x04, 1, 4); }

    uint32_t ram_long(uint32_t offset) { return polygon->MemoryDevice::read(polygon_base + offset, 4); }

    MemoryBus bus;
    PolygonDevice* polygon;
    RecordingGraphicsSystem system;
    DisplayContext display{system};
    std::unique_ptr<Polygonizer> polygonizer = Polygonizer::create();
};
