#pragma once
// Field tables: for each authored field of a component (or of a settings struct), its name
// as the game's code spells it and a member pointer. Included by the .cpp files that
// define types; headers only need scene/type_registry.h.
//
// Supported field types: bool, integers, float, double, std::string, enums (stored as
// their number, which must have a name in scene/enum_names.h), glm vec2/vec3/vec4 (arrays),
// glm::quat (Euler degrees [x, y, z] or [x, y, z, w]), Handle<T> to objects and components ({"ref":
// id} or null), TemplateRef
// ({"template": path}), std::vector of any of these, and structs that define
//   static void Describe(engine::FieldTable<S>&);
// A module adds a type by specialising FieldCodec.
#include <nlohmann/json.hpp>

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <vector>

#include "scene/component.h"
#include "scene/enum_names.h"
#include "scene/game_object.h"
#include "scene/object.h"
#include "scene/resources.h"
#include "scene/type_registry.h"

namespace engine {

/// Maps the entries of a copied tree to their copies; anything else maps to itself.
class CloneMap {
public:
    void Add(ObjectId from, ObjectId to) { _map[Key(from)] = to; }
    ObjectId Remap(ObjectId id) const {
        auto it = _map.find(Key(id));
        return it == _map.end() ? id : it->second;
    }

private:
    static std::uint64_t Key(ObjectId id) {
        return (std::uint64_t(id.slot) << 32) | id.serial;
    }
    std::unordered_map<std::uint64_t, ObjectId> _map;
};

/// What a field reader needs from the loader, and where it reports a bad value.
struct FieldReadContext {
    /// The object that the file's local id names, or null when there is none.
    GameObject* (*resolve)(void* loader, std::int64_t localId) = nullptr;
    void* loader = nullptr;
    std::string error;

