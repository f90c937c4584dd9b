#pragma once
// The control raycast: every control under a screen point, topmost first. A control is
// hit when it is a graphic with its raycast target on, active and enabled, on a shown
// canvas, with no enabled group above it that lets rays pass, and its rectangle contains
// the point.
#include <glm/vec2.hpp>

#include <vector>

#include "scene/game_object.h"
#include "scene/object.h"
#include "ui/graphic.h"

namespace engine {

/// The physics layer of screen controls; presses on objects of this layer belong to the
/// interface, not to the 3D view.
inline constexpr int kUiLayer = 5;

struct ControlHit {
    Handle<Graphic> control;
    Handle<GameObject> object;
    /// Physics layer of the control's object, 0..31.
    int layer = 0;
    /// Sort order of the control's canvas.
    int sortOrder = 0;
    /// Place in drawing order; of two controls with the same sort order, the higher index
    /// draws later, on top.
    int drawIndex = 0;
};

namespace Ui {
/// Fills `hits` (cleared first) with the controls under `screenPoint` (pixels, origin at
/// the bottom left), topmost first: higher canvas sort order first, then later in the
/// hierarchy first.
void Raycast(glm::vec2 screenPoint, std::vector<ControlHit>& hits);
std::vector<ControlHit> Raycast(glm::vec2 screenPoint);
/// Whether any control on the interface layer lies under `screenPoint`.
bool IsOverControl(glm::vec2 screenPoint);
/// Whether any control on the interface layer lies under the pointer's position this frame;
/// the aim uses it to leave presses on buttons to the buttons.
bool IsPointerOverControl();
}  // namespace Ui

}  // namespace engine
