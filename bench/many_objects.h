#pragma once

// The scene both benchmarks build to see how a build grows with the scene's size.

#include <nlohmann/json.hpp>
#include <string>

namespace pelita::bench {

/// A scene of `count` root objects: pictures, or buttons whose click is bound to a handler by
/// object path, as the menus are.
inline nlohmann::json sceneOf(int count, bool bound) {
    nlohmann::json objects = nlohmann::json::array();
    for (int i = 0; i < count; ++i) {
        const std::string name = "o" + std::to_string(i);
        nlohmann::json o{{"name", name},
                         {"position", {40 + (i % 30) * 40, 40 + (i / 30 % 16) * 40}},
                         {"size", {36, 36}},
                         {"image", bound ? "pictures/ui/button.svg" : "pictures/animals/bear.svg"}};
        if (bound) {
            o["button"] = true;
            o["scripts"] = {{{"script", "menutombol"}}};
            o["events"] = {{"click", {{"call", name + ":menutombol.changemenuscene"}, {"arg", "main"}}}};
        }
        objects.push_back(o);
    }
    return {{"objects", objects}};
}

}  // namespace pelita::bench
