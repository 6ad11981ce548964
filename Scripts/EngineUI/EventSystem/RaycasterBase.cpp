/*
 * Keeps the shared list of enabled raycasters and builds a raycaster's text form. OnEnable puts
 * the raycaster on the list and OnDisable takes it off, both through RaycasterRegistry, which
 * tells raycasters apart by the object behind the Ref. All hands out that same list, so it changes
 * as raycasters come and go.
 */
#include "Scripts/EngineUI/EventSystem/RaycasterBase.h"

#include "Scripts/EngineUI/EventSystem/EventRecords.h"
#include "Scripts/EngineUI/EventSystem/UIText.h"

#include <algorithm>

using calvex::Ref;

namespace OrvelEngine::UI
{
void RaycasterBase::Reflect(calvex::ClassBuilder<RaycasterBase>& r)
{
    constexpr uint16_t kVirtual = calvex::MA::Public | calvex::MA::Virtual;
    r.Method("Raycast", &RaycasterBase::Raycast, kVirtual | calvex::MA::Abstract);
    r.Method("get_eventCamera", &RaycasterBase::get_eventCamera, kVirtual | calvex::MA::Abstract);
    r.Method("get_sortOrderPriority", &RaycasterBase::get_sortOrderPriority, kVirtual);
    r.Method("get_renderOrderPriority", &RaycasterBase::get_renderOrderPriority, kVirtual);
    r.Method("ToString", &RaycasterBase::ToString, kVirtual);
}

Ref<calvex::String> RaycasterBase::ToString()
{
    // The getters are virtual, so a subclass's camera and priorities show; a priority left at its
    // default prints as -2147483648.
    const std::string text = "Name: " + ObjectText(get_gameObject()) +
                             "\neventCamera: " + ObjectText(get_eventCamera()) +
                             "\nsortOrderPriority: " + std::to_string(get_sortOrderPriority()) +
                             "\nrenderOrderPriority: " + std::to_string(get_renderOrderPriority());
    return calvex::NewString(text);
}

void RaycasterBase::OnEnable()
{
    UIComponentBase::OnEnable();
    RaycasterRegistry::Add(Ref<RaycasterBase>(this));
}

void RaycasterBase::OnDisable()
{
    // Leaves the list before the base class shuts down, the reverse of OnEnable.
    RaycasterRegistry::Remove(Ref<RaycasterBase>(this));
    UIComponentBase::OnDisable();
}

std::vector<Ref<RaycasterBase>>& RaycasterRegistry::List()
{
    // Built on the first call, so use does not depend on static initialization order.
    static std::vector<Ref<RaycasterBase>> raycasters;
    return raycasters;
}

const std::vector<Ref<RaycasterBase>>& RaycasterRegistry::All()
{
    return List();
}

void RaycasterRegistry::Add(const Ref<RaycasterBase>& raycaster)
{
    auto& list = List();
    const auto same = [&](const Ref<RaycasterBase>& r) { return r.Object() == raycaster.Object(); };
    // Adding a raycaster twice keeps its first place.
    if (std::find_if(list.begin(), list.end(), same) == list.end())
        list.push_back(raycaster);
}

void RaycasterRegistry::Remove(const Ref<RaycasterBase>& raycaster)
{
    auto& list = List();
    const auto same = [&](const Ref<RaycasterBase>& r) { return r.Object() == raycaster.Object(); };
    // Keeps the others' order; an unlisted raycaster changes nothing.
    list.erase(std::remove_if(list.begin(), list.end(), same), list.end());
}
} // namespace OrvelEngine::UI