    bool Fail(std::string expected, const nlohmann::json& found);
    GameObject* ResolveLocal(std::int64_t id) const { return resolve ? resolve(loader, id) : nullptr; }
};

/// Short description of a JSON value for messages: `string "abc"`, `number 3`, ...
std::string DescribeJson(const nlohmann::json& value);

template <class V, class = void>
struct FieldCodec;

template <class Owner>
class FieldTable;

template <class S, class = void>
struct HasDescribe : std::false_type {};
template <class S>
struct HasDescribe<S, std::void_t<decltype(S::Describe(std::declval<FieldTable<S>&>()))>>
    : std::true_type {};

// --- plain values -----------------------------------------------------------------------

template <>
struct FieldCodec<bool> {
    static bool Read(const nlohmann::json& j, bool& v, FieldReadContext& ctx) {
        if (!j.is_boolean()) return ctx.Fail("a boolean", j);
        v = j.get<bool>();
        return true;
    }
    static void Write(const bool& v, nlohmann::json& j) { j = v; }
    static void Copy(const bool& s, bool& d, const CloneMap&) { d = s; }
};

template <class V>
struct FieldCodec<V, std::enable_if_t<std::is_integral_v<V> && !std::is_same_v<V, bool>>> {
    static bool Read(const nlohmann::json& j, V& v, FieldReadContext& ctx) {
        if (j.is_number_integer()) {
            const auto i = j.get<std::int64_t>();
            if (i >= std::int64_t(std::numeric_limits<V>::min()) &&
                (i < 0 || std::uint64_t(i) <= std::uint64_t(std::numeric_limits<V>::max()))) {
                v = static_cast<V>(i);
                return true;
            }
            return ctx.Fail("an integer in range", j);
        }
        return ctx.Fail("an integer", j);
    }
    static void Write(const V& v, nlohmann::json& j) { j = v; }
    static void Copy(const V& s, V& d, const CloneMap&) { d = s; }
};

template <class V>
struct FieldCodec<V, std::enable_if_t<std::is_floating_point_v<V>>> {
    static bool Read(const nlohmann::json& j, V& v, FieldReadContext& ctx) {
        if (!j.is_number()) return ctx.Fail("a number", j);
        v = j.get<V>();
        return true;
    }
    static void Write(const V& v, nlohmann::json& j) { j = v; }
    static void Copy(const V& s, V& d, const CloneMap&) { d = s; }
};

/// "one of 0 (sad), 1 (happy)": the values an enum field takes.
std::string EnumChoices(std::span<const char* const> names);

/// An enum field: a number that names one of its values (scene/enum_names.h).
template <class V>
struct FieldCodec<V, std::enable_if_t<std::is_enum_v<V>>> {
    using U = std::underlying_type_t<V>;
    static bool Read(const nlohmann::json& j, V& v, FieldReadContext& ctx) {
        constexpr std::span<const char* const> names{EnumNames<V>::names};
        if (!j.is_number_integer()) return ctx.Fail(EnumChoices(names), j);
        const std::int64_t i = j.get<std::int64_t>();
        // A number outside the list would be a value that no code path expects.
        if (i < 0 || i >= static_cast<std::int64_t>(names.size()))
            return ctx.Fail(EnumChoices(names), j);
        v = static_cast<V>(static_cast<U>(i));
        return true;
    }
    static void Write(const V& v, nlohmann::json& j) { j = static_cast<U>(v); }
    static void Copy(const V& s, V& d, const CloneMap&) { d = s; }
};

template <>
struct FieldCodec<std::string> {
    static bool Read(const nlohmann::json& j, std::string& v, FieldReadContext& ctx) {
        if (!j.is_string()) return ctx.Fail("a string", j);
        v = j.get<std::string>();
        return true;
    }
    static void Write(const std::string& v, nlohmann::json& j) { j = v; }
    static void Copy(const std::string& s, std::string& d, const CloneMap&) { d = s; }
};

/// Reads a fixed-length array of numbers.
bool ReadFloats(const nlohmann::json& j, float* out, int count, FieldReadContext& ctx);

template <int N>
struct FieldCodec<glm::vec<N, float, glm::defaultp>> {
    using V = glm::vec<N, float, glm::defaultp>;
    static bool Read(const nlohmann::json& j, V& v, FieldReadContext& ctx) {
        return ReadFloats(j, &v[0], N, ctx);
    }
    static void Write(const V& v, nlohmann::json& j) {
        j = nlohmann::json::array();
        for (int i = 0; i < N; ++i) j.push_back(v[i]);
    }
    static void Copy(const V& s, V& d, const CloneMap&) { d = s; }
};

template <>
struct FieldCodec<glm::quat> {
    static bool Read(const nlohmann::json& j, glm::quat& v, FieldReadContext& ctx);
    static void Write(const glm::quat& v, nlohmann::json& j);
    static void Copy(const glm::quat& s, glm::quat& d, const CloneMap&) { d = s; }
};

// --- references ---------------------------------------------------------------------------

/// Reads {"ref": id} (optionally with "index": n among components of that type) or null.
bool ReadReference(const nlohmann::json& j, FieldReadContext& ctx, GameObject*& object, int& index);
/// Writes a reference for printing ({"object": path, "component": type}), or, while a
/// ReferenceIds scope is open, as a scene file does ({"ref": id, "index": n}).
/// `componentIndex` is the referenced component's place among those of the field's type on
/// its object.
void WriteReference(ObjectId id, int componentIndex, nlohmann::json& j);

/// While alive, references are written as file ids: `idOf` answers the file id of an
/// object, or a negative number for one outside what is being written (then null).
class ReferenceIds {
  public:
    explicit ReferenceIds(std::function<std::int64_t(const GameObject&)> idOf);
    ~ReferenceIds();
    ReferenceIds(const ReferenceIds&) = delete;
    ReferenceIds& operator=(const ReferenceIds&) = delete;
    /// References that pointed outside, as "field: object" notes.
    const std::vector<std::string>& Outside() const { return _outside; }

