#include "settings/default_settings.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "settings/parameter_file.h"

namespace {

// One step of filling the document: either change to a node or set a key of the current one.
struct DefaultStep {
    std::string_view node;
    std::string_view key;
    std::string_view value;
};

constexpr DefaultStep node(std::string_view path) { return {path, {}, {}}; }
constexpr DefaultStep key(std::string_view name, std::string_view value) { return {{}, name, value}; }

// In document order: the elements are created as the steps first reach them.
constexpr std::array default_steps{
    node("/general"), node("graphics"),
    key("texture_format", "1"), key("texture_reduction", "2"),
    key("gamma_correction", "0.650000"),  // 0.65f through "%f"
    key("black_level", "0.000000"), key("white_level", "1.000000"), key("frame_skip", "0"),
    key("no_wait", "0"), key("show_fps", "0"), key("interlace", "0"), key("interlace_level", "96"),
    key("texture_filtering", "1"), key("depth_bias", "1"), key("texture_mipmap", "0"),
    node("../sound"),
    key("enable_sound", "1"), key("playback_freq", "44100"), key("buffer_size", "200"),
    key("volume", "0.500000"),
    node("../control"), node("joystick"), node("axis"),
    key("handle", "X"), key("gas", "2"), key("brake", "3"),
    node("../button"),
    key("coin1", "8"), key("coin2", "9"), key("clutch", "4"), key("shift1", "12"), key("shift2", "14"),
    key("shift3", "15"), key("shift4", "13"), key("shift_up", "7"), key("shift_down", "6"), key("test", "0"),
    key("service", "1"), key("view_change", "5"), key("pause", "11"),
    node("../../keyboard"), node("axis"), node("../button"), node("../../.."),
    node("/game/RidgeRacer"),
    node("/game/RidgeRacer2"), key("no_time_up", "0"), key("system_type", "0"),
    node("/game/RaveRacer"),
};

}  // namespace

void write_default_settings(ParameterFile& settings) {
    if (settings.has_value("/version") && settings.get_int("/version") > 1) return;
    settings.set_string("/version", "2");
    for (const DefaultStep& step : default_steps) {
        if (step.key.empty()) {
            settings.change_node(step.node);
        } else {
            settings.set_string(step.key, step.value);
        }
    }
}

std::string_view default_setting(std::string_view name) {
    const auto* step = std::ranges::find(default_steps, name, &DefaultStep::key);
    return step != default_steps.end() ? step->value : std::string_view{};
}
