/*
 * Turns a group's level heights into distances a manager can compare with a camera's metric, and
 * ties the group's renderers to that record. Attaching checks the levels, takes a slot, writes the
 * record and then gives each renderer the slot's index with a mask of its levels. Detaching undoes
 * this in reverse order. Index 0 stands for a group without a slot, and a moved transform rewrites
 * the record in place.
 */
#include "Runtime/Camera/LOD/LODGroup.h"

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/MessageDispatchTable.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/Camera/LOD/LODGroupManager.h"
#include "Runtime/Core/Logging/LogString.h"
#include "Runtime/Renderers/Renderer.h"
#include "Runtime/Scene/Transform.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace
{
// Packs a level's fade into one word: the float's own bits for a cross-fade, a fixed marker for an
// animated one, 0 for none. A width that is zero, negative or not a number also gives 0.
uint32_t FadeWord(int32_t mode, float width)
{
    switch (mode)
    {
    case LODGroup::kFadeCrossFade:
    {
        uint32_t word = 0;
        std::memcpy(&word, &width, sizeof(word));
        return width > 0.0f ? word : 0u;
    }
    case LODGroup::kFadeAnimated:
        return LODGroupRecord::kAnimatedFade;
    default:
        return 0u;
    }
}

void HandleTransformChanged(Object* receiver, int32_t, const MessageData&)
{
    static_cast<LODGroup*>(receiver)->OnTransformChanged();
}
} // namespace

// Returns null when the levels can be used, else a phrase that completes the sentence logged after
// loading. An empty list of levels passes.
const char* LODGroup::LevelsFault() const
{
    if (m_Levels.size() > size_t(kMaxLevels))
        return "more than 8 levels";
    // The comparison is negated so that a NaN, which fails every comparison, is refused too; the
    // height and fade checks below do the same.
    if (!(m_Size > 0.0f) || !std::isfinite(m_Size))
        return "a size that is not a positive number";
    if (m_FadeMode < kFadeNone || m_FadeMode > kFadeAnimated)
        return "an unknown fade mode";
    float above = 1.0f;
    for (size_t i = 0; i < m_Levels.size(); ++i)
    {
        const LODLevel& level = m_Levels[i];
        const bool first = i == 0;
        // The first height may be exactly 1, and later ones must be strictly lower: 1, 0.5, 0.5
        // fails at the third. Heights above 0 also keep the division in WriteRecord from dividing
        // by zero.
        if (!(level.screenRelativeHeight > 0.0f) || level.screenRelativeHeight > above ||
            (!first && level.screenRelativeHeight == above))
            return "level heights that do not fall from 1 towards 0";
        if (!(level.fadeTransitionWidth >= 0.0f && level.fadeTransitionWidth <= 1.0f))
            return "a fade width outside 0 to 1";
        above = level.screenRelativeHeight;
    }
    return nullptr;
}

void LODGroup::AfterLoad(int32_t mode)
{
    // Loading goes on after the message; it is Attach, repeating the check, that keeps the group
    // out of the manager.
    if (const char* fault = LevelsFault())
        ORVEL_LOG_ERROR(
            ("LOD group \"" + std::string(GetName()) + "\" has " + fault + ": it is left out").c_str());
    Behaviour::AfterLoad(mode);
}

void LODGroup::AddToManager()
{
    Attach();
}

void LODGroup::RemoveFromManager()
{
    Detach();
}

void LODGroup::Attach()
{
    LODGroupManager* manager = GetLODGroupManager();
    // A group that already holds a slot stops here, so a repeated call does not take a second one.
    if (manager == nullptr || m_GroupIndex != 0 || !IsAttached() || LevelsFault() != nullptr)
        return;
    const int32_t index = manager->TakeGroup();
    // The renderers keep the index in 16 bits; beyond that the group is left out.
    if (index > 0xFFFF)
    {
        manager->ReleaseGroup(index);
        return;
    }
    // The index is stored first because WriteRecord reads it, and the record is filled before any
    // renderer refers to it.
    m_GroupIndex = index;
    WriteRecord();
    SetRenderers(uint16_t(m_GroupIndex));
}

