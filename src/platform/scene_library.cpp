/*
 * Turns JSON scene documents into objects in a World, collecting problems in a SceneReport so that
 * one run can show many of them. A scene file is parsed, its template entries are replaced by the
 * objects they stand for, and the result is cached by name. A Builder then walks the document
 * twice: first it creates objects with their components, then it wires scripts and after them
 * events, so a path may point to an object that comes later. The Builder keeps pointers into the
 * document, which must stay alive and unchanged until wiring is done. Loading by name goes through
 * the cache, while checking a single file reads it afresh.
 */
#include "scene_library.h"

#include <algorithm>
#include <fstream>
#include <sstream>

#include "registry.h"

namespace pelita {

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

// Template entries are expanded at depths 0 to 7; one met at depth 8 is reported and dropped. That
// limit is what ends the expansion of a template that includes itself.
constexpr int kMaxTemplateDepth = 8;

// An empty prefix gives the bare key, so a problem at the top of the document reads "comment" and
// not ".comment".
std::string at(const std::string& where, const std::string& key) { return where.empty() ? key : where + "." + key; }
std::string at(const std::string& where, std::size_t index) { return where + "[" + std::to_string(index) + "]"; }

// Template parameters -------------------------------------------------------------------------

/// Replaces ${name} in every string of `node`. A string that is exactly "${name}" takes the
/// parameter's JSON value as it is, so a template can pass numbers, lists and objects.
json substitute(const json& node, const json& params, const std::string& file, const std::string& where,
                SceneReport& report) {
    // Works on a copy, node by node. Only string values are searched: object keys stay as written,
    // and text that comes from a parameter is not searched again in the same pass.
    if (node.is_string()) {
        const std::string& s = node.get_ref<const std::string&>();
        // More than 3 characters means the name has at least one: "${n}" has 4, and substr(2, 1)
        // gives "n". The search from 2 turns away "${a}${b}", which also starts and ends like a
        // single parameter. A name that is not in params falls through to the loop below, where it
        // is reported.
        if (s.size() > 3 && s.rfind("${", 0) == 0 && s.back() == '}' && s.find("${", 2) == std::string::npos) {
            const std::string key = s.substr(2, s.size() - 3);
            if (params.contains(key)) return params[key];
        }
        std::string out;
        std::size_t pos = 0;
        // Copies the text between parameters and puts each value in its place. With n = 3 and
        // total = "ten", "Card ${n} of ${total}" becomes "Card 3 of ten". A "${" without a closing
        // brace ends the loop and stays in the text as it is.
        while (true) {
            const auto open = s.find("${", pos);
            if (open == std::string::npos) break;
            const auto close = s.find('}', open);
            if (close == std::string::npos) break;
            const std::string key = s.substr(open + 2, close - open - 2);
            out += s.substr(pos, open - pos);
            if (!params.contains(key)) {
                // The parameter leaves a gap and the rest goes on: "a${x}b" without x becomes
                // "ab".
                report.add(file, where, "template parameter '" + key + "' is not given");
            } else if (params[key].is_string()) {
                // Strings are pasted directly, because dump() would put JSON quotes around them.
                out += params[key].get<std::string>();
            } else {
                out += params[key].dump();
            }
            pos = close + 1;
        }
        out += s.substr(pos);
        return out;
    }
    if (node.is_array()) {
        json out = json::array();
        for (std::size_t i = 0; i < node.size(); ++i)
            out.push_back(substitute(node[i], params, file, at(where, i), report));
        return out;
    }
    if (node.is_object()) {
        json out = json::object();
        for (const auto& [k, v] : node.items()) out[k] = substitute(v, params, file, at(where, k), report);
        return out;
    }
    // Numbers, booleans and null cannot hold a parameter.
    return node;
}

// Typed reads with a problem for each mismatch -----------------------------------------------

struct Reader {
    // Held by reference, so that the separate Readers in buildInto and Builder add to one and the
    // same report.
    SceneReport& report;
    std::string file;

    void problem(const std::string& where, const std::string& what) const { report.add(file, where, what); }

