#pragma once
// Places a template as a child of its object when the object wakes: a scene can then hold
// a whole set piece (scenery, a demo stretch of a level) authored in a file of its own.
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
    engine::TemplateRef _template;
    engine::Handle<engine::GameObject> _placed;
};

}  // namespace look
