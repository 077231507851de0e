#pragma once

#include <algorithm>

#include "platform/vec.h"

namespace pelita {

/// Where the logical 1280x720 canvas lies in an output of some pixel size: scaled as large as
/// fits and centred. The same sum maps window points for input and renderer pixels for
/// drawing, so a touch lands where the tile is drawn on any screen.
struct CanvasFit {
    static constexpr float kWidth = 1280, kHeight = 720;
    float scale = 1;
    float offsetX = 0, offsetY = 0;
    int width = 1280, height = 720;

    static CanvasFit of(int width, int height) {
        CanvasFit f;
        f.width = std::max(1, width);
        f.height = std::max(1, height);
        f.scale = std::min(static_cast<float>(f.width) / kWidth, static_cast<float>(f.height) / kHeight);
        f.offsetX = (static_cast<float>(f.width) - kWidth * f.scale) / 2;
        f.offsetY = (static_cast<float>(f.height) - kHeight * f.scale) / 2;
        return f;
    }
    Vec2 toLogical(float x, float y) const { return {(x - offsetX) / scale, (y - offsetY) / scale}; }
    Vec2 toOutput(Vec2 logical) const { return {logical.x * scale + offsetX, logical.y * scale + offsetY}; }
};

}  // namespace pelita
