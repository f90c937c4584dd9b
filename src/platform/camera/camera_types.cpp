/*
 * Calls each camera component's StaticType for its effect of defining the type; the returned
 * information is dropped.
 */
#include "camera/camera_types.h"

#include "camera/camera.h"
#include "camera/camera_director.h"
#include "camera/virtual_camera.h"

namespace engine {

void RegisterCameraTypes() {
    Camera::StaticType();
    VirtualCamera::StaticType();
    CameraDirector::StaticType();
}

}  // namespace engine