    // Like the other readers here, leaves out untouched on a mismatch. Callers rely on it: they
    // pass a member that already holds its default and ignore the result, so a bad value means the
    // default stays.
    bool number(const json& v, const std::string& where, float& out) const {
        if (!v.is_number()) {
            problem(where, "expected a number");
            return false;
        }
        out = v.get<float>();
        return true;
    }
    bool boolean(const json& v, const std::string& where, bool& out) const {
        if (!v.is_boolean()) {
            problem(where, "expected true or false");
            return false;
        }
        out = v.get<bool>();
        return true;
    }
    bool string(const json& v, const std::string& where, std::string& out) const {
        if (!v.is_string()) {
            problem(where, "expected a string");
            return false;
        }
        out = v.get<std::string>();
        return true;
    }
    // Writes as many floats as the list holds, so out needs room for max of them. Places beyond
    // the list's length keep what the caller put there: a position of [10, 20] leaves the third at
    // 0. Nothing is written unless the whole list passes the check.
    bool vec(const json& v, const std::string& where, float* out, std::size_t min, std::size_t max) const {
        if (!v.is_array() || v.size() < min || v.size() > max ||
            !std::all_of(v.begin(), v.end(), [](const json& e) { return e.is_number(); })) {
            problem(where, "expected a list of " + std::to_string(min) +
                               (min == max ? "" : " to " + std::to_string(max)) + " numbers");
            return false;
        }
        for (std::size_t i = 0; i < v.size(); ++i) out[i] = v[i].get<float>();
        return true;
    }
    // Takes hex text or a list of 3 or 4 numbers. "#ffcc00" gives 1, 204 / 255 = 0.8 and 0, with
    // alpha 1. List values are used as they are, without scaling or clamping.
    bool colour(const json& v, const std::string& where, Color& out) const {
        if (v.is_string()) {
            const std::string s = v.get<std::string>();
            // The length and digit tests come first because std::stoi throws on text that has no
            // number, and because byte(7) needs the nine-character form.
            if ((s.size() == 7 || s.size() == 9) && s[0] == '#' &&
                s.find_first_not_of("0123456789abcdefABCDEF", 1) == std::string::npos) {
                auto byte = [&](std::size_t i) {
                    return static_cast<float>(std::stoi(s.substr(i, 2), nullptr, 16)) / 255.0f;
                };
                out = {byte(1), byte(3), byte(5), s.size() == 9 ? byte(7) : 1.0f};
                return true;
            }
            problem(where, "expected a colour like \"#ffcc00\" or [r, g, b, a]");
            return false;
        }
        // Starts at 1 throughout, so a list of three numbers is opaque.
        float c[4] = {1, 1, 1, 1};
        if (!vec(v, where, c, 3, 4)) return false;
        out = {c[0], c[1], c[2], c[3]};
        return true;
    }
    // Reports misspelt or misplaced keys without rejecting the value; the caller goes on to read
    // the keys it knows.
    void knownKeys(const json& v, const std::string& where, std::initializer_list<const char*> keys) const {
        for (const auto& [k, val] : v.items()) {
            const std::string& name = k;  // clang 14 cannot capture a structured binding
            if (std::none_of(keys.begin(), keys.end(), [&](const char* key) { return name == key; }))
                problem(at(where, k), "unknown key '" + k + "'");
        }
    }
};

// Building -----------------------------------------------------------------------------------

struct Made {
    SceneObject object;
    // Points into the document being built and is not a copy, so the document may not be changed
    // or destroyed before wireAll() has run.
    const json* entry;
    std::string where;  // "Board/beruang" (objects[0].children[2])
};

// Builds in two stages. objects() may be called several times and creates the objects and
// components, noting each in made_; wireAll() then goes through made_. World, report and document
// are not owned and must outlive the builder.
class Builder {
public:
    Builder(World& world, SceneReport& report, std::string file)
        : world_(world), read_{report, std::move(file)}, assets_(world.assets()) {}

    // The prefab flag applies to the entries of this list alone, since object() passes false for
    // their children. For prefabs the parent goes unused.
    void objects(const json& list, const SceneObject& parent, const std::string& where, bool prefab) {
        if (!list.is_array()) {
            read_.problem(where, "expected a list of objects");
            return;
        }
        for (std::size_t i = 0; i < list.size(); ++i) object(list[i], parent, at(where, i), prefab);
    }

    // Call it once, after the last objects(): script fields name other objects by path, so these
    // have to exist by then. A second call would go through addScript again for the same entries.
    void wireAll() {
        for (const Made& m : made_)
            if (auto it = m.entry->find("scripts"); it != m.entry->end()) scripts(m.object, *it, m.where);
        // Bindings after every script exists, so an event may call a script made later.
        for (const Made& m : made_)
            if (auto it = m.entry->find("events"); it != m.entry->end()) events(m.object, *it, m.where);
    }

private:
    // Creates one object, then its components, its children and last its grid layout. Without a
    // usable name nothing is created, and the entry's children are lost with it. Any other bad
    // value is reported and the object is kept.
    void object(const json& entry, const SceneObject& parent, const std::string& where, bool prefab) {
        if (!entry.is_object()) {
            read_.problem(where, "expected an object");
            return;
        }
        read_.knownKeys(entry, where,
                        {"name",      "active", "position",  "size",    "scale",  "tag",      "blocksInput",
                         "collider",  "image",  "text",      "button",  "sound",  "video",    "textureView",
                         "particles", "grid",   "animation", "scripts", "events", "children", "comment"});
        std::string name;
        // contains() comes first because operator[] on a const json must not be given an absent
        // key. A name of the wrong type is reported by the reader, so the branch adds a message
        // just for the missing one.
        if (!entry.contains("name") || !read_.string(entry["name"], at(where, "name"), name)) {
            if (!entry.contains("name")) read_.problem(where, "an object needs a \"name\"");
            return;
        }
        // The slash separates the names in an object path such as "Board/beruang". The object is
        // still created, so problems further down in the entry come out in the same run.
        if (name.find('/') != std::string::npos) read_.problem(at(where, "name"), "a name cannot contain '/'");
        SceneObject o = prefab ? world_.createPrefab(name) : world_.createObject(name, parent);
        ObjectData& d = o.data();
        // Children are given where and not w, so a nested location does not pile up object paths.
        // A child's problem reads "Board/beruang (objects[0].children[2]).position".
        const std::string w = o.path() + " (" + where + ")";
        if (auto it = entry.find("active"); it != entry.end()) read_.boolean(*it, at(w, "active"), d.active);
        if (auto it = entry.find("position"); it != entry.end()) {
            // Two numbers leave z at 0. A list that fails the check leaves the object's position
            // as it was created.
            float p[3] = {0, 0, 0};
            if (read_.vec(*it, at(w, "position"), p, 2, 3)) d.local = {p[0], p[1], p[2]};
        }
        if (auto it = entry.find("size"); it != entry.end()) {
            float s[2] = {0, 0};
            if (read_.vec(*it, at(w, "size"), s, 2, 2)) d.size = {s[0], s[1]};
        }
        if (auto it = entry.find("scale"); it != entry.end()) read_.number(*it, at(w, "scale"), d.scale);
        if (auto it = entry.find("tag"); it != entry.end()) read_.string(*it, at(w, "tag"), d.tag);
        if (auto it = entry.find("blocksInput"); it != entry.end())
            read_.boolean(*it, at(w, "blocksInput"), d.blocksInput);
        if (auto it = entry.find("collider"); it != entry.end()) read_.boolean(*it, at(w, "collider"), d.collider);
        if (auto it = entry.find("image"); it != entry.end()) image(d, *it, at(w, "image"));
        if (auto it = entry.find("text"); it != entry.end()) text(d, *it, at(w, "text"));
        if (auto it = entry.find("button"); it != entry.end()) button(d, *it, at(w, "button"));
        if (auto it = entry.find("sound"); it != entry.end()) sounds(d, *it, at(w, "sound"));
        if (auto it = entry.find("video"); it != entry.end()) video(d, *it, at(w, "video"));
        if (auto it = entry.find("textureView"); it != entry.end())
            read_.boolean(*it, at(w, "textureView"), d.textureView);
        if (auto it = entry.find("particles"); it != entry.end()) particles(d, *it, at(w, "particles"));
        if (auto it = entry.find("grid"); it != entry.end()) grid(d, *it, at(w, "grid"));
        if (auto it = entry.find("animation"); it != entry.end()) animation(d, *it, at(w, "animation"));
        // Noted ahead of the children, so in made_ a parent stands before its descendants and its
        // scripts are added first.
        made_.push_back({o, &entry, w});  // w names the object: "Board/beruang (objects[0].children[7])"
        if (auto it = entry.find("children"); it != entry.end()) objects(*it, o, at(where, "children"), false);
        // Laid out after the recursion, when the children are there to be placed; a grid inside a
        // grid is therefore done before the outer one. The data is fetched again because d was
        // taken before the children were created, and nothing depends on that reference lasting
        // through their creation.
        if (o.data().grid) world_.layoutGrid(o.id());
    }

