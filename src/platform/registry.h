#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <type_traits>
#include <variant>
#include <vector>

#include "platform/assets.h"
#include "platform/checked_list.h"
#include "platform/components.h"
#include "platform/scene_object.h"
#include "platform/script.h"
#include "platform/wire_value.h"

namespace pelita {

/// What a scene-wired field holds, as the scene data can give it.
enum class FieldKind {
    Object,
    ObjectList,
    Component,  // an object path whose object carries the field's component
    Clip,
    ClipList,
    Image,
    ImageList,
    String,
    Bool,
    Int,
    Float
};
const char* fieldKindName(FieldKind kind);

struct FieldInfo {
    std::string name;
    FieldKind kind;
    std::function<void(Script&, const WireValue&)> assign;
    std::function<void(Script&)> label;  // names the handle for error messages
    /// For a component field: the component's name and whether an object carries it.
    const char* component = nullptr;
    bool (*present)(const SceneObject&) = nullptr;
};

enum class ArgKind { None, Bool, String };

struct HandlerInfo {
    std::string name;
    ArgKind arg = ArgKind::None;
    std::function<void(Script&, bool, const std::string&)> call;
};

/// A script as scene data sees it: its name, how to make one, its wired fields in declared
/// order and its public handlers.
struct ScriptInfo {
    std::string name;
    std::function<std::unique_ptr<Script>()> make;
    std::vector<FieldInfo> fields;
    std::map<std::string, HandlerInfo> handlers;

    const FieldInfo* field(const std::string& n) const;
    const HandlerInfo* handler(const std::string& n) const;
};

namespace detail {
template <class T>
struct FieldTraits;

/// A handle to a component: wired from an object path, checked to carry the component.
template <class T>
requires std::is_base_of_v<ComponentHandle, T>
struct FieldTraits<T> {
    static constexpr FieldKind kind = FieldKind::Component;
    static constexpr const char* component = T::kComponent;
    static bool present(const SceneObject& o) { return T::presentOn(o); }
    static void assign(T& f, const WireValue& v, const char* name) {
        f = T(v.object);
        f.setLabel(name);
    }
    static void label(T& f, const char* name) { f.setLabel(name); }
};

/// A field that needs no component check.
template <class T, FieldKind K>
struct PlainTraits {
    static constexpr FieldKind kind = K;
    static constexpr const char* component = nullptr;
    static constexpr bool (*present)(const SceneObject&) = nullptr;
};

#define PELITA_FIELD_TRAIT(Type, Kind, member)                              \
    template <>                                                             \
    struct FieldTraits<Type> : PlainTraits<Type, FieldKind::Kind> {         \
        static void assign(Type& f, const WireValue& v, const char* name) { \
            f = member;                                                     \
            f.setLabel(name);                                               \
        }                                                                   \
        static void label(Type& f, const char* name) { f.setLabel(name); }  \
    };
PELITA_FIELD_TRAIT(SceneObject, Object, v.object)
PELITA_FIELD_TRAIT(SoundClip, Clip, v.clip)
PELITA_FIELD_TRAIT(ImageAsset, Image, v.image)
#undef PELITA_FIELD_TRAIT

template <class T, FieldKind K>
struct ListTraits : PlainTraits<T, K> {
    static void label(CheckedList<T>& f, const char* name) { f.setLabel(name); }
};
template <>
struct FieldTraits<CheckedList<SoundClip>> : ListTraits<SoundClip, FieldKind::ClipList> {
    static void assign(CheckedList<SoundClip>& f, const WireValue& v, const char* name) {
        f.items() = v.clips;
        f.setLabel(name);
    }
};
template <>
struct FieldTraits<CheckedList<SceneObject>> : ListTraits<SceneObject, FieldKind::ObjectList> {
    static void assign(CheckedList<SceneObject>& f, const WireValue& v, const char* name) {
        f.items() = v.objects;
        f.setLabel(name);
    }
};
template <>
struct FieldTraits<CheckedList<ImageAsset>> : ListTraits<ImageAsset, FieldKind::ImageList> {
    static void assign(CheckedList<ImageAsset>& f, const WireValue& v, const char* name) {
        f.items() = v.images;
        f.setLabel(name);
    }
};
template <>
struct FieldTraits<std::string> : PlainTraits<std::string, FieldKind::String> {
    static void assign(std::string& f, const WireValue& v, const char*) { f = v.text; }
    static void label(std::string&, const char*) {}
};
template <>
struct FieldTraits<bool> : PlainTraits<bool, FieldKind::Bool> {
    static void assign(bool& f, const WireValue& v, const char*) { f = v.flag; }
    static void label(bool&, const char*) {}
};
template <>
struct FieldTraits<int> : PlainTraits<int, FieldKind::Int> {
    static void assign(int& f, const WireValue& v, const char*) { f = static_cast<int>(v.number); }
    static void label(int&, const char*) {}
};
template <>
struct FieldTraits<float> : PlainTraits<float, FieldKind::Float> {
    static void assign(float& f, const WireValue& v, const char*) { f = static_cast<float>(v.number); }
    static void label(float&, const char*) {}
};
}  // namespace detail

/// Declares a script's fields and handlers next to its class:
///   type.field("feed_benar", &AnimalBoard::feed_benar).handler("Dragberuang", &AnimalBoard::Dragberuang);
template <class S>
class ScriptType {
public:
    explicit ScriptType(ScriptInfo& info) : info_(info) {}

