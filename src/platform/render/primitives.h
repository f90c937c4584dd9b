#pragma once
// The primitive shapes that meshes are made of, generated in code. Each shape fits a unit
// box centred on its origin:
//   Box       1 x 1 x 1
//   Sphere    diameter 1
//   Capsule   diameter 1; its caps stretch apart along y (see MeshVertex::stretch)
//   Cylinder  diameter 1, height 1 along y
//   Cone      base of diameter 1 at y = -0.5, tip at y = +0.5
//   Plane     1 x 1 in the x-z plane, facing +y
#include "render/mesh_data.h"
#include "scene/enum_names.h"

namespace engine {

enum class PrimitiveShape {
    Box = 0,
    Sphere = 1,
    Capsule = 2,
    Cylinder = 3,
    Cone = 4,
    Plane = 5,
};

template <>
struct EnumNames<PrimitiveShape> {
    static constexpr const char* names[] = {"Box",      "Sphere", "Capsule",
                                            "Cylinder", "Cone",   "Plane"};
};
inline constexpr int kPrimitiveShapeCount = 6;

/// The mesh of `shape`; `segments` is the number of sides around round shapes (at least 3,
/// clamped).
MeshData BuildPrimitive(PrimitiveShape shape, int segments = 24);

/// Whether back faces of the shape can be skipped (a closed surface).
bool IsClosed(PrimitiveShape shape);

}  // namespace engine
