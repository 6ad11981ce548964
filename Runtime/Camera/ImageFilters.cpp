/*
 * Keeps a camera's image filters in two lists sorted by component position; adding places a filter
 * by searching from the end, and removing scans both lists.
 */
#include "Runtime/Camera/ImageFilters.h"

#include "Runtime/BaseClasses/Component.h"
#include "Runtime/BaseClasses/GameObject.h"

#include <algorithm>

namespace
{
// Its position on its game object; -1 when it is on none or not found there.
int32_t ComponentIndex(const Orvel::Component* component)
{
    const Orvel::GameObject* gameObject = component != nullptr ? component->GetGameObject() : nullptr;
    return gameObject != nullptr ? gameObject->GetComponentIndex(component) : -1;
}
} // namespace

void ImageFilters::AddImageFilter(const ImageFilter& filter)
{
    std::vector<ImageFilter>& list = filter.afterOpaque ? m_AfterOpaque : m_Final;
    const int32_t index = ComponentIndex(filter.component);
    // Stops at the first entry not above the new index, so equals keep their order: into 1, 3, 3 a
    // new 2 goes before both 3s and a new 3 goes last.
    auto position = list.end();
    while (position != list.begin() && ComponentIndex(std::prev(position)->component) > index)
        --position;
    list.insert(position, filter);
}

void ImageFilters::RemoveImageFilter(const ImageFilter& filter)
{
    for (std::vector<ImageFilter>* list : {&m_AfterOpaque, &m_Final})
        std::erase_if(*list, [&](const ImageFilter& entry)
                      { return entry.component == filter.component && entry.render == filter.render; });
}