    /// A wired field; the member may belong to a base class shared by several boards.
    template <class T, class B>
    requires std::is_base_of_v<B, S> ScriptType& field(const char* name, T B::*member) {
        using Traits = detail::FieldTraits<T>;
        info_.fields.push_back(
            FieldInfo{name, Traits::kind,
                      [member, name](Script& s, const WireValue& v) {
                          Traits::assign(static_cast<B&>(static_cast<S&>(s)).*member, v, name);
                      },
                      [member, name](Script& s) { Traits::label(static_cast<B&>(static_cast<S&>(s)).*member, name); },
                      Traits::component, Traits::present});
        return *this;
    }

    template <class B>
    requires std::is_base_of_v<B, S> ScriptType& handler(const char* name, void (B::*fn)()) {
        info_.handlers[name] = {name, ArgKind::None, [fn](Script& s, bool, const std::string&) {
                                    (static_cast<B&>(static_cast<S&>(s)).*fn)();
                                }};
        return *this;
    }
    template <class B>
    requires std::is_base_of_v<B, S> ScriptType& handler(const char* name, void (B::*fn)(bool)) {
        info_.handlers[name] = {name, ArgKind::Bool, [fn](Script& s, bool b, const std::string&) {
                                    (static_cast<B&>(static_cast<S&>(s)).*fn)(b);
                                }};
        return *this;
    }
    template <class B>
    requires std::is_base_of_v<B, S> ScriptType& handler(const char* name, void (B::*fn)(const std::string&)) {
        info_.handlers[name] = {name, ArgKind::String, [fn](Script& s, bool, const std::string& t) {
                                    (static_cast<B&>(static_cast<S&>(s)).*fn)(t);
                                }};
        return *this;
    }

private:
    ScriptInfo& info_;
};

/// Every script of the game by name. Scripts add themselves from their own source file with a
/// static `ScriptRegistration`, so scene data and `pelita check` know them without a list kept
/// by hand.
class ScriptRegistry {
public:
    static ScriptRegistry& global();

    /// Adds a script under `name`. A name already taken is refused (the first stays) and kept
    /// in `problems`, which every program reports and stops on at start.
    template <class S>
    void add(const std::string& name, const std::function<void(ScriptType<S>&)>& declare) {
        if (scripts_.count(name)) {
            problems_.push_back("script '" + name + "' is registered twice; the second registration is refused");
            return;
        }
        auto info = std::make_unique<ScriptInfo>();
        info->name = name;
        info->make = [] { return std::make_unique<S>(); };
        ScriptType<S> type(*info);
        declare(type);
        scripts_[name] = std::move(info);
    }

    /// The same class under several names, each with the same fields and handlers.
    template <class S>
    void addAll(std::initializer_list<const char*> names, const std::function<void(ScriptType<S>&)>& declare) {
        for (const char* n : names) add<S>(n, declare);
    }

    const ScriptInfo* find(const std::string& name) const;
    std::vector<std::string> names() const;
    /// What was refused while scripts registered themselves.
    const std::vector<std::string>& problems() const { return problems_; }

private:
    std::map<std::string, std::unique_ptr<ScriptInfo>> scripts_;
    std::vector<std::string> problems_;
};

/// `static const ScriptRegistration reg([](ScriptRegistry& r) { r.add<Foo>("Foo", ...); });`
struct ScriptRegistration {
    explicit ScriptRegistration(const std::function<void(ScriptRegistry&)>& fn) { fn(ScriptRegistry::global()); }
};

}  // namespace pelita
