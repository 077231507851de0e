#pragma once

#include "platform/engine/internal.h"

#include <nlohmann/json.hpp>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "platform/scene/scene_reader.h"
#include "platform/scene_object.h"

namespace pelita {

class World;
struct ObjectData;

/// Builds one expanded scene document into a World: its objects and their components first
/// (scene_builder.cpp), then, once every object exists, their scripts, wired fields and event
/// bindings (wiring.cpp). What is sound is built even where a field is wrong, so a game with
/// one bad field still runs; every problem goes to the report.
class SceneBuilder {
public:
    SceneBuilder(World& world, SceneReport& report, std::string file);

    void objects(const nlohmann::json& list, const SceneObject& parent, const Where& where, bool prefab);
    void backdrop(const nlohmann::json& value);
    /// Scripts with their fields, then event bindings, so an event may call a script made later.
    void wireAll();

private:
    struct Made {
        SceneObject object;
        const nlohmann::json* scripts;  // its entry's, or none
        const nlohmann::json* events;
        std::string where;  // "Board/beruang (objects[0].children[2])"
    };

    /// An object entry's values by key, each found in one walk of the entry, in its order.
    struct Parts;

    void object(const nlohmann::json& entry, const SceneObject& parent, const Where& where, bool prefab);
    void properties(ObjectData& d, const Parts& parts, const std::string& w);
    void components(ObjectData& d, const Parts& parts, const std::string& w);

    // Wiring (wiring.cpp).
    void scripts(const SceneObject& o, const nlohmann::json& list, const std::string& who);
    void script(const SceneObject& o, const nlohmann::json& entry, const Where& where);
    void events(const SceneObject& o, const nlohmann::json& table, const std::string& who);
    bool binding(const nlohmann::json& v, const Where& where, struct Binding& b);
    bool bindingArgument(const nlohmann::json* arg, const Where& where, struct Binding& b);
    bool resolve(const struct FieldInfo& f, const nlohmann::json& v, const Where& where, struct WireValue& out);
    bool component(const SceneObject& o, const struct FieldInfo& f, const Where& where);
    SceneObject objectAt(const nlohmann::json& v, const Where& where);
    /// An object of this scene by path, through the index built as the scene was made; paths
    /// into objects that outlived the last scene are searched in the World.
    SceneObject lookup(const std::string& path) const;

    static constexpr int kMaxObjectDepth = 64;

    World& world_;
    SceneReader read_;
    int depth_ = 0;
    const std::string* parentPath_ = nullptr;  // the path of the object whose children are built
    std::vector<Made> made_;
    std::unordered_map<std::string, SceneObject> byPath_;
    std::unordered_set<std::string> olderRoots_;  // names of roots made before this scene
};

}  // namespace pelita
