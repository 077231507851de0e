/*
 * Replaces the template entries in a scene's object lists with the objects of the template files
 * they name, parameters filled in. A list is walked item by item; a template entry is loaded, its
 * objects are copied with the parameters substituted, and the result is walked again one level
 * deeper before it joins the outer list. Substituting first lets a parameter choose the name or
 * parameters of a nested template. One budget is shared by every list and level of a document and
 * starts anew with the next, while loaded template files are kept between documents.
 */
#include "platform/scene/templates.h"

#include "platform/assets.h"
#include "platform/files/json_file.h"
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
    // Climbs to the place that has `start`, then adds keys and indexes on the way back: start
    // "objects[0].params", index 1 and key "image" give "objects[0].params[1].image". The links
    // point into the callers' stack frames, so a Place must not be kept after the call it was made
    // for.
    std::string text() const {
        if (start) return *start;
        const std::string above = up->text();
        return key ? at(above, *key).text() : at(above, index).text();
    }
};

/// The parameters of one use: those it gives, then the template's defaults, looked up where
/// they lie rather than copied for every use.
struct Params {
    const json& given;
    const json& defaults;
    // A given parameter wins even when its value is null; the default is used only when the key is
    // absent.
    const json* find(const std::string& key) const {
        if (auto it = given.find(key); it != given.end()) return &*it;
        if (auto it = defaults.find(key); it != defaults.end()) return &*it;
        return nullptr;
    }
};

// Static because expandEntry keeps a pointer to it.
const json& noParams() {
    static const json none = json::object();
    return none;
}

/// `s` with each ${name} replaced. The budget pays for `s` as it is read (its own text and its
/// placeholders alike, so a string of parameters that are not given costs too) and for every
/// parameter's text put in.
std::string substituteString(const std::string& s, const Params& params, const std::string& file, const Place& where,
                             SceneReport& report, ExpansionBudget& budget) {
    if (!budget.takeText(s.size())) return {};
    std::string out;
    std::size_t pos = 0;
    while (true) {
        const auto open = s.find("${", pos);
        if (open == std::string::npos) break;
        const auto close = s.find('}', open);
        // An opening "${" with no "}" after it is no placeholder; the rest of the string, "${"
        // included, is copied as it stands after the loop.
        if (close == std::string::npos) break;
        const std::string key = s.substr(open + 2, close - open - 2);
        out.append(s, pos, open - pos);
        // Moved on before the lookup, so the `continue` below cannot meet the same placeholder
        // again. A parameter that is not given leaves nothing behind: "a${x}b" becomes "ab". Text
        // put in is not searched for further placeholders, since the search runs over `s` alone.
        pos = close + 1;
        const json* value = params.find(key);
        if (!value) {
            if (budget.problemsLeft == 0) {
                ++budget.problemsUntold;
                continue;
            }
            --budget.problemsLeft;
            report.add(file, where.text(), "template parameter '" + key + "' is not given");
        } else if (value->is_string()) {
            const std::string& text = value->get_ref<const std::string&>();
            if (!budget.takeText(text.size())) return {};
            out += text;
        } else {
            // Values other than strings go in as JSON text, so the number 3 becomes "3" and a list
            // keeps its brackets.
            const std::string text = value->dump();
            if (!budget.takeText(text.size())) return {};
            out += text;
        }
    }
    out.append(s, pos);
    return out;
}

/// How many values `v` holds, itself included, counting no further than `limit` + 1.
std::size_t valueCount(const json& v, std::size_t limit) {
    std::size_t n = 1;
    if (v.is_array() || v.is_object())
        for (const json& child : v) {
            // Stopping here also keeps `limit - n` from wrapping below zero. The list [1, 2]
            // counts as 3 values; with a limit of 1 the count stops at 2, enough to show it does
            // not fit.
            if (n > limit) break;
            n += valueCount(child, limit - n);
        }
    return n;
}