void LODGroup::Detach()
{
    if (m_GroupIndex == 0)
        return;
    // The renderers let go before the slot is released, or they would point at a record that
    // another group may take.
    SetRenderers(0);
    LODGroupManager* manager = GetLODGroupManager();
    if (manager != nullptr && m_GroupIndex < manager->GetGroupCount())
        manager->ReleaseGroup(m_GroupIndex);
    m_GroupIndex = 0;
}

// The manager's metric of a camera is the world size a whole screen height
// spans at the group's distance, so a level ends where the group's size
// over that metric falls to the level's height.
void LODGroup::WriteRecord() const
{
    LODGroupManager* manager = GetLODGroupManager();
    if (manager == nullptr || m_GroupIndex == 0 || m_GroupIndex >= manager->GetGroupCount())
        return;
    const Transform* transform = GetGameObject()->GetTransform();
    if (transform == nullptr)
        return;
    const Vector3f scale = transform->GetWorldScaleLossy();
    // The largest axis counts, whatever its sign: a scale of (1, -3, 2) triples the size.
    const float size = m_Size * std::max({std::fabs(scale.x), std::fabs(scale.y), std::fabs(scale.z)});
    LODGroupRecord record;
    record.referencePoint = transform->TransformPoint(m_LocalReferencePoint);
    record.levelCount = int32_t(m_Levels.size());
    float start = 0.0f;
    for (int32_t i = 0; i < record.levelCount; ++i)
    {
        const LODLevel& level = m_Levels[size_t(i)];
        // With size 10 and heights 0.5 and 0.1 the levels end at 20 and 100. A fade width of 0.25
        // then covers 5 of the first level's span and 20 of the second's, which is 80 long.
        const float end = size / level.screenRelativeHeight;
        record.levelEnds[i] = end;
        record.fades[i] = FadeWord(m_FadeMode, level.fadeTransitionWidth * (end - start));
        start = end;
    }
    // The end of the last level, 100 in that example, or 0 without levels.
    record.cullMetric = start;
    manager->GetGroup(m_GroupIndex) = record;
}

void LODGroup::SetRenderers(uint16_t groupIndex) const
{
    // A renderer listed by several levels shows in each of them.
    std::vector<std::pair<Renderer*, uint32_t>> masks;
    // Masks are gathered over all levels before any renderer is told, since each call passes the
    // whole mask: a renderer in levels 0 and 2 gets 1 | 4 = 5. References that resolve to nothing
    // are skipped.
    for (size_t i = 0; i < m_Levels.size(); ++i)
        for (const PPtr<Renderer>& reference : m_Levels[i].renderers)
            if (Renderer* renderer = reference.Dereference())
            {
                auto found = std::find_if(masks.begin(), masks.end(),
                                          [renderer](const auto& entry) { return entry.first == renderer; });
                if (found == masks.end())
                    found = masks.insert(masks.end(), {renderer, 0u});
                found->second |= 1u << i;
            }
    for (const auto& [renderer, mask] : masks)
        renderer->SetLODGroupMembership(groupIndex, groupIndex != 0 ? mask : 0u);
}

void LODGroup::SetLevels(const dynamic_array<LODLevel>& levels, float size, int32_t fadeMode)
{
    // Detaching has to come before the assignment: it walks the old levels, and a renderer missing
    // from the new ones would otherwise keep the released index.
    Detach();
    m_Levels = levels;
    m_Size = size;
    m_FadeMode = fadeMode;
    // A group not added at this point just keeps the new values, which AddToManager uses later.
    if (IsAddedToManager())
        Attach();
}

void LODGroup::OnTransformChanged()
{
    // Without a slot this does nothing, so moving a detached group is harmless; attaching reads
    // the transform afresh.
    WriteRecord();
}

ORVEL_IMPLEMENT_OBJECT_SERIALIZE(LODGroup)

void RegisterClass_LODGroup()
{
    // The base class has to be known before a class that names it as parent, and it is registered
    // here if nothing has done so yet.
    if (Object::ClassIDToClassInfo(Behaviour::kClassID) == nullptr)
        RegisterClass_Behaviour();
    Object::RegisterClass(LODGroup::kClassID, Behaviour::kClassID, "LODGroup", sizeof(LODGroup),
                          &ProduceObject<LODGroup>, false);
}

void InitializeLODGroupClass()
{
    RegisterClassMessageHandler(LODGroup::kClassID, kTransformChanged, &HandleTransformChanged,
                                kMessageParameterInt);
}
