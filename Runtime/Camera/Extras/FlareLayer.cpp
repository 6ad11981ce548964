/*
 * Lists the camera on the layer's game object with the flare manager and takes it off again;
 * without a camera both calls do nothing.
 */
#include "Runtime/Camera/Extras/FlareLayer.h"

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/Extras/FlareManager.h"
#include "Runtime/Transfer/ObjectTransfer.h"

namespace
{
Camera* CameraOf(const FlareLayer& layer)
{
    // The lookup is by exact class, which is what makes the static cast to Camera valid.
    Orvel::GameObject* gameObject = layer.GetGameObject();
    return gameObject != nullptr ? static_cast<Camera*>(gameObject->GetComponentExactClass(Camera::kClassID))
                                 : nullptr;
}
} // namespace

void FlareLayer::AddToManager()
{
    if (Camera* camera = CameraOf(*this))
        FlareManager::Get().AddCamera(*camera);
}

void FlareLayer::RemoveFromManager()
{
    if (Camera* camera = CameraOf(*this))
        FlareManager::Get().RemoveCamera(*camera);
}

ORVEL_IMPLEMENT_OBJECT_SERIALIZE(FlareLayer)

void RegisterClass_FlareLayer()
{
    // The parent class must be known before the class below can name it.
    if (Object::ClassIDToClassInfo(Behaviour::kClassID) == nullptr)
        RegisterClass_Behaviour();
    Object::RegisterClass(FlareLayer::kClassID, Behaviour::kClassID, "FlareLayer", sizeof(FlareLayer),
                          &ProduceObject<FlareLayer>, false);
}

void CleanupFlareLayerClass()
{
    FlareManager::Destroy();
}
