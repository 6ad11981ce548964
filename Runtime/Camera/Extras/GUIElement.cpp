#include "Runtime/Camera/Extras/GUIElement.h"

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Player/ScreenManager.h"
#include "Runtime/Transfer/ObjectTransfer.h"

#include <utility>
#include <vector>

namespace
{
struct Registry
{
    std::set<int32_t> elements;
    std::vector<std::pair<bool, int32_t>> pending; // {add, instance ID}
};
Registry* gRegistry = nullptr;

void Queue(bool add, int32_t instanceID)
{
    if (gRegistry != nullptr)
        gRegistry->pending.emplace_back(add, instanceID);
}

const std::set<int32_t> kNoElements;
} // namespace

namespace GUIElementRegistry
{
void Create()
{
    if (gRegistry == nullptr)
        gRegistry = new Registry();
}

void Destroy()
{
    delete gRegistry;
    gRegistry = nullptr;
}

const std::set<int32_t>& ApplyPendingChanges()
{
    if (gRegistry == nullptr)
        return kNoElements;
    for (const auto& [add, instanceID] : gRegistry->pending)
    {
        if (add)
            gRegistry->elements.insert(instanceID);
        else
            gRegistry->elements.erase(instanceID);
    }
    gRegistry->pending.clear();
    return gRegistry->elements;
}

const std::set<int32_t>& GetElements()
{
    return gRegistry != nullptr ? gRegistry->elements : kNoElements;
}
} // namespace GUIElementRegistry

void GUIElement::AddToManager()
{
    Queue(true, GetInstanceID());
}

void GUIElement::RemoveFromManager()
{
    Queue(false, GetInstanceID());
}

bool GUIElement::HitTest(const Vector2f& p, const Camera* camera)
{
    Rectf cameraRect;
    if (camera != nullptr)
        cameraRect = camera->GetScreenViewportRect();
    else if (const ScreenManager* screen = GetScreenManagerPtr())
        cameraRect = Rectf{0.0f, 0.0f, float(screen->GetWidth()), float(screen->GetHeight())};
    const Rectf s = GetScreenRect(cameraRect);
    return s.x <= p.x && p.x < s.x + s.width && s.y <= p.y && p.y < s.y + s.height;
}

ORVEL_IMPLEMENT_OBJECT_SERIALIZE(GUIElement)

void RegisterClass_GUIElement()
{
    if (Object::ClassIDToClassInfo(Behaviour::kClassID) == nullptr)
        RegisterClass_Behaviour();
    Object::RegisterClass(GUIElement::kClassID, Behaviour::kClassID, "GUIElement", sizeof(GUIElement),
                          nullptr, true);
}
