#pragma once
// An axis-aligned rectangle (x, y, width, height), as screen areas and immediate-mode
// label rectangles are given. xMax and yMax are exclusive edges.
namespace engine {

struct ScreenRect {
    float x = 0;
    float y = 0;
    float width = 0;
    float height = 0;

    float xMin() const { return x; }
    float yMin() const { return y; }
    float xMax() const { return x + width; }
    float yMax() const { return y + height; }
    bool operator==(const ScreenRect&) const = default;
};

}  // namespace engine
