#pragma once
// Component types by name. Every component type defines, in its .cpp file,
//
//   const engine::TypeInfo& Gate::StaticType() {
//       return engine::DefineType<Gate>("Gate", [](engine::FieldTable<Gate>& t) {
//           t.Field("_isManual", &Gate::_isManual);
//       });
//   }
//
// (DefineType is in scene/fields.h). The field table serves loading from scene files,
// cloning, and printing an object for debugging.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <typeinfo>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace engine {

class Component;
struct FieldReadContext;
class CloneMap;

/// The authored fields of one component type, type-erased.
class ComponentFields {
public:
    virtual ~ComponentFields() = default;
    /// Reads the fields present in `fields` (a JSON object); false with ctx's error set
    /// on the first bad one. Fields left out keep their defaults.
    virtual bool Read(Component& c, const nlohmann::json& fields, FieldReadContext& ctx) const = 0;
    virtual void Write(const Component& c, nlohmann::json& out) const = 0;
    /// Copies every field, remapping references through `map`.
    virtual void Copy(const Component& src, Component& dst, const CloneMap& map) const = 0;
    virtual std::vector<std::string> Names() const = 0;
};

/// Which per-frame hooks a behaviour type overrides; the world only lists those, and the
/// physics module only hands a contact notice to the objects that have a behaviour for it.
enum HookBits : std::uint32_t {
    kHookFixedUpdate = 1u << 0,
    kHookUpdate = 1u << 1,
    kHookLateUpdate = 1u << 2,
    kHookCollisionEnter = 1u << 3,
    kHookCollisionStay = 1u << 4,
    kHookCollisionExit = 1u << 5,
    kHookTriggerEnter = 1u << 6,
    kHookTriggerStay = 1u << 7,
    kHookTriggerExit = 1u << 8,
};

struct TypeInfo {
    std::string name;
    const std::type_info* cppType = nullptr;
    Component* (*create)() = nullptr;
    std::unique_ptr<ComponentFields> fields;
    std::uint32_t hooks = 0;
    bool isBehaviour = false;
};

namespace TypeRegistry {
/// The registered type of that name, or null.
const TypeInfo* Find(std::string_view name);
/// Called by DefineType; a second type under the same name is refused with an error.
void Add(const TypeInfo& type);
std::vector<const TypeInfo*> All();
}  // namespace TypeRegistry

}  // namespace engine
