/*
 * Checks, resets and describes a single raycast hit, and registers its fields for reflection.
 * IsValid guards Text, which reads through the raycaster and would otherwise dereference null;
 * ToString wraps the same text as a managed string.
 */
#include "Scripts/EngineUI/EventSystem/RaycastEntry.h"

#include "Scripts/EngineAPI/Rendering/Camera.h"
#include "Scripts/EngineUI/EventSystem/RaycasterBase.h"
#include "Scripts/EngineUI/EventSystem/UIText.h"

namespace OrvelEngine::UI
{
bool RaycastEntry::IsValid() const
{
    // Both are needed: after Reset neither is set, and a hit object alone does not say which
    // raycaster's priorities apply.
    return raycaster != nullptr && m_HitObject != nullptr;
}

void RaycastEntry::Reset()
{
    m_HitObject = nullptr;
    raycaster = nullptr;
    distance = 0.0f;
    index = 0.0f;
    depth = 0;
    sortingLayer = 0;
    sortingOrder = 0;
    worldPosition = Vector3{0.0f, 0.0f, 0.0f};
    // The normal points up instead of being zero, so even an empty entry holds a unit vector.
    worldNormal = Vector3{0.0f, 1.0f, 0.0f};
    screenPosition = Vector2{0.0f, 0.0f};
}

std::string RaycastEntry::Text() const
{
    if (!IsValid())
        return {};
    std::string text;
    // Appends to the text by reference, so the order of the calls below is the order of the lines.
    auto line = [&text](const char* label, const std::string& value) { text += label + value + "\n"; };
    line("Object: ", ObjectText(m_HitObject));
    line("Raycaster: ", ObjectText(raycaster));
    line("Camera: ", ObjectText(raycaster->GetComponent<Camera>()));
    line("Distance: ", std::to_string(distance));
    line("Index: ", std::to_string(index));
    line("Depth: ", std::to_string(depth));
    line("World normal: ", ValueText(worldNormal));
    line("World position: ", ValueText(worldPosition));
    line("Screen position: ", ValueText(screenPosition));
    // Both priorities are read from the raycaster at the time of the call; the entry stores no
    // copy of them, so the text can change while the entry does not.
    line("Sort order priority: ", std::to_string(raycaster->get_sortOrderPriority()));
    line("Render order priority: ", std::to_string(raycaster->get_renderOrderPriority()));
    line("Sorting layer: ", std::to_string(sortingLayer));
    line("Sorting order: ", std::to_string(sortingOrder));
    return text;
}

calvex::Ref<calvex::String> RaycastEntry::ToString() const
{
    return calvex::NewString(Text());
}

void ReflectRaycastEntry(calvex::ClassBuilder<RaycastEntry>& r)
{
    using calvex::FA::Private;
    using calvex::FA::Public;
    // Registered as private, unlike the other fields, although the C++ member is public; a new
    // field has to be added to this list as well to be visible to reflection.
    r.Field("m_HitObject", &RaycastEntry::m_HitObject, Private);
    r.Field("raycaster", &RaycastEntry::raycaster, Public);
    r.Field("distance", &RaycastEntry::distance, Public);
    r.Field("index", &RaycastEntry::index, Public);
    r.Field("depth", &RaycastEntry::depth, Public);
    r.Field("sortingLayer", &RaycastEntry::sortingLayer, Public);
    r.Field("sortingOrder", &RaycastEntry::sortingOrder, Public);
    r.Field("worldPosition", &RaycastEntry::worldPosition, Public);
    r.Field("worldNormal", &RaycastEntry::worldNormal, Public);
    r.Field("screenPosition", &RaycastEntry::screenPosition, Public);
}
} // namespace OrvelEngine::UI