  private:
    friend void WriteReference(ObjectId, int, nlohmann::json&);
    std::function<std::int64_t(const GameObject&)> _idOf;
    std::vector<std::string> _outside;
    ReferenceIds* _previous = nullptr;
};

template <class T>
struct FieldCodec<Handle<T>> {
    static bool Read(const nlohmann::json& j, Handle<T>& v, FieldReadContext& ctx) {
        GameObject* object = nullptr;
        int index = 0;
        if (!ReadReference(j, ctx, object, index)) return false;
        if (!object) {
            v = nullptr;
            return true;
        }
        if constexpr (std::is_same_v<T, GameObject>) {
            v = object;
        } else {
            std::vector<T*> found;
            object->GetComponents(found);
            if (index < 0 || index >= static_cast<int>(found.size()))
                return ctx.Fail("a reference to an object carrying the referenced component", j);
            v = found[index];
        }
        return true;
    }
    static void Write(const Handle<T>& v, nlohmann::json& j) {
        int index = 0;
        if constexpr (!std::is_same_v<T, GameObject>) {
            if (T* target = v.Get()) {
                std::vector<T*> found;
                target->GetGameObject().GetComponents(found);
                for (std::size_t i = 0; i < found.size(); ++i)
                    if (found[i] == target) index = static_cast<int>(i);
            }
        }
        WriteReference(v.Id(), index, j);
    }
    static void Copy(const Handle<T>& s, Handle<T>& d, const CloneMap& map) {
        d = Handle<T>::FromId(map.Remap(s.Id()));
    }
};

template <>
struct FieldCodec<TemplateRef> {
    static bool Read(const nlohmann::json& j, TemplateRef& v, FieldReadContext& ctx);
    static void Write(const TemplateRef& v, nlohmann::json& j);
    static void Copy(const TemplateRef& s, TemplateRef& d, const CloneMap&) { d = s; }
};

template <class V>
struct FieldCodec<std::vector<V>> {
    static bool Read(const nlohmann::json& j, std::vector<V>& v, FieldReadContext& ctx) {
        if (!j.is_array()) return ctx.Fail("an array", j);
        std::vector<V> items(j.size());
        for (std::size_t i = 0; i < j.size(); ++i) {
            if (!FieldCodec<V>::Read(j[i], items[i], ctx)) {
                ctx.error = "[" + std::to_string(i) + "]: " + ctx.error;
                return false;
            }
        }
        v = std::move(items);
        return true;
    }
    static void Write(const std::vector<V>& v, nlohmann::json& j) {
        j = nlohmann::json::array();
        for (const V& item : v) {
            nlohmann::json e;
            FieldCodec<V>::Write(item, e);
            j.push_back(std::move(e));
        }
    }
    static void Copy(const std::vector<V>& s, std::vector<V>& d, const CloneMap& map) {
        d.resize(s.size());
        for (std::size_t i = 0; i < s.size(); ++i) FieldCodec<V>::Copy(s[i], d[i], map);
    }
};

template <class S>
struct FieldCodec<S, std::enable_if_t<HasDescribe<S>::value>> {
    static const FieldTable<S>& Table() {
        static const FieldTable<S> table = [] {
            FieldTable<S> t;
            S::Describe(t);
            return t;
        }();
        return table;
    }
    static bool Read(const nlohmann::json& j, S& v, FieldReadContext& ctx) {
        return Table().Read(v, j, ctx);
    }
    static void Write(const S& v, nlohmann::json& j) { Table().Write(v, j); }
    static void Copy(const S& s, S& d, const CloneMap& map) { Table().Copy(s, d, map); }
};

// --- tables -------------------------------------------------------------------------------

template <class Owner>
class FieldTable {
public:
    /// Adds a field; `member` may belong to a base class of Owner.
    template <class V, class Base>
    FieldTable& Field(std::string name, V Base::*member) {
        static_assert(std::is_base_of_v<Base, Owner>);
        _fields.push_back(std::make_unique<Typed<V, Base>>(std::move(name), member));
        return *this;
    }