    // Null means the value was not a string. A missing asset is reported but its info is still
    // returned, so callers go on with an entry whose exists is false.
    const PictureInfo* picture(const json& v, const std::string& where) {
        std::string path;
        if (!read_.string(v, where, path)) return nullptr;
        const PictureInfo* info = assets_.picture(path);
        if (!info->exists) read_.problem(where, "missing asset '" + path + "'");
        return info;
    }

    const ClipInfo* clip(const json& v, const std::string& where) {
        std::string path;
        if (!read_.string(v, where, path)) return nullptr;
        const ClipInfo* info = assets_.clip(path);
        if (!info->exists) read_.problem(where, "missing asset '" + path + "'");
        return info;
    }

    // A plain string is short for an object with just a picture. The component is set even when
    // the value was unusable, so a script field that points here does not also complain that the
    // object has no image.
    void image(ObjectData& d, const json& v, const std::string& where) {
        ImageData im;
        if (v.is_string()) {
            im.picture = picture(v, where);
        } else if (v.is_object()) {
            read_.knownKeys(v, where, {"picture", "color", "alpha", "preserveAspect"});
            if (v.contains("picture")) im.picture = picture(v["picture"], at(where, "picture"));
            if (v.contains("color")) read_.colour(v["color"], at(where, "color"), im.color);
            if (v.contains("alpha")) read_.number(v["alpha"], at(where, "alpha"), im.alpha);
            if (v.contains("preserveAspect"))
                read_.boolean(v["preserveAspect"], at(where, "preserveAspect"), im.preserveAspect);
        } else {
            read_.problem(where, "expected a picture path or an object");
        }
        d.image = im;
    }

    // A plain string is short for the text alone, with font, size and colour at their defaults. As
    // with images, the component is set whatever the value was.
    void text(ObjectData& d, const json& v, const std::string& where) {
        TextData t;
        if (v.is_string()) {
            t.text = v.get<std::string>();
        } else if (v.is_object()) {
            read_.knownKeys(v, where, {"text", "font", "size", "color"});
            if (v.contains("text")) read_.string(v["text"], at(where, "text"), t.text);
            if (v.contains("font")) {
                read_.string(v["font"], at(where, "font"), t.font);
                // The order matters: a name that safeRelative refuses is not looked up on disk.
                // The check covers whatever t.font holds after the read, and the name stays in t
                // either way.
                if (!Assets::safeRelative(t.font) || !fs::is_regular_file(assets_.resolve(t.font)))
                    read_.problem(at(where, "font"), "missing asset '" + t.font + "'");
            }
            if (v.contains("size")) read_.number(v["size"], at(where, "size"), t.size);
            if (v.contains("color")) read_.colour(v["color"], at(where, "color"), t.color);
        } else {
            read_.problem(where, "expected a string or an object");
        }
        d.text = t;
    }

    // A plain boolean stands for a button with all defaults. The "interactable" setting needs the
    // object form.
    void button(ObjectData& d, const json& v, const std::string& where) {
        ButtonData b;
        if (v.is_object()) {
            read_.knownKeys(v, where, {"interactable"});
            if (v.contains("interactable")) read_.boolean(v["interactable"], at(where, "interactable"), b.interactable);
        } else if (!v.is_boolean()) {
            read_.problem(where, "expected true or an object");
        }
        d.button = b;
    }

