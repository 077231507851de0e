/*
 * Loads scenes by name, expands their templates and builds them into Worlds. expanded() reads a
 * scene on first request and caches the document with the problems found; build(), attach() and
 * checkAll() all go through it, while checkFile() reads its file from disk each time.
 * buildDocument() does the building for both routes, and problems gather in a SceneReport while
 * the rest of the scene is still built.
 */
#include "platform/scene/scene_library.h"

#include <algorithm>

#include "platform/files/json_file.h"
#include "platform/scene/scene_builder.h"
#include "platform/scene/scene_reader.h"

namespace pelita {

namespace fs = std::filesystem;
using nlohmann::json;

// templates_ is given files_ and not the parameter, which has been moved from by then; files_ must
// therefore be declared first.
SceneLibrary::SceneLibrary(GameFiles files) : files_(std::move(files)), templates_(files_) {}

std::vector<std::string> SceneLibrary::sceneNames() const {
    std::vector<std::string> names;
    const std::string ext = ".json";
    for (const std::string& file : files_->list("scenes"))
        if (file.size() > ext.size() && file.compare(file.size() - ext.size(), ext.size(), ext) == 0)
            names.push_back(file.substr(0, file.size() - ext.size()));
    return names;
}

std::optional<json> SceneLibrary::expand(std::optional<json> doc, const std::string& shown, SceneReport& report) {
    if (!doc) return std::nullopt;
    if (!doc->is_object()) {
        report.add(shown, "file", "expected a JSON object with \"objects\"");
        return std::nullopt;
    }
    templates_.expand(*doc, shown, {"objects", "prefabs"}, report);
    (*doc)["__file"] = shown;
    return doc;
}

const json* SceneLibrary::expanded(const std::string& name, SceneReport& report) {
    auto it = cache_.find(name);
    if (it == cache_.end()) {
        // A scene name is a single path segment, so a name with '/' is refused before any file is
        // looked for.
        if (!safeRelative(name) || name.find('/') != std::string::npos) {
            report.add("scenes/" + name + ".json", "file", "is not a valid scene name");
            return nullptr;
        }
        const std::string file = "scenes/" + name + ".json";
        if (files_->kind(file) == FileKind::Missing) {
            report.add(file, "file", "no such scene");
            return nullptr;
        }
        // A report of its own, so that the cache stores this file's problems and not what the
        // caller had already gathered.
        SceneReport read;
        const std::string shown = files_->shown(file);
        auto doc = expand(readJsonFile(*files_, file, shown, read), shown, read);
        // A document that failed to load is cached too, as an empty one with its problems. A bad
        // name or a missing file is not, and is checked again next time.
        it = cache_.emplace(name, Entry{std::move(doc), std::move(read.problems)}).first;
    }
    report.problems.insert(report.problems.end(), it->second.problems.begin(), it->second.problems.end());
    return it->second.doc ? &*it->second.doc : nullptr;
}

namespace {
// Counts entries at every level with a list of its own instead of recursion: two objects, one with
// three children, give 5. Entries that are not objects count too, so the result can exceed what
// gets built.
std::size_t countObjects(const json& list) {
    std::size_t n = 0;
    std::vector<const json*> lists{&list};
    while (!lists.empty()) {
        const json* l = lists.back();
        lists.pop_back();
        if (!l->is_array()) continue;
        n += l->size();
        for (const json& o : *l)
            if (o.is_object())
                if (auto it = o.find("children"); it != o.end()) lists.push_back(&*it);
    }
    return n;
}
}  // namespace

void SceneLibrary::buildDocument(World& world, const json& doc, SceneReport& report) {
    if (!doc.is_object()) {
        report.add("scene", "file", "expected a JSON object with \"objects\"");
        return;
    }
    const std::string file =
        doc.contains("__file") && doc["__file"].is_string() ? doc["__file"].get<std::string>() : "scene";
    SceneReader read{report, file, world.assets()};
    read.knownKeys(doc, "", {"objects", "prefabs", "backdrop", "comment", "__file"});
    SceneBuilder builder(world, report, file);
    for (const char* key : {"objects", "prefabs"})
        if (auto it = doc.find(key); it != doc.end()) world.table().reserve(countObjects(*it));
    if (doc.contains("prefabs")) builder.objects(doc["prefabs"], {}, "prefabs", true);
    if (doc.contains("objects"))
        builder.objects(doc["objects"], {}, "objects", false);
    else
        report.add(file, "objects", "a scene needs a list of \"objects\"");
    if (doc.contains("backdrop")) builder.backdrop(doc["backdrop"]);
    // Last, because wiring may refer to any object or prefab of the document.
    builder.wireAll();
}

bool SceneLibrary::build(World& world, const std::string& name, SceneReport& report) {
    const json* doc = expanded(name, report);
    if (!doc) return false;
    buildDocument(world, *doc, report);
    // True means there was a document to build, not that it had no problems; those are in the
    // report.
    return true;
}

void SceneLibrary::attach(World& world) {
    // Works in two steps: the scene is loaded at once, so a failure is known early, and the
    // function returned builds it later. It captures this, so the library must outlive its use by
    // the World.
    world.setSceneBuilder([this](const std::string& name) -> World::SceneBuild {
        SceneReport report;
        const json* doc = expanded(name, report);
        if (!doc) {
            std::string why;
            for (const auto& p : report.problems) why += (why.empty() ? "" : "; ") + p;
            return World::SceneBuild::failed(why);
        }
        return [this, name](World& w) {
            SceneReport problems;
            // Asks by name again and gets the cached document, along with the loading problems
            // that the report above did not pass on.
            build(w, name, problems);
            for (const auto& p : problems.problems) w.log().error("scene: " + p);
        };
    });
}

SceneReport SceneLibrary::checkAll() {
    SceneReport report;
    for (const std::string& name : sceneNames()) {
        // A new World for each scene, so that no path can resolve to an object left by the scene
        // before.
        World world(WorldConfig{files_, std::nullopt});
        build(world, name, report);
    }
    return report;
}

SceneReport SceneLibrary::checkFile(const fs::path& file) {
    SceneReport report;
    const std::string shown = file.string();
    auto doc = expand(readJsonDiskFile(file, shown, report), shown, report);
    if (doc) {
        World world(WorldConfig{files_, std::nullopt});
        buildDocument(world, *doc, report);
    }
    return report;
}

}  // namespace pelita