    bool Read(Owner& owner, const nlohmann::json& j, FieldReadContext& ctx) const {
        if (!j.is_object()) return ctx.Fail("an object of fields", j);
        for (auto it = j.begin(); it != j.end(); ++it) {
            const Entry* entry = FindEntry(it.key());
            if (!entry) {
                std::string known;
                for (const auto& f : _fields) known += (known.empty() ? "" : ", ") + f->name;
                ctx.error = "field '" + it.key() + "': no such field; expected " +
                            (known.empty() ? "no fields" : "one of " + known);
                return false;
            }
            if (!entry->Read(owner, it.value(), ctx)) {
                // "field 'a'[2]: ..." for a list item, "field 'a'.field 'b': ..." inside a struct.
                const char* joint = ctx.error.starts_with("[")       ? ""
                                    : ctx.error.starts_with("field") ? "."
                                                                     : ": ";
                ctx.error = "field '" + it.key() + "'" + joint + ctx.error;
                return false;
            }
        }
        return true;
    }
    void Write(const Owner& owner, nlohmann::json& j) const {
        j = nlohmann::json::object();
        for (const auto& f : _fields) f->Write(owner, j[f->name]);
    }
    void Copy(const Owner& src, Owner& dst, const CloneMap& map) const {
        for (const auto& f : _fields) f->Copy(src, dst, map);
    }
    std::vector<std::string> Names() const {
        std::vector<std::string> names;
        for (const auto& f : _fields) names.push_back(f->name);
        return names;
    }

private:
    struct Entry {
        explicit Entry(std::string n) : name(std::move(n)) {}
        virtual ~Entry() = default;
        virtual bool Read(Owner&, const nlohmann::json&, FieldReadContext&) const = 0;
        virtual void Write(const Owner&, nlohmann::json&) const = 0;
        virtual void Copy(const Owner&, Owner&, const CloneMap&) const = 0;
        std::string name;
    };
    template <class V, class Base>
    struct Typed final : Entry {
        Typed(std::string n, V Base::*m) : Entry(std::move(n)), member(m) {}
        bool Read(Owner& o, const nlohmann::json& j, FieldReadContext& ctx) const override {
            return FieldCodec<V>::Read(j, o.*member, ctx);
        }
        void Write(const Owner& o, nlohmann::json& j) const override {
            FieldCodec<V>::Write(o.*member, j);
        }
        void Copy(const Owner& s, Owner& d, const CloneMap& map) const override {
            FieldCodec<V>::Copy(s.*member, d.*member, map);
        }
        V Base::*member;
    };
    const Entry* FindEntry(const std::string& name) const {
        for (const auto& f : _fields)
            if (f->name == name) return f.get();
        return nullptr;
    }
    std::vector<std::shared_ptr<Entry>> _fields;
};

namespace detail {
template <class T>
class ComponentFieldsOf final : public ComponentFields {
public:
    FieldTable<T> table;
    bool Read(Component& c, const nlohmann::json& j, FieldReadContext& ctx) const override {
        return table.Read(static_cast<T&>(c), j, ctx);
    }
    void Write(const Component& c, nlohmann::json& out) const override {
        table.Write(static_cast<const T&>(c), out);
    }
    void Copy(const Component& s, Component& d, const CloneMap& map) const override {
        table.Copy(static_cast<const T&>(s), static_cast<T&>(d), map);
    }
    std::vector<std::string> Names() const override { return table.Names(); }
};
}  // namespace detail

/// Builds and registers the type information of component type T once; call it from
/// T::StaticType(). `describe` fills the field table (none: no authored fields).
template <class T, class Describe = void (*)(FieldTable<T>&)>
const TypeInfo& DefineType(const char* name, Describe describe = nullptr) {
    static_assert(std::is_base_of_v<Component, T>);
    static const TypeInfo* info = [&] {
        auto* t = new TypeInfo();  // lives for the whole program, like the type itself
        t->name = name;
        t->cppType = &typeid(T);
        if constexpr (std::is_default_constructible_v<T> && !std::is_abstract_v<T>)
            t->create = []() -> Component* { return new T(); };
        auto fields = std::make_unique<detail::ComponentFieldsOf<T>>();
        if constexpr (!std::is_same_v<Describe, void (*)(FieldTable<T>&)>) describe(fields->table);
        else if (describe) describe(fields->table);
        t->fields = std::move(fields);
        if constexpr (std::is_base_of_v<Behaviour, T>) {
            t->isBehaviour = true;
            static_assert(requires { &T::Update; } && requires { &T::LateUpdate; } &&
                              requires { &T::FixedUpdate; },
                          "lifecycle hooks must be public");
            if (!std::is_same_v<decltype(&T::FixedUpdate), void (Behaviour::*)()>)
                t->hooks |= kHookFixedUpdate;
            if (!std::is_same_v<decltype(&T::Update), void (Behaviour::*)()>) t->hooks |= kHookUpdate;
            if (!std::is_same_v<decltype(&T::LateUpdate), void (Behaviour::*)()>)
                t->hooks |= kHookLateUpdate;
            using CollisionHook = void (Behaviour::*)(const Collision&);
            using TriggerHook = void (Behaviour::*)(Collider&);
            if (!std::is_same_v<decltype(&T::OnCollisionEnter), CollisionHook>)
                t->hooks |= kHookCollisionEnter;
            if (!std::is_same_v<decltype(&T::OnCollisionStay), CollisionHook>)
                t->hooks |= kHookCollisionStay;
            if (!std::is_same_v<decltype(&T::OnCollisionExit), CollisionHook>)
                t->hooks |= kHookCollisionExit;
            if (!std::is_same_v<decltype(&T::OnTriggerEnter), TriggerHook>)
                t->hooks |= kHookTriggerEnter;
            if (!std::is_same_v<decltype(&T::OnTriggerStay), TriggerHook>)
                t->hooks |= kHookTriggerStay;
            if (!std::is_same_v<decltype(&T::OnTriggerExit), TriggerHook>)
                t->hooks |= kHookTriggerExit;
        }
        TypeRegistry::Add(*t);
        return t;
    }();
    return *info;
}

}  // namespace engine