    void sounds(ObjectData& d, const json& v, const std::string& where) {
        // Wraps a lone value so that one loop serves both forms. The copy may end with the
        // function, because clip() returns a pointer to the asset's info and not into the list.
        const json list = v.is_array() ? v : json::array({v});
        for (std::size_t i = 0; i < list.size(); ++i) {
            const json& s = list[i];
            const std::string w = v.is_array() ? at(where, i) : where;
            PlayerData p;
            if (s.is_string()) {
                p.clip = clip(s, w);
            } else if (s.is_object()) {
                read_.knownKeys(s, w, {"clip", "playOnCreate", "delay", "loop", "volume"});
                float delay = 0;
                // Given in seconds in the document but kept in ticks. A bad value leaves the
                // default start delay.
                if (s.contains("delay") && read_.number(s["delay"], at(w, "delay"), delay))
                    p.startDelay = secondsToTicks(delay);
                if (s.contains("clip")) p.clip = clip(s["clip"], at(w, "clip"));
                if (s.contains("playOnCreate")) read_.boolean(s["playOnCreate"], at(w, "playOnCreate"), p.playOnCreate);
                if (s.contains("loop")) read_.boolean(s["loop"], at(w, "loop"), p.loop);
                if (s.contains("volume")) read_.number(s["volume"], at(w, "volume"), p.volume);
            } else {
                read_.problem(w, "expected a sound path or an object");
            }
            // Added even after a problem, so that a player's position among those added here
            // matches its position in the list.
            d.players.push_back(p);
        }
    }

    void video(ObjectData& d, const json& v, const std::string& where) {
        VideoData vd;
        if (!v.is_object()) {
            read_.problem(where, "expected an object");
        } else {
            read_.knownKeys(v, where, {"video", "playOnCreate", "prepareSeconds"});
            if (v.contains("video")) read_.string(v["video"], at(where, "video"), vd.video);
            if (v.contains("playOnCreate"))
                read_.boolean(v["playOnCreate"], at(where, "playOnCreate"), vd.playOnCreate);
            // The reader writes floats, so a local copy takes the value, starting from the
            // default. The member is replaced only when the read succeeds.
            float secs = static_cast<float>(vd.prepareSeconds);
            if (v.contains("prepareSeconds") && read_.number(v["prepareSeconds"], at(where, "prepareSeconds"), secs))
                vd.prepareSeconds = secs;
        }
        d.video = vd;
    }

    void particles(ObjectData& d, const json& v, const std::string& where) {
        ParticleData p;
        if (v.is_object()) {
            read_.knownKeys(v, where, {"count", "lifetime", "speed", "size", "colors"});
            // Float copies for members that the float reader cannot write to directly. They go
            // back after a successful read, and count is cut to a whole number: 12.9 becomes 12.
            float n = static_cast<float>(p.count), life = static_cast<float>(p.lifetime);
            if (v.contains("count") && read_.number(v["count"], at(where, "count"), n)) p.count = static_cast<int>(n);
            if (v.contains("lifetime") && read_.number(v["lifetime"], at(where, "lifetime"), life)) p.lifetime = life;
            if (v.contains("speed")) read_.number(v["speed"], at(where, "speed"), p.speed);
            if (v.contains("size")) read_.number(v["size"], at(where, "size"), p.size);
            if (v.contains("colors")) {
                // A given list replaces the default colours and does not add to them. Colours that
                // cannot be read are left out.
                p.colors.clear();
                for (std::size_t i = 0; i < v["colors"].size(); ++i) {
                    Color c;
                    if (read_.colour(v["colors"][i], at(at(where, "colors"), i), c)) p.colors.push_back(c);
                }
            }
        } else if (!v.is_boolean()) {
            read_.problem(where, "expected true or an object");
        }
        d.particles = p;
    }

    void grid(ObjectData& d, const json& v, const std::string& where) {
        GridLayoutData g;
        if (!v.is_object()) {
            read_.problem(where, "expected an object");
        } else {
            read_.knownKeys(v, where, {"columns", "cell", "spacing"});
            float cols = static_cast<float>(g.columns);
            // Truncates and then keeps at least one column: 3.7 gives 3, while 0 and -2 both give
            // 1.
            if (v.contains("columns") && read_.number(v["columns"], at(where, "columns"), cols))
                g.columns = std::max(1, static_cast<int>(cols));
            // vec() writes two floats starting at x, so the type of cell, like that of spacing,
            // must keep y directly behind x.
            if (v.contains("cell")) read_.vec(v["cell"], at(where, "cell"), &g.cell.x, 2, 2);
            if (v.contains("spacing")) read_.vec(v["spacing"], at(where, "spacing"), &g.spacing.x, 2, 2);
        }
        d.grid = g;
    }

    // Appends the pairs in document order without sorting them by time. A pair that is not exactly
    // two numbers is reported and left out, and the others stay.
    void keyframes(const json& v, const std::string& where, std::vector<Keyframe>& out) {
        if (!v.is_array()) {
            read_.problem(where, "expected a list of [time, value] pairs");
            return;
        }
        for (std::size_t i = 0; i < v.size(); ++i) {
            float kv[2];
            if (read_.vec(v[i], at(where, i), kv, 2, 2)) out.push_back({kv[0], kv[1]});
        }
    }

