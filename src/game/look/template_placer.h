#pragma once
// Places a template as a child of its object when the object wakes: a scene can then hold
// a whole set piece (scenery, a demo stretch of a level, a hazard) authored in a file of
// its own. `_fields` changes authored values of the placed copy before it starts, by
// component type: {"Lava": {"_isManual": false}} sets the field on the first Lava found in
// the copy (the root first, then its children in order). References cannot be set there.
#include <nlohmann/json.hpp>

#include "scene/component.h"
#include "scene/resources.h"
#include "scene/type_registry.h"

namespace look {

class TemplatePlacer final : public engine::Component {
  public:
    static const engine::TypeInfo& StaticType();

    const engine::TemplateRef& Template() const { return _template; }
    /// The placed copy, or null before the object wakes (or when the template fails).
    engine::GameObject* Placed() const { return _placed.Get(); }

    void Awake() override;

  private:
    void ApplyFields(engine::GameObject& placed) const;

    engine::TemplateRef _template;
    nlohmann::json _fields = nlohmann::json::object();
    engine::Handle<engine::GameObject> _placed;
};

}  // namespace look
