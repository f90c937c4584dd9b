#pragma once
// A canvas is a screen overlay that holds controls: every control on its object or below
// it is laid out against the whole screen and drawn over the 3D view. Switching the
// canvas component off hides its controls and takes them out of the control raycast.
//
// Canvas units are pixels of the reference resolution; the scale turns them into screen
// pixels so that a layout authored for one phone fits another.
#include <glm/vec2.hpp>

#include <vector>

#include "scene/component.h"
#include "scene/enum_names.h"
#include "scene/object.h"
#include "scene/type_registry.h"

namespace engine {

enum class CanvasScaleMode {
    /// One canvas unit is `_scaleFactor` screen pixels, whatever the screen.
    ConstantPixelSize = 0,
    /// Scaled from the reference resolution to the screen (see Canvas::ScaleFactor).
    ScaleWithScreenSize = 1,
};

template <>
struct EnumNames<CanvasScaleMode> {
    static constexpr const char* names[] = {"ConstantPixelSize", "ScaleWithScreenSize"};
};

class Canvas final : public Component {
  public:
    static const TypeInfo& StaticType();

    /// Screen pixels per canvas unit. Scaling with the screen it is
    /// 2^lerp(log2(screen width / reference width), log2(screen height / reference height),
    /// match), so match 0 fits the width, 1 the height, and values between blend the two.
    float ScaleFactor() const;
    /// The canvas's extent in canvas units: the screen size over the scale.
    glm::vec2 Size() const;

    /// Higher orders draw over lower ones (and are hit first); equal orders go by the
    /// hierarchy, later on top.
    int SortOrder() const { return _sortOrder; }
    void SetSortOrder(int order) { _sortOrder = order; }
    CanvasScaleMode ScaleMode() const { return _scaleMode; }
    void SetScaleMode(CanvasScaleMode mode) { _scaleMode = mode; }
    /// Screen size in pixels that the layout was authored for.
    glm::vec2 ReferenceResolution() const { return _referenceResolution; }
    /// Refuses sizes below one pixel with an error.
    void SetReferenceResolution(glm::vec2 pixels);
    /// 0 fits the width, 1 the height; clamped to 0..1.
    float MatchWidthOrHeight() const { return _matchWidthOrHeight; }
    void SetMatchWidthOrHeight(float match);
    /// Pixels per canvas unit in ConstantPixelSize mode; refuses values that are not above 0.
    void SetConstantScaleFactor(float factor);

    /// Shown: enabled, on an active object, and every canvas above it enabled too.
    bool IsShown() const;

    /// Canvases that are enabled on active objects, in the order they were switched on.
    /// Entries of other worlds may be listed; they do not resolve.
    static const std::vector<Handle<Canvas>>& EnabledCanvases();
    /// The outermost shown canvases of the current world, in hierarchy order: the order in
    /// which canvases are drawn and hit (nested canvases go with the one around them).
    static void OutermostInHierarchyOrder(std::vector<const Canvas*>& out);

    void OnEnable() override;
    void OnDisable() override;

  private:
    CanvasScaleMode _scaleMode = CanvasScaleMode::ScaleWithScreenSize;
    glm::vec2 _referenceResolution{720.0f, 1280.0f};
    float _matchWidthOrHeight = 0.0f;
    float _scaleFactor = 1.0f;
    int _sortOrder = 0;
};

}  // namespace engine