    // Reads states before transitions, because a transition's target is checked against the states
    // collected so far. A value that is not an object still gives the object an empty animation,
    // so script fields that need one find it.
    void animation(ObjectData& d, const json& v, const std::string& where) {
        AnimationData a;
        if (!v.is_object()) {
            read_.problem(where, "expected an object");
            d.animation = a;
            return;
        }
        read_.knownKeys(v, where, {"states", "transitions"});
        if (v.contains("states")) {
            for (std::size_t i = 0; i < v["states"].size(); ++i) {
                const json& s = v["states"][i];
                const std::string w = at(at(where, "states"), i);
                AnimationState st;
                read_.knownKeys(s, w, {"name", "length", "loop", "alpha", "x", "y", "scale"});
                if (s.contains("name")) read_.string(s["name"], at(w, "name"), st.name);
                float len = 0;
                if (s.contains("length") && read_.number(s["length"], at(w, "length"), len)) st.length = len;
                if (s.contains("loop")) read_.boolean(s["loop"], at(w, "loop"), st.loop);
                if (s.contains("alpha")) keyframes(s["alpha"], at(w, "alpha"), st.alpha);
                if (s.contains("x")) keyframes(s["x"], at(w, "x"), st.x);
                if (s.contains("y")) keyframes(s["y"], at(w, "y"), st.y);
                if (s.contains("scale")) keyframes(s["scale"], at(w, "scale"), st.scale);
                a.states.push_back(st);
            }
        }
        if (v.contains("transitions")) {
            for (std::size_t i = 0; i < v["transitions"].size(); ++i) {
                const json& t = v["transitions"][i];
                const std::string w = at(at(where, "transitions"), i);
                AnimationTransition tr;
                read_.knownKeys(t, w, {"from", "trigger", "to"});
                if (t.contains("from")) read_.string(t["from"], at(w, "from"), tr.from);
                if (t.contains("trigger")) read_.string(t["trigger"], at(w, "trigger"), tr.trigger);
                if (t.contains("to")) read_.string(t["to"], at(w, "to"), tr.to);
                // Compares names exactly, after all states are in, so the order of states does not
                // matter. An unknown target is reported and the transition is kept; "from" and
                // "trigger" are not checked against anything.
                const bool known = std::any_of(a.states.begin(), a.states.end(),
                                               [&](const AnimationState& s) { return s.name == tr.to; });
                if (!known) read_.problem(at(w, "to"), "unknown state '" + tr.to + "'");
                a.transitions.push_back(tr);
            }
        }
        d.animation = a;
    }

    // Looks the path up in the world as it stands, which is why wiring waits until all objects
    // exist. A failed lookup is reported here and shows to the caller as an object that is not
    // alive.
    SceneObject objectAt(const json& v, const std::string& where) {
        std::string path;
        if (!read_.string(v, where, path)) return {};
        SceneObject o = world_.find(path);
        if (!o.alive()) read_.problem(where, "unknown object path '" + path + "'");
        return o;
    }

    // Adds the listed scripts to one object and wires their fields. An entry without a known
    // script name is skipped. The script is added before its fields are resolved, so a bad field
    // costs that field and not the script.
    void scripts(const SceneObject& o, const json& list, const std::string& who) {
        if (!list.is_array()) {
            read_.problem(who + " scripts", "expected a list of scripts");
            return;
        }
        for (std::size_t i = 0; i < list.size(); ++i) {
            const json& s = list[i];
            const std::string where = who + " scripts[" + std::to_string(i) + "]";
            std::string name;
            if (!s.is_object() || !s.contains("script") || !read_.string(s["script"], where + ".script", name)) {
                if (!s.is_object() || !s.contains("script")) read_.problem(where, "a script needs a \"script\" name");
                continue;
            }
            read_.knownKeys(s, where, {"script", "fields"});
            const ScriptInfo* info = ScriptRegistry::global().find(name);
            if (!info) {
                read_.problem(where + ".script", "unknown script '" + name + "'");
                continue;
            }
            Script* script = world_.addScript(o, *info);
            const json fields = s.value("fields", json::object());
            if (!fields.is_object()) read_.problem(where + ".fields", "expected an object of field values");
            for (const auto& [key, value] : fields.items()) {
                if (value.is_null()) continue;  // a template leaves out a field it does not need
                // Gives the full trail to a value, for instance "Board/beruang
                // (objects[0].children[2]) scripts[0] (Name).fields.key".
                const std::string fw = where + " (" + name + ").fields." + key;
                const FieldInfo* f = info->field(key);
                if (!f) {
                    read_.problem(fw, "unknown field '" + key + "' of script '" + name + "'");
                    continue;
                }
                WireValue wv;
                if (resolve(*f, value, fw, wv)) world_.wire(*script, *f, wv);
            }
            // Catches declared fields that the loop above did not see or passed over as null. The
            // tests run from type to key to value, since each is valid only if the one before
            // held. A value that was present but failed to resolve is not reported twice.
            for (const FieldInfo& f : info->fields)
                if (!fields.is_object() || !fields.contains(f.name) || fields[f.name].is_null())
                    read_.problem(where + " (" + name + ").fields", "field '" + f.name + "' is not wired");
        }
    }

    // A dead object fails without a message, as objectAt() has given one. Kinds that need no
    // component leave missing null and pass.
    bool component(const SceneObject& o, FieldKind kind, const std::string& where) {
        if (!o.alive()) return false;
        const ObjectData& d = o.data();
        const char* missing = nullptr;
        switch (kind) {
            case FieldKind::Player:
                missing = d.players.empty() ? "SoundPlayer" : nullptr;
                break;
            case FieldKind::Button:
                missing = d.button ? nullptr : "UiButton";
                break;
            case FieldKind::UiImageField:
                missing = d.image ? nullptr : "UiImage";
                break;
            case FieldKind::Text:
                missing = d.text ? nullptr : "UiText";
                break;
            case FieldKind::TextureView:
                missing = d.textureView ? nullptr : "UiTextureView";
                break;
            case FieldKind::Video:
                missing = d.video ? nullptr : "VideoPlayback";
                break;
            case FieldKind::Animation:
                missing = d.animation ? nullptr : "AnimationController";
                break;
            default:
                break;
        }
        if (missing) read_.problem(where, std::string(1, '\'').append(o.path()).append("' has no ").append(missing));
        return missing == nullptr;
    }

