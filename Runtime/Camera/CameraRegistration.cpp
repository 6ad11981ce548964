#include "Runtime/Camera/CameraRegistration.h"

#include "Runtime/BaseClasses/Object.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Player/PlayerRenderCalls.h"

namespace
{
const PlayerRenderCalls kPlayerRenderCalls = {
    [] {},
    [] { GetRenderManager()->UpdatePendingRenderers(); },
    [] { GetRenderManager()->UpdateWithoutRendering(); },
    [] { GetRenderManager()->RenderOffscreenCameras(); },
    [](int32_t display) { GetRenderManager()->RenderCameras(display); },
    [] {},
};
} // namespace

void RegisterCameraSubsystem()
{
    Object::AddClassRegistration(Camera::kClassID, &RegisterClass_Camera, &InitializeCameraClass, nullptr,
                                 &CleanupCameraClass);
    SetPlayerRenderCalls(&kPlayerRenderCalls);
}