/// How many bytes of text (strings and keys) `v` holds, counting no further than past `limit`.
std::size_t textSize(const json& v, std::size_t limit) {
    // A single string is counted whole, even far past `limit`, as its size costs nothing to read.
    // {"a": "xyz"} holds 4 bytes.
    if (v.is_string()) return v.get_ref<const std::string&>().size();
    if (!v.is_structured()) return 0;
    std::size_t n = 0;
    for (auto it = v.begin(); it != v.end() && n <= limit; ++it) {
        if (v.is_object()) n += it.key().size();
        if (n <= limit) n += textSize(*it, limit - n);
    }
    return n;
}

// Copies `node` with its placeholders filled in, leaving the loaded template untouched for its
// next use. Once the budget is spent the result may be null or cut short, so the caller must check
// the budget before using it.
json substituteAt(const json& node, const Params& params, const std::string& file, const Place& where,
                  SceneReport& report, ExpansionBudget& budget) {
    // Tested before the decrement because `values` is unsigned and would wrap from zero.
    if (budget.spent()) return nullptr;
    --budget.values;
    if (node.is_string()) {
        const std::string& s = node.get_ref<const std::string&>();
        // A string that is one placeholder and nothing else takes the parameter's value with its
        // type: with size 40, "${size}" becomes the number 40, but "${size}px" the string "40px".
        // "${a}${b}" is kept out by the search for a second "${". If the parameter is not found,
        // substituteString below reports it.
        if (s.size() > 3 && s.rfind("${", 0) == 0 && s.back() == '}' && s.find("${", 2) == std::string::npos) {
            if (const json* value = params.find(s.substr(2, s.size() - 3))) {
                // The value is measured and paid for before it is copied, so one too large is
                // never built. Its count comes on top of the one already taken for the node: a
                // plain number costs 2 in all.
                const std::size_t size = valueCount(*value, budget.values);
                if (size > budget.values) return budget.values = 0, nullptr;
                budget.values -= size;
                if (!budget.takeText(textSize(*value, budget.bytes))) return nullptr;
                return *value;
            }
        }
        return substituteString(s, params, file, where, report, budget);
    }
    if (node.is_array()) {
        json out = json::array();
        for (std::size_t i = 0; i < node.size() && !budget.spent(); ++i)
            out.push_back(substituteAt(node[i], params, file, Place{.up = &where, .index = i}, report, budget));
        return out;
    }
    if (node.is_object()) {
        json out = json::object();
        // The order matters: the budget is looked at first, then the key's text is paid for, and
        // only then is the entry made.
        for (auto it = node.begin(); it != node.end() && !budget.spent() && budget.takeText(it.key().size()); ++it)
            out[it.key()] =
                substituteAt(it.value(), params, file, Place{.up = &where, .key = &it.key()}, report, budget);
        return out;
    }
    return node;
}

}  // namespace

void Templates::expand(json& doc, const std::string& file, std::initializer_list<const char*> keys,
                       SceneReport& report) {
    // Both are per document; without the reset, one scene's spending and its "too deeply" problem
    // would carry over to the next.
    budget_ = ExpansionBudget{};
    tooDeepReported_ = false;
    for (const char* key : keys)
        if (auto it = doc.find(key); it != doc.end()) expandList(*it, file, key, 0, report);
    if (budget_.problemsUntold > 0)
        report.add(file, "file", std::to_string(budget_.problemsUntold) + " more template parameters are not given");
}

// Builds a new list, since one template entry may give several objects or none; the order of the
// rest is kept.
void Templates::expandList(json& list, const std::string& file, const std::string& where, int depth,
                           SceneReport& report) {
    if (!list.is_array()) return;
    json out = json::array();
    for (std::size_t i = 0; i < list.size(); ++i) {
        json& item = list[i];
        const std::string w = at(where, i).text();
        if (item.is_object() && item.contains("template")) {
            // The result is not needed: an entry that fails adds nothing to `out`, and the list
            // goes on with the next item.
            expandEntry(item, out, file, w, depth, report);
            continue;
        }
        // Children keep the same depth, as it counts templates within templates and not objects
        // within objects. This has to come before the item is moved away.
        if (item.is_object() && item.contains("children"))
            expandList(item["children"], file, at(w, "children").text(), depth, report);
        out.push_back(std::move(item));
    }
    list = std::move(out);
}