    // Puts the value into the member of out that belongs to the field's kind; false tells
    // scripts() not to wire it. A break inside a case leads to the "expected a" message below,
    // while a return false follows a problem that a helper has reported.
    bool resolve(const FieldInfo& f, const json& v, const std::string& where, WireValue& out) {
        switch (f.kind) {
            case FieldKind::Object:
                out.object = objectAt(v, where);
                return out.object.alive();
            case FieldKind::Player:
            case FieldKind::Button:
            case FieldKind::UiImageField:
            case FieldKind::Text:
            case FieldKind::TextureView:
            case FieldKind::Video:
            case FieldKind::Animation:
                out.object = objectAt(v, where);
                return component(out.object, f.kind, where);
            case FieldKind::ObjectList:
                if (!v.is_array()) break;
                // Unknown paths are reported and left out, and the shortened list is still wired.
                for (std::size_t i = 0; i < v.size(); ++i)
                    if (SceneObject o = objectAt(v[i], at(where, i)); o.alive()) out.objects.push_back(o);
                return true;
            case FieldKind::Clip:
                if (const ClipInfo* c = clip(v, where)) out.clip = SoundClip(c);
                return static_cast<bool>(out.clip);
            case FieldKind::ClipList:
                if (!v.is_array()) break;
                if (v.empty()) read_.problem(where, "the list of clips is empty; it needs at least one clip");
                for (std::size_t i = 0; i < v.size(); ++i)
                    if (const ClipInfo* c = clip(v[i], at(where, i))) out.clips.emplace_back(c);
                return true;
            case FieldKind::Image:
                if (const PictureInfo* p = picture(v, where)) out.image = ImageAsset(p);
                return static_cast<bool>(out.image);
            case FieldKind::ImageList:
                if (!v.is_array()) break;
                for (std::size_t i = 0; i < v.size(); ++i)
                    if (const PictureInfo* p = picture(v[i], at(where, i))) out.images.emplace_back(p);
                return true;
            case FieldKind::String:
                return read_.string(v, where, out.text);
            case FieldKind::Bool:
                return read_.boolean(v, where, out.flag);
            case FieldKind::Int:
            case FieldKind::Float: {
                float n = 0;
                if (!read_.number(v, where, n)) return false;
                out.number = n;
                return true;
            }
        }
        read_.problem(where, std::string("expected a ") + fieldKindName(f.kind));
        return false;
    }

    // Attaches handlers to the object's events. It relies on wireAll() having added all scripts,
    // as bindingOf() turns names into script and handler at once.
    void events(const SceneObject& o, const json& table, const std::string& who) {
        if (!table.is_object()) {
            read_.problem(who + " events", "expected an object of event bindings");
            return;
        }
        static const std::pair<const char*, EventKind> kinds[] = {{"click", EventKind::Click},
                                                                  {"hover", EventKind::Hover},
                                                                  {"drag", EventKind::Drag},
                                                                  {"drop", EventKind::Drop}};
        for (const auto& [key, value] : table.items()) {
            const std::string where = who + " events." + key;
            const std::string& name = key;  // clang 14 cannot capture a structured binding
            const auto* kind =
                std::find_if(std::begin(kinds), std::end(kinds), [&](const auto& k) { return name == k.first; });
            if (kind == std::end(kinds)) {
                read_.problem(where, "unknown event '" + key + "' (click, hover, drag or drop)");
                continue;
            }
            // A single binding is treated as a list of one, but its location is given without an
            // index.
            const json list = value.is_array() ? value : json::array({value});
            for (std::size_t i = 0; i < list.size(); ++i) {
                Binding b;
                // The lists grow in document order and duplicates are kept, so a handler named
                // twice is bound twice. A binding that fails is left out on its own.
                if (bindingOf(list[i], value.is_array() ? at(where, i) : where, b))
                    o.data().events[static_cast<int>(kind->second)].push_back(b);
            }
        }
    }

    // Goes from text to object, script, handler and argument, stopping at the first step that
    // fails. What b holds after a false result is incomplete and must not be stored.
    bool bindingOf(const json& v, const std::string& where, Binding& b) {
        std::string call;
        const json* arg = nullptr;
        if (v.is_string()) {
            call = v.get<std::string>();
        } else if (v.is_object() && v.contains("call") && v["call"].is_string()) {
            read_.knownKeys(v, where, {"call", "arg"});
            call = v["call"].get<std::string>();
            if (v.contains("arg")) arg = &v["arg"];
        } else {
            read_.problem(where, "expected \"object:script.handler\" or {\"call\": ..., \"arg\": ...}");
            return false;
        }
        // Takes the last colon and the last dot. In "Board/tile:drag.stop" they are at 10 and 15,
        // so the path is the first 10 characters, the script the 4 from 11 on, "drag", and the
        // handler "stop". A dot before the colon belongs to the path, so text without a later dot
        // is refused.
        const auto colon = call.rfind(':');
        const auto dot = call.rfind('.');
        if (colon == std::string::npos || dot == std::string::npos || dot < colon) {
            read_.problem(where, "'" + call + "' is not of the form object:script.handler");
            return false;
        }
        const std::string path = call.substr(0, colon);
        b.script = call.substr(colon + 1, dot - colon - 1);
        b.handler = call.substr(dot + 1);
        b.target = world_.find(path);
        if (!b.target.alive()) {
            read_.problem(where, "unknown object path '" + path + "'");
            return false;
        }
        Script* s = world_.script(b.target, b.script);
        if (!s) {
            read_.problem(where, "no script '" + b.script + "' on '" + path + "'");
            return false;
        }
        b.info = s->info().handler(b.handler);
        if (!b.info) {
            read_.problem(where, "unknown handler '" + b.handler + "' of script '" + b.script + "'");
            return false;
        }
        // The handler decides which argument is right: none, a boolean or a string. An argument
        // given to a handler that takes none fails the binding too.
        switch (b.info->arg) {
            case ArgKind::None:
                if (arg) read_.problem(where, "handler '" + b.handler + "' takes no argument");
                return !arg;
            case ArgKind::Bool:
                b.arg = Binding::Arg::Bool;
                if (!arg || !arg->is_boolean()) {
                    read_.problem(where, "handler '" + b.handler + "' needs a true or false \"arg\"");
                    return false;
                }
                b.boolArg = arg->get<bool>();
                return true;
            case ArgKind::String:
                b.arg = Binding::Arg::String;
                if (!arg || !arg->is_string()) {
                    read_.problem(where, "handler '" + b.handler + "' needs a string \"arg\"");
                    return false;
                }
                b.stringArg = arg->get<std::string>();
                return true;
        }
        return false;
    }

