#include "platform/scene/scene_library.h"

#include <algorithm>

#include "platform/scene/json_file.h"
#include "platform/scene/scene_builder.h"
#include "platform/scene/scene_reader.h"

namespace pelita {

namespace fs = std::filesystem;
using nlohmann::json;

SceneLibrary::SceneLibrary(fs::path assets)
    : assets_(std::move(assets)), templates_(assets_ / "scenes" / "templates") {}

std::vector<std::string> SceneLibrary::sceneNames() const {
    std::vector<std::string> names;
    std::error_code ec;
    for (fs::directory_iterator it(assets_ / "scenes", ec), end; !ec && it != end; it.increment(ec))
        if (it->is_regular_file(ec) && it->path().extension() == ".json") names.push_back(it->path().stem().string());
    std::sort(names.begin(), names.end());
    return names;
}

std::string SceneLibrary::shownName(const fs::path& file) const {
    // Problems name the file as a developer would type it: relative to the project when inside it.
    std::error_code ec;
    const std::string relative = fs::absolute(file, ec)
                                     .lexically_normal()
                                     .lexically_relative(fs::absolute(assets_, ec).lexically_normal().parent_path())
                                     .string();
    return relative.empty() || relative.rfind("..", 0) == 0 ? file.string() : relative;
}

std::optional<json> SceneLibrary::readExpanded(const fs::path& file, SceneReport& report) {
    const std::string shown = shownName(file);
    std::optional<json> doc = readJsonFile(file, shown, report);
    if (!doc) return std::nullopt;
    if (!doc->is_object()) {
        report.add(shown, "file", "expected a JSON object with \"objects\"");
        return std::nullopt;
    }
    for (const char* key : {"objects", "prefabs"})
        if (doc->contains(key)) templates_.expand((*doc)[key], shown, key, report);
    (*doc)["__file"] = shown;
    return doc;
}

const json* SceneLibrary::expanded(const std::string& name, SceneReport& report) {
    auto it = cache_.find(name);
    if (it == cache_.end()) {
        if (!Assets::safeRelative(name) || name.find('/') != std::string::npos) {
            report.add("scenes/" + name + ".json", "file", "is not a valid scene name");
            return nullptr;
        }
        const fs::path file = assets_ / "scenes" / (name + ".json");
        std::error_code ec;
        if (!fs::exists(file, ec)) {
            report.add("scenes/" + name + ".json", "file", "no such scene");
            return nullptr;
        }
        SceneReport read;
        auto doc = readExpanded(file, read);
        it = cache_.emplace(name, Entry{std::move(doc), std::move(read.problems)}).first;
    }
    report.problems.insert(report.problems.end(), it->second.problems.begin(), it->second.problems.end());
    return it->second.doc ? &*it->second.doc : nullptr;
}

namespace {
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
    builder.wireAll();
}

bool SceneLibrary::build(World& world, const std::string& name, SceneReport& report) {
    const json* doc = expanded(name, report);
    if (!doc) return false;
    buildDocument(world, *doc, report);
    return true;
}

void SceneLibrary::attach(World& world) {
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
            build(w, name, problems);
            for (const auto& p : problems.problems) w.log().error("scene: " + p);
        };
    });
}

SceneReport SceneLibrary::checkAll() {
    SceneReport report;
    for (const std::string& name : sceneNames()) {
        World world(WorldConfig{assets_, std::nullopt});
        build(world, name, report);
    }
    return report;
}

SceneReport SceneLibrary::checkFile(const fs::path& file) {
    SceneReport report;
    auto doc = readExpanded(file, report);
    if (doc) {
        World world(WorldConfig{assets_, std::nullopt});
        buildDocument(world, *doc, report);
    }
    return report;
}

}  // namespace pelita
