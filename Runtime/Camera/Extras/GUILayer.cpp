#include "Runtime/Camera/Extras/GUILayer.h"

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/Extras/GUIElement.h"
#include "Runtime/Camera/RenderLoops/SortableFloat.h"
#include "Runtime/Graphics/Device/CurrentGfxDevice.h"
#include "Runtime/Graphics/Device/GfxDevice.h"
#include "Runtime/Player/ScreenManager.h"
#include "Runtime/Scene/Transform.h"
#include "Runtime/Transfer/ObjectTransfer.h"

#include <algorithm>
#include <limits>
#include <vector>

namespace
{
constexpr uint32_t kIgnoreRaycastLayer = 2;

Camera* CameraOf(const GUILayer& layer)
{
    Orvel::GameObject* gameObject = layer.GetGameObject();
    return gameObject != nullptr ? static_cast<Camera*>(gameObject->GetComponentExactClass(Camera::kClassID))
                                 : nullptr;
}

GUIElement* Resolve(int32_t instanceID)
{
    return static_cast<GUIElement*>(DereferenceInstanceIDOfClass(instanceID, GUIElement::kClassID));
}

float LocalZ(const GUIElement& element)
{
    Orvel::GameObject* gameObject = element.GetGameObject();
    const Transform* transform = gameObject != nullptr ? gameObject->GetTransform() : nullptr;
    return transform != nullptr ? transform->GetLocalPosition().z : 0.0f;
}

bool OnMask(const GUIElement& element, uint32_t mask)
{
    Orvel::GameObject* gameObject = element.GetGameObject();
    return gameObject != nullptr && (mask & (1u << (gameObject->GetLayer() & 31))) != 0;
}
} // namespace

void GUILayer::RenderGUIElements()
{
    const std::set<int32_t>& ids = GUIElementRegistry::ApplyPendingChanges();
    Camera* camera = CameraOf(*this);
    if (ids.empty() || camera == nullptr)
        return;
    std::vector<GUIElement*> elements;
    for (int32_t id : ids)
        if (GUIElement* element = Resolve(id))
            elements.push_back(element);
    std::stable_sort(elements.begin(), elements.end(),
                     [](const GUIElement* a, const GUIElement* b)
                     { return SortableFloat(LocalZ(*a)) < SortableFloat(LocalZ(*b)); });
    const uint32_t mask = camera->GetCullingMask();
    const Rectf cameraRect = camera->GetScreenViewportRect();
    GfxDevice& device = GetGfxDevice();
    const bool sRGBWrite = device.GetSRGBWrite();
    device.SetSRGBWrite(false);
    for (GUIElement* element : elements)
        if (OnMask(*element, mask))
            element->Draw(cameraRect);
    device.SetSRGBWrite(sRGBWrite);
}

GUIElement* GUILayer::HitTest(const Vector2f& screenPoint)
{
    Camera* camera = CameraOf(*this);
    if (camera == nullptr)
        return nullptr;
    const Vector3f v =
        camera->ScreenToViewportPoint(Vector3f(screenPoint.x, screenPoint.y, camera->GetNear()));
    if (!(v.x >= 0.0f && v.x < 1.0f && v.y >= 0.0f && v.y < 1.0f))
        return nullptr;
    const ScreenManager* screen = GetScreenManagerPtr();
    const Vector2f p(screen != nullptr ? float(screen->GetWidth()) * v.x : 0.0f,
                     screen != nullptr ? float(screen->GetHeight()) * v.y : 0.0f);
    const uint32_t mask = camera->GetCullingMask() & ~(1u << kIgnoreRaycastLayer);
    GUIElement* best = nullptr;
    float bestZ = -std::numeric_limits<float>::infinity();
    for (int32_t id : GUIElementRegistry::GetElements())
    {
        GUIElement* element = Resolve(id);
        if (element == nullptr || !OnMask(*element, mask) || !element->HitTest(p, camera))
            continue;
        const float z = LocalZ(*element);
        if (z > bestZ)
        {
            best = element;
            bestZ = z;
        }
    }
    return best;
}

ORVEL_IMPLEMENT_OBJECT_SERIALIZE(GUILayer)

void RegisterClass_GUILayer()
{
    if (Object::ClassIDToClassInfo(Behaviour::kClassID) == nullptr)
        RegisterClass_Behaviour();
    Object::RegisterClass(GUILayer::kClassID, Behaviour::kClassID, "GUILayer", sizeof(GUILayer),
                          &ProduceObject<GUILayer>, false);
}

void InitializeGUILayerClass()
{
    GUIElementRegistry::Create();
}

void CleanupGUILayerClass()
{
    GUIElementRegistry::Destroy();
}
