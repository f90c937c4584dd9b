/*
 * Formats the frame timings, the renderer's counts and the world's object count into four lines of
 * text.
 */
#include "render/dev_overlay.h"

#include <cstdio>

#include "scene/world.h"

namespace engine {

std::string DevOverlayText(const FrameStats& s, const RenderStats& r, const World& world) {
    char text[512];
    // The size limit makes snprintf cut longer text at 511 characters and still end it with a
    // zero, which the conversion to a string needs.
    std::snprintf(text, sizeof text,
                  "frame %5.2f ms  %3.0f fps\n"
                  "physics %4.2f ms  ropes %4.2f ms\n"
                  "render %4.2f ms  draws %d  tris %lld\n"
                  "objects %d (%d drawn)  meshes %d  particles %d",
                  s.FrameMilliseconds(), s.FramesPerSecond(), s.PhysicsMilliseconds(),
                  s.RopeMilliseconds(), s.RenderMilliseconds(), r.drawCalls, r.triangles,
                  world.ObjectCount(), r.objects, r.meshes, r.particles);
    return text;
}

}  // namespace engine
