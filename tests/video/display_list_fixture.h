#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/gfx/recording_context.h"
#include "platform/gfx/recording_graphics_system.h"
#include "tests/video/matrix_near.h"
#include "tests/video/point_polygonizer_at.h"
#include "tests/video/polygon_device_bus.h"
#include "video/display_context.h"
#include "video/polygonizer.h"

// A board's polygon device on its bus, and a polygonizer drawing into a recording device.
class DisplayListFixture : public testing::Test, public PolygonDeviceBus {
protected:
    void SetUp() override {
        ASSERT_TRUE(display.init(480, 640, nullptr, -1, false, 32, 32, 60));
        point_polygonizer_at(*polygonizer, display);
    }

    RecordingDevice& recorder() { return system.last_context->recording_device(); }

    // A model of one triangle whose first vertex's x is `tag`, so draws tell models apart.
    void add_model(uint32_t list_number, float tag) {
        std::vector<Model>& models = polygonizer->core.models;
        // The table only grows, so models can be added in any order. Entry 0 lands at index 69.
        // Adding the same number twice gives that model a second batch, and so a second tag per
        // draw.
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
            // Screen fills and 2D quads are drawn without indices, so this test leaves them out
            // and keeps the models.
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

    // The order of these members matters: display refers to system, and polygonizer holds pointers
    // to display. Members are destroyed in reverse, so polygonizer goes first and never outlives
    // what it points to.
    RecordingGraphicsSystem system;
    DisplayContext display{system};
    std::unique_ptr<Polygonizer> polygonizer = Polygonizer::create();
};