    World& world_;
    Reader read_;
    Assets& assets_;
    // Filled by object() in creation order and read by wireAll().
    std::vector<Made> made_;
};

}  // namespace

// ---------------------------------------------------------------------------------------------

SceneLibrary::SceneLibrary(fs::path assets) : assets_(std::move(assets)) {}

// Lists the .json files directly in "scenes"; subfolders such as "templates" are not entered. If
// the folder cannot be opened, ec is set, the loop does not run and the list is empty. Sorting is
// needed because directory order is unspecified, and it keeps the order of checkAll's report
// stable.
std::vector<std::string> SceneLibrary::sceneNames() const {
    std::vector<std::string> names;
    std::error_code ec;
    for (fs::directory_iterator it(assets_ / "scenes", ec), end; !ec && it != end; it.increment(ec))
        if (it->is_regular_file() && it->path().extension() == ".json") names.push_back(it->path().stem().string());
    std::sort(names.begin(), names.end());
    return names;
}

// Returns nothing if the main file cannot be opened or parsed or is not an object. Trouble with a
// template costs just the entry that uses it: it goes into the report and the rest of the document
// is still returned.
std::optional<json> SceneLibrary::readExpanded(const fs::path& file, SceneReport& report) {
    // Problems name the file as a developer would type it: relative to the project when inside it.
    std::error_code ec;
    // Paths are taken relative to the folder that holds the assets folder. With assets in
    // /game/assets, the file /game/assets/scenes/a.json is shown as "assets/scenes/a.json".
    const std::string relative = fs::absolute(file, ec)
                                     .lexically_normal()
                                     .lexically_relative(fs::absolute(assets_, ec).lexically_normal().parent_path())
                                     .string();
    // An empty result or one that begins with ".." means the file lies elsewhere, so the path is
    // shown as it was passed in.
    const std::string shown = relative.empty() || relative.rfind("..", 0) == 0 ? file.string() : relative;
    // Opens path but reports under name, because templates are named by their place below the
    // assets folder.
    auto parseFile = [&](const fs::path& path, const std::string& name) -> std::optional<json> {
        std::ifstream in(path, std::ios::binary);
        if (!in) {
            report.add(name, "file", "cannot be opened");
            return std::nullopt;
        }
        try {
            return json::parse(in);
        } catch (const json::parse_error& e) {
            report.add(name, "file", std::string("is not valid JSON: ") + e.what());
            return std::nullopt;
        }
    };
    std::optional<json> doc = parseFile(file, shown);
    if (!doc) return std::nullopt;
    if (!doc->is_object()) {
        report.add(shown, "file", "expected a JSON object with \"objects\"");
        return std::nullopt;
    }
    // Expands {"template": NAME, "params": {...}} entries of every object list, recursively.
    std::function<json(const json&, const std::string&, int)> expand = [&](const json& list, const std::string& where,
                                                                           int depth) -> json {
        json out = json::array();
        // Anything but a list is handed back unchanged, and Builder::objects reports it when the
        // document is built.
        if (!list.is_array()) return list;
        for (std::size_t i = 0; i < list.size(); ++i) {
            json item = list[i];
            const std::string w = at(where, i);
            if (item.is_object() && item.contains("template")) {
                const std::string name = item["template"].is_string() ? item["template"].get<std::string>() : "";
                // Tested before the name becomes part of a path, and before anything is read, so
                // at the depth limit no further file is opened.
                if (name.empty() || !Assets::safeRelative(name) || depth >= kMaxTemplateDepth) {
                    report.add(shown, w + ".template",
                               depth >= kMaxTemplateDepth ? "templates nest too deeply" : "expected a template name");
                    continue;
                }
                const fs::path tfile = assets_ / "scenes" / "templates" / (name + ".json");
                auto tdoc = parseFile(tfile, "scenes/templates/" + name + ".json");
                if (!tdoc) {
                    // Comes in addition to parseFile's message: that one names the template file
                    // and what is wrong with it, this one the entry that asked for it.
                    report.add(shown, w + ".template", "unknown template '" + name + "'");
                    continue;
                }
                // Starts from the template's defaults and lets the entry override them one by one.
                // Defaults {"x": 0, "label": "a"} with {"x": 5} given make {"x": 5, "label": "a"}.
                // An explicit null overrides as well, and as a script field's value it then counts
                // as left out.
                json params = tdoc->value("params", json::object());
                if (item.contains("params") && item["params"].is_object())
                    for (const auto& [k, v] : item["params"].items()) params[k] = v;
                // Missing parameters are located at the entry's "params", where they have to be
                // added, followed by the place in the template that uses them.
                const json body =
                    substitute(tdoc->value("objects", json::array()), params, shown, w + ".params", report);
                // Expanding after the substitution lets a template pass its parameters on to
                // templates it uses. The objects are spliced into the list in place of the entry,
                // so later indexes shift: if the first entry yields three objects, the second
                // becomes objects[3], and that is the index the Builder reports.
                for (const json& o : expand(body, w + " (template " + name + ")", depth + 1)) out.push_back(o);
                continue;
            }
            // Depth stays the same here, because the limit counts templates within templates and
            // not the nesting of children.
            if (item.is_object() && item.contains("children"))
                item["children"] = expand(item["children"], at(w, "children"), depth);
            out.push_back(item);
        }
        return out;
    };
    json result = *doc;
    for (const char* key : {"objects", "prefabs"})
        if (result.contains(key)) result[key] = expand(result[key], key, 0);
    // Travels inside the document so that buildInto, which is handed only the JSON, can still name
    // the source in its problems.
    result["__file"] = shown;
    return result;
}

