#pragma once

#include "platform/engine/internal.h"

#include <algorithm>

#include "platform/assets.h"
#include "platform/color.h"
#include "platform/routine.h"

namespace pelita {

/// A picture with a colour and a displayed alpha that can cross-fade in game time. No picture
/// draws a plain panel of the colour.
struct ImageData {
    const PictureInfo* picture = nullptr;
    Color color{};
    float alpha = 1;  // displayed alpha
    float fadeFrom = 1, fadeTo = 1;
    Ticks fadeStart = 0, fadeEnd = 0;
    bool fading = false;
    bool preserveAspect = true;

    /// The displayed alpha at game time `now`: a fade is a line from its start to its end, so a
    /// new fade started mid-frame takes over from where the old one is, not from the last drawing.
    float alphaAt(Ticks now) const {
        if (!fading) return alpha;
        const Ticks span = fadeEnd - fadeStart;
        if (span <= 0 || now >= fadeEnd) return fadeTo;
        const double t = std::max(0.0, static_cast<double>(now - fadeStart) / static_cast<double>(span));
        return static_cast<float>(fadeFrom + (fadeTo - fadeFrom) * t);
    }
};

}  // namespace pelita
