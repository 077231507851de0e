#include "platform/scene/templates.h"

#include "platform/assets.h"
#include "platform/scene/json_file.h"
#include "platform/scene/scene_reader.h"

namespace pelita {

using nlohmann::json;

namespace {

constexpr const char* kFolder = "scenes/templates/";

// Templates within templates, as deep as a scene's layout may need.
constexpr int kMaxTemplateDepth = 8;

/// Where a value lies, spelled out only when a problem names it: a template that makes a million
/// values must not build a million paths.
struct Place {
    const std::string* start = nullptr;  // the outermost place, or
    const Place* up = nullptr;           // the place this one is in, and
    const std::string* key = nullptr;    // its key there, or
    std::size_t index = 0;               // its index
    std::string text() const {
        if (start) return *start;
        return key ? at(up->text(), *key) : at(up->text(), index);
    }
};

std::string substituteString(const std::string& s, const json& params, const std::string& file, const Place& where,
                             SceneReport& report) {
    std::string out;
    std::size_t pos = 0;
    while (true) {
        const auto open = s.find("${", pos);
        if (open == std::string::npos) break;
        const auto close = s.find('}', open);
        if (close == std::string::npos) break;
        const std::string key = s.substr(open + 2, close - open - 2);
        out += s.substr(pos, open - pos);
        if (!params.contains(key))
            report.add(file, where.text(), "template parameter '" + key + "' is not given");
        else if (params[key].is_string())
            out += params[key].get<std::string>();
        else
            out += params[key].dump();
        pos = close + 1;
    }
    return out + s.substr(pos);
}

/// How many values `v` holds, itself included, counting no further than `limit` + 1.
std::size_t valueCount(const json& v, std::size_t limit) {
    std::size_t n = 1;
    if (v.is_array() || v.is_object())
        for (const json& child : v) {
            if (n > limit) break;
            n += valueCount(child, limit - n);
        }
    return n;
}

json substituteAt(const json& node, const json& params, const std::string& file, const Place& where,
                  SceneReport& report, std::size_t& budget) {
    if (budget == 0) return nullptr;
    --budget;
    if (node.is_string()) {
        const std::string& s = node.get_ref<const std::string&>();
        if (s.size() > 3 && s.rfind("${", 0) == 0 && s.back() == '}' && s.find("${", 2) == std::string::npos) {
            const std::string key = s.substr(2, s.size() - 3);
            if (params.contains(key)) {
                const std::size_t size = valueCount(params[key], budget);
                if (size > budget) return budget = 0, nullptr;
                budget -= size;
                return params[key];
            }
        }
        return substituteString(s, params, file, where, report);
    }
    if (node.is_array()) {
        json out = json::array();
        for (std::size_t i = 0; i < node.size() && budget > 0; ++i)
            out.push_back(substituteAt(node[i], params, file, Place{.up = &where, .index = i}, report, budget));
        return out;
    }
    if (node.is_object()) {
        json out = json::object();
        for (auto it = node.begin(); it != node.end() && budget > 0; ++it)
            out[it.key()] =
                substituteAt(it.value(), params, file, Place{.up = &where, .key = &it.key()}, report, budget);
        return out;
    }
    return node;
}

}  // namespace

json substitute(const json& node, const json& params, const std::string& file, const std::string& where,
                SceneReport& report, std::size_t& budget) {
    return substituteAt(node, params, file, Place{.start = &where}, report, budget);
}

void Templates::expand(json& list, const std::string& file, const std::string& where, SceneReport& report) {
    budget_ = kMaxExpandedValues;
    tooDeepReported_ = false;
    expandList(list, file, where, 0, report);
}

void Templates::expandList(json& list, const std::string& file, const std::string& where, int depth,
                           SceneReport& report) {
    if (!list.is_array()) return;
    json out = json::array();
    for (std::size_t i = 0; i < list.size(); ++i) {
        json& item = list[i];
        const std::string w = at(where, i);
        if (item.is_object() && item.contains("template")) {
            expandEntry(item, out, file, w, depth, report);
            continue;
        }
        if (item.is_object() && item.contains("children"))
            expandList(item["children"], file, at(w, "children"), depth, report);
        out.push_back(std::move(item));
    }
    list = std::move(out);
}

bool Templates::expandEntry(json& item, json& out, const std::string& file, const std::string& w, int depth,
                            SceneReport& report) {
    if (budget_ == 0) return false;  // already reported where it ran out
    const std::string name = item["template"].is_string() ? item["template"].get<std::string>() : "";
    if (name.empty() || !safeRelative(name) || name.find('/') != std::string::npos) {
        report.add(file, w + ".template", "expected the name of a file in scenes/templates");
        return false;
    }
    if (depth >= kMaxTemplateDepth) {
        // Once per file: a template that uses itself many times would say so at every leaf.
        if (!tooDeepReported_) report.add(file, w + ".template", "templates nest too deeply");
        tooDeepReported_ = true;
        return false;
    }
    const json* tdoc = load(name, report);
    if (!tdoc) {
        const bool exists = files_->kind(kFolder + name + ".json") != FileKind::Missing;
        report.add(file, w + ".template",
                   exists ? "template '" + name + "' cannot be read" : "unknown template '" + name + "'");
        return false;
    }
    json params = tdoc->is_object() ? tdoc->value("params", json::object()) : json::object();
    if (!params.is_object()) {
        report.add("scenes/templates/" + name + ".json", "params", "expected an object of default parameters");
        params = json::object();
    }
    if (item.contains("params") && !item["params"].is_object())
        report.add(file, w + ".params", "expected an object of parameters");
    else if (item.contains("params"))
        for (auto& [k, v] : item["params"].items()) params[k] = std::move(v);
    const json objects = tdoc->is_object() ? tdoc->value("objects", json::array()) : json::array();
    if (!objects.is_array()) {
        report.add("scenes/templates/" + name + ".json", "objects", "expected a list of objects");
        return false;
    }
    json body = substitute(objects, params, file, w + ".params", report, budget_);
    if (budget_ == 0) {
        report.add(file, w + ".template",
                   "templates make more than " + std::to_string(kMaxExpandedValues) + " values in all");
        return false;
    }
    expandList(body, file, w + " (template " + name + ")", depth + 1, report);
    for (json& o : body) out.push_back(std::move(o));
    return true;
}

const json* Templates::load(const std::string& name, SceneReport& report) {
    auto it = loaded_.find(name);
    if (it == loaded_.end()) {
        const std::string file = kFolder + name + ".json";
        it = loaded_.emplace(name, readJsonFile(*files_, file, file, report)).first;
    }
    return it->second ? &*it->second : nullptr;
}

}  // namespace pelita
