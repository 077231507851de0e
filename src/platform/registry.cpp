/*
 * Looks up registered scripts by name, and from a script its wired fields and handlers.
 * ScriptRegistration objects fill the one registry through global(), and the functions here then
 * read it. A name that is not found gives a null pointer, which the caller must check.
 */
#include "platform/registry.h"

namespace pelita {

const char* fieldKindName(FieldKind kind) {
    switch (kind) {
        case FieldKind::Object:
            return "object path";
        case FieldKind::ObjectList:
            return "list of object paths";
        case FieldKind::Component:
            return "object path of an object with the component";
        case FieldKind::Clip:
            return "sound asset path";
        case FieldKind::ClipList:
            return "list of sound asset paths";
        case FieldKind::Image:
            return "picture asset path";
        case FieldKind::ImageList:
            return "list of picture asset paths";
        case FieldKind::String:
            return "string";
        case FieldKind::Bool:
            return "boolean";
        case FieldKind::Int:
            return "integer";
        case FieldKind::Float:
            return "number";
    }
    // Reached only by a value outside the enumerators. With no default case, a compiler can warn
    // when a new kind is missing above.
    return "value";
}

const FieldInfo* ScriptInfo::field(const std::string& n) const {
    // Fields stay in declared order, so this is a linear search and the first of two equal names
    // wins.
    for (const FieldInfo& f : fields)
        if (f.name == n) return &f;
    return nullptr;
}

const HandlerInfo* ScriptInfo::handler(const std::string& n) const {
    auto it = handlers.find(n);
    return it == handlers.end() ? nullptr : &it->second;
}

ScriptRegistry& ScriptRegistry::global() {
    // Built on first use, so a static registration in another source file finds it ready whatever
    // order the files are initialised in.
    static ScriptRegistry registry;
    return registry;
}

const ScriptInfo* ScriptRegistry::find(const std::string& name) const {
    auto it = scripts_.find(name);
    return it == scripts_.end() ? nullptr : it->second.get();
}

std::vector<std::string> ScriptRegistry::names() const {
    std::vector<std::string> result;
    for (const auto& [name, info] : scripts_) result.push_back(name);
    return result;
}

}  // namespace pelita
