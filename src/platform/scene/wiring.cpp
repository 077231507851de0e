// Wiring a built scene: each object's scripts with their scene-wired fields, then the event
// bindings from a control's click, hover, drag and drop to `object:script.handler`.

#include <algorithm>
#include <limits>

#include "platform/engine/access.h"
#include "platform/engine/world.h"
#include "platform/registry.h"
#include "platform/scene/scene_builder.h"

namespace pelita {

using nlohmann::json;

// Adds the scripts in list order. A bad entry is reported by script() and passed over, so the ones
// after it are still added and later indexes in problem paths match the document.
void SceneBuilder::scripts(const SceneObject& o, const json& list, const std::string& who) {
    if (!list.is_array()) {
        read_.problem(who + " scripts", "expected a list of scripts");
        return;
    }
    const Where object(who);
    const Where all = Where::append(object, " scripts");
    for (std::size_t i = 0; i < list.size(); ++i) script(o, list[i], at(all, i));
}

// Adds one script and wires its fields. With no usable name, or one the registry does not know,
// nothing is added. Once the name is found the script goes onto the object before its fields are
// read, so a bad field leaves the script in place with that field unwired.
void SceneBuilder::script(const SceneObject& o, const json& s, const Where& where) {
    std::string name;
    const json* named = s.is_object() ? member(s, "script") : nullptr;
    if (!named || !read_.string(*named, Where::append(where, ".script"), name)) {
        if (!named) read_.problem(where, "a script needs a \"script\" name");
        return;
    }
    read_.knownKeys(s, where, {"script", "fields"});
    const ScriptInfo* info = ScriptRegistry::global().find(name);
    if (!info) {
        read_.problem(Where::append(where, ".script"), "unknown script '" + name + "'");
        return;
    }
    Script* made = world_.addScript(o, *info);
    // An absent "fields" key is treated as an empty object, without copying the document's value
    // in the usual case. It is static so that the reference below can bind to it. The wiring loop
    // then runs zero times and each declared field is reported as not wired.
    static const json noFields = json::object();
    const json* given = member(s, "fields");
    const json& fields = given ? *given : noFields;
    if (!fields.is_object()) read_.problem(Where::append(where, ".fields"), "expected an object of field values");
    const std::string named_ = " (" + name + ").fields";
    const Where fieldsAt = Where::append(where, named_);
    // it.key() throws for anything that is not an object, so the type is tested ahead of the first
    // pass. A wrong type has already been reported above.
    for (auto it = fields.begin(); fields.is_object() && it != fields.end(); ++it) {
        const std::string& key = it.key();
        const json& value = it.value();
        if (value.is_null()) continue;  // a template leaves out a field it does not need
        const Where fw = at(fieldsAt, key);
        const FieldInfo* f = info->field(key);
        if (!f) {
            read_.problem(fw, "unknown field '" + key + "' of script '" + name + "'");
            continue;
        }
        WireValue wv;
        if (resolve(*f, value, fw, wv)) world_.wire(*made, *f, wv);
    }
    // Looks from the script's side: a declared field that is absent or null is a problem. With
    // fields a and b declared and {"a": null} given, the loop above skips a in silence and both a
    // and b are reported here. A value of the wrong type is present, so it gets no second message.
    for (const FieldInfo& f : info->fields) {
        const json* value = fields.is_object() ? member(fields, f.name.c_str()) : nullptr;
        if (!value || value->is_null()) read_.problem(fieldsAt, "field '" + f.name + "' is not wired");
    }
}

// Callers learn of failure from alive() on the result. An unknown path is reported here, which is
// why component() and resolve() add no message of their own for a dead object.
SceneObject SceneBuilder::objectAt(const json& v, const Where& where) {
    std::string path;
    if (!read_.string(v, where, path)) return {};
    SceneObject o = lookup(path);
    if (!o.alive()) read_.problem(where, "unknown object path '" + path + "'");
    return o;
}

bool SceneBuilder::component(const SceneObject& o, const FieldInfo& f, const Where& where) {
    if (!o.alive()) return false;
    if (f.present(o)) return true;
    read_.problem(where, "'" + o.path() + "' has no " + f.component);
    return false;
}

// Fills the member of out that fits the field's kind and returns whether it may be wired. Inside
// the switch, break means the value has the wrong shape and leads to the message at the end; a
// direct return false is for failures dealt with by the helper that was called.
bool SceneBuilder::resolve(const FieldInfo& f, const json& v, const Where& where, WireValue& out) {
    switch (f.kind) {
        case FieldKind::Object:
            out.object = objectAt(v, where);
            return out.object.alive();
        case FieldKind::Component:
            out.object = objectAt(v, where);
            return component(out.object, f, where);
        case FieldKind::ObjectList:
            // Elements that do not resolve are dropped and the rest is still wired: three paths
            // with one unknown give two objects and true.
            if (!v.is_array()) break;
            for (std::size_t i = 0; i < v.size(); ++i)
                if (SceneObject o = objectAt(v[i], at(where, i)); o.alive()) out.objects.push_back(o);
            return true;
        case FieldKind::Clip:
            if (const ClipInfo* c = read_.clip(v, where)) out.clip = SoundClip(c);
            return static_cast<bool>(out.clip);
        case FieldKind::ClipList:
            if (!v.is_array()) break;
            // Reported but not refused: the loop adds nothing and the field is wired with an empty
            // list.
            if (v.empty()) read_.problem(where, "the list of clips is empty; it needs at least one clip");
            for (std::size_t i = 0; i < v.size(); ++i)
                if (const ClipInfo* c = read_.clip(v[i], at(where, i))) out.clips.emplace_back(c);
            return true;
        case FieldKind::Image:
            if (const PictureInfo* p = read_.picture(v, where)) out.image = ImageAsset(p);
            return static_cast<bool>(out.image);
        case FieldKind::ImageList:
            if (!v.is_array()) break;
            for (std::size_t i = 0; i < v.size(); ++i)
                if (const PictureInfo* p = read_.picture(v[i], at(where, i))) out.images.emplace_back(p);
            return true;
        case FieldKind::String:
            return read_.string(v, where, out.text);
        case FieldKind::Bool:
            return read_.boolean(v, where, out.flag);
        case FieldKind::Int: {
            int n = 0;
            if (!read_.integer(v, where, n, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()))
                return false;
            out.number = n;
            return true;
        }
        case FieldKind::Float:
            // The lower bound is minus max(), since min() for a float is the smallest positive
            // normal value, not the most negative one.
            return read_.number(v, where, out.number, -std::numeric_limits<float>::max(),
                                std::numeric_limits<float>::max());
    }
    read_.problem(where, std::string("expected a ") + fieldKindName(f.kind));
    return false;
}

// Appends the bindings of one object to its per-event lists. The scripts that the bindings name
// must have been added before, because binding() looks them up at once.
void SceneBuilder::events(const SceneObject& o, const json& table, const std::string& who) {
    if (!table.is_object()) {
        read_.problem(who + " events", "expected an object of event bindings");
        return;
    }
    static const std::pair<const char*, EventKind> kinds[] = {
        {"click", EventKind::Click}, {"hover", EventKind::Hover}, {"drag", EventKind::Drag}, {"drop", EventKind::Drop}};
    const Where object(who);
    const Where all = Where::append(object, " events");
    for (auto it = table.begin(); it != table.end(); ++it) {
        const std::string& key = it.key();
        const json& value = it.value();
        const Where where = at(all, key);
        const std::string& name = key;
        const auto* kind =
            std::find_if(std::begin(kinds), std::end(kinds), [&](const auto& k) { return name == k.first; });
        if (kind == std::end(kinds)) {
            read_.problem(where, "unknown event '" + key + "' (click, hover, drag or drop)");
            continue;
        }
        // A value that is not a list counts as a list of one. Its problems are located at the
        // event key itself, while list elements also carry their index.
        const bool many = value.is_array();
        for (std::size_t i = 0; i < (many ? value.size() : 1); ++i) {
            Binding b;
            const bool bound = many ? binding(value[i], at(where, i), b) : binding(value, where, b);
            // The enum value is the index into events. Appending keeps the document's order and
            // any duplicates, and a failed element does not hold back its neighbours.
            if (bound) dataOf(o).events[static_cast<int>(kind->second)].push_back(std::move(b));
        }
    }
}

// Splits the call text, then resolves object, script and handler in that order, as each lookup
// needs the one before. On false, b may be partly filled and has to be thrown away, as events()
// does.
bool SceneBuilder::binding(const json& v, const Where& where, Binding& b) {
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
    // Searching from the end lets the object path itself contain dots. In "a.b:drag.stop" the
    // colon is at 3 and the dot at 8, so the script is the 4 characters from 4, "drag", and the
    // handler is "stop". In "a.b:drag" the last dot, at 1, lies before the colon and the text is
    // refused.
    const auto colon = call.rfind(':');
    const auto dot = call.rfind('.');
    if (colon == std::string::npos || dot == std::string::npos || dot < colon) {
        read_.problem(where, "'" + call + "' is not of the form object:script.handler");
        return false;
    }
    const std::string path = call.substr(0, colon);
    b.script = call.substr(colon + 1, dot - colon - 1);
    b.handler = call.substr(dot + 1);
    b.target = lookup(path);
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
    return bindingArgument(arg, where, b);
}

// Checks the argument against what the handler declares; b.info must be set. A superfluous
// argument fails the binding just as a missing or mistyped one does, so a handler is not bound
// with an argument it cannot take.
bool SceneBuilder::bindingArgument(const json* arg, const Where& where, Binding& b) {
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

}  // namespace pelita
