#pragma once

#include <string>
#include <vector>

#include "platform/assets.h"
#include "platform/scene_object.h"

namespace pelita {

/// A field's value as the loader resolved it from the scene data.
struct WireValue {
    SceneObject object;
    std::vector<SceneObject> objects;
    SoundClip clip;
    std::vector<SoundClip> clips;
    ImageAsset image;
    std::vector<ImageAsset> images;
    std::string text;
    bool flag = false;
    double number = 0;
};

}  // namespace pelita