// Returns a pointer into cache_, which the caller does not own, or null. Problems from reading and
// expanding go to the report of the call that fills the cache. A file that failed to parse is
// remembered as empty, so later calls return null without a new message. A bad name or an absent
// file is not cached and is reported on each call.
const json* SceneLibrary::expanded(const std::string& name, SceneReport& report) {
    auto it = cache_.find(name);
    if (it == cache_.end()) {
        // Scene names have no folder part, so a file in "templates" cannot be loaded as a scene.
        if (!Assets::safeRelative(name) || name.find('/') != std::string::npos) {
            report.add("scenes/" + name + ".json", "file", "is not a valid scene name");
            return nullptr;
        }
        const fs::path file = assets_ / "scenes" / (name + ".json");
        std::error_code ec;
        if (!fs::is_regular_file(file, ec)) {
            report.add("scenes/" + name + ".json", "file", "no such scene");
            return nullptr;
        }
        it = cache_.emplace(name, readExpanded(file, report)).first;
    }
    return it->second ? &*it->second : nullptr;
}

namespace {
// Creates prefabs and objects, sets the backdrop and wires last, when all paths can be resolved.
// The doc must be already expanded and must stay in place for the whole call, because the builder
// points into it. Without a "__file" entry, problems are reported under "scene".
void buildInto(World& world, const json& doc, SceneReport& report) {
    const std::string file = doc.value("__file", std::string("scene"));
    Reader read{report, file};
    read.knownKeys(doc, "", {"objects", "prefabs", "backdrop", "comment", "__file"});
    Builder builder(world, report, file);
    // Prefabs come first in creation order, so their scripts are also added before those of the
    // scene's objects.
    if (doc.contains("prefabs")) builder.objects(doc["prefabs"], {}, "prefabs", true);
    if (doc.contains("objects"))
        builder.objects(doc["objects"], {}, "objects", false);
    else
        report.add(file, "objects", "a scene needs a list of \"objects\"");
    if (doc.contains("backdrop")) {
        // The backdrop is a root object drawn first, stretched to the screen's edges.
        std::string path;
        if (read.string(doc["backdrop"], "backdrop", path)) {
            const PictureInfo* info = world.assets().picture(path);
            if (!info->exists) report.add(file, "backdrop", "missing asset '" + path + "'");
            // Set even when the picture is missing, after the problem has been reported. Only a
            // "backdrop" that is not a string leaves the world without this call.
            world.setBackdrop(info);
        }
    }
    builder.wireAll();
}
}  // namespace

// False means there was no document to build. True does not mean the scene is sound: problems
// found on the way are in the report.
bool SceneLibrary::build(World& world, const std::string& name, SceneReport& report) {
    const json* doc = expanded(name, report);
    if (!doc) return false;
    buildInto(world, *doc, report);
    return true;
}

// Gives the world a way to ask for scenes by name. The outer callback answers null when no
// document can be had, and otherwise returns a function that builds the scene into the world it is
// given. Both capture this, so the library must outlive any use the world makes of them.
void SceneLibrary::attach(World& world) {
    world.setSceneBuilder([this](const std::string& name) -> std::function<void(World&)> {
        SceneReport report;
        const json* doc = expanded(name, report);
        if (!doc) return nullptr;
        return [this, name](World& w) {
            // The callback's signature has no place for a report, so the problems go to the log of
            // the world being built, and build's result is not needed.
            SceneReport problems;
            build(w, name, problems);
            for (const auto& p : problems.problems) w.log().error("scene: " + p);
        };
    });
}

// For documents made in memory. It neither expands templates nor touches the cache, so an entry
// with a "template" key is reported as having an unknown key.
void SceneLibrary::buildDocument(World& world, const json& doc, SceneReport& report) { buildInto(world, doc, report); }

// Builds each scene into a World of its own, so objects of one scene cannot satisfy a path in
// another. The problems of all scenes end up in one report, and a scene that cannot be loaded does
// not stop the rest.
SceneReport SceneLibrary::checkAll() {
    SceneReport report;
    for (const std::string& name : sceneNames()) {
        World world(WorldConfig{assets_, std::nullopt});
        build(world, name, report);
    }
    return report;
}

// Reads the file itself and goes past the cache, so the result reflects what is on disk now. The
// file may lie outside the assets folder, but its templates, pictures and sounds are still looked
// up in assets_.
SceneReport SceneLibrary::checkFile(const fs::path& file) {
    SceneReport report;
    auto doc = readExpanded(file, report);
    if (doc) {
        World world(WorldConfig{assets_, std::nullopt});
        buildInto(world, *doc, report);
    }
    return report;
}

}  // namespace pelita
