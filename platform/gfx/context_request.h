#pragma once

class QWindow;

// What a rendering context is asked for. `library_default` lets the library choose, as the
// display asks when its first request fails.
struct ContextRequest {
    static constexpr int library_default = -1;

    int device_index = library_default;
    bool fullscreen = false;
    QWindow* window = nullptr;
    int color_bits = library_default;
    int depth_bits = library_default;
    int width = 0;
    int height = 0;
    int refresh_rate = library_default;
};