bool Templates::expandEntry(json& item, json& out, const std::string& file, const std::string& w, int depth,
                            SceneReport& report) {
    if (budget_.spent()) return false;  // already reported where it ran out
    // A value that is no string becomes an empty name, so it meets the same problem as a bad name
    // below.
    const std::string name = item["template"].is_string() ? item["template"].get<std::string>() : "";
    if (name.empty() || !safeRelative(name) || name.find('/') != std::string::npos) {
        report.add(file, w + ".template", "expected the name of a file in scenes/templates");
        return false;
    }
    // Entries of the scene itself have depth 0, so depths 0 to 7 are expanded and an entry at
    // depth 8 is refused.
    if (depth >= kMaxTemplateDepth) {
        // Once per file: a template that uses itself many times would say so at every leaf.
        if (!tooDeepReported_) report.add(file, w + ".template", "templates nest too deeply");
        tooDeepReported_ = true;
        return false;
    }
    const json* tdoc = load(name, report);
    if (!tdoc) {
        // load() gives null both for a missing file and for an unreadable one; asking for the kind
        // tells which to report.
        const bool exists = files_->kind(kFolder + name + ".json") != FileKind::Missing;
        report.add(file, w + ".template",
                   exists ? "template '" + name + "' cannot be read" : "unknown template '" + name + "'");
        return false;
    }
    const json* defaults = &noParams();
    if (auto it = tdoc->find("params"); tdoc->is_object() && it != tdoc->end()) {
        if (it->is_object())
            defaults = &*it;
        else
            report.add("scenes/templates/" + name + ".json", "params", "expected an object of default parameters");
    }
    json given = json::object();
    if (item.contains("params") && !item["params"].is_object())
        report.add(file, w + ".params", "expected an object of parameters");
    else if (item.contains("params"))
        given = std::move(item["params"]);
    // A template without "objects" stands for an empty list: its entry vanishes with no problem
    // told.
    static const json kNoObjects = json::array();
    const json* objects = &kNoObjects;
    if (auto it = tdoc->find("objects"); tdoc->is_object() && it != tdoc->end()) objects = &*it;
    if (!objects->is_array()) {
        report.add("scenes/templates/" + name + ".json", "objects", "expected a list of objects");
        return false;
    }
    // A named variable because Place keeps only its address.
    const std::string where = w + ".params";
    json body = substituteAt(*objects, Params{given, *defaults}, file, Place{.start = &where}, report, budget_);
    // The body may be cut short at this point, so all of it is dropped. The budget stays spent,
    // and later template entries return at the top, which makes this problem appear once per
    // document.
    if (budget_.spent()) {
        const std::string what = budget_.textSpent ? std::to_string(kMaxExpandedBytes) + " bytes of text"
                                                   : std::to_string(kMaxExpandedValues) + " values";
        report.add(file, w + ".template",
                   "templates make more than " + what + " in all (template '" + name + "' went past it)");
        return false;
    }
    // The parameters are already filled in, so nested entries carry the outer values in their own
    // "params". The place names the template, as indexes now count within its objects.
    expandList(body, file, w + " (template " + name + ")", depth + 1, report);
    for (json& o : body) out.push_back(std::move(o));
    return true;
}

// A failed read is stored too, as an empty optional: the file is not tried again, and only the
// first caller's report is passed to the reader.
const json* Templates::load(const std::string& name, SceneReport& report) {
    auto it = loaded_.find(name);
    if (it == loaded_.end()) {
        const std::string file = kFolder + name + ".json";
        it = loaded_.emplace(name, readJsonFile(*files_, file, file, report)).first;
    }
    // The pointer stays valid while nested templates are loaded, since inserting into a std::map
    // does not move its entries.
    return it->second ? &*it->second : nullptr;
}

}  // namespace pelita
