#pragma once

#include "Runtime/BaseClasses/Behaviour.h"
#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Math/Vector3f.h"
#include "Runtime/Transfer/ObjectTransfer.h"

#include <cstdint>

class Renderer;
ORVEL_PPTR_TYPE_NAME(Renderer, "Renderer")

// One level of a LOD group: shown while the group's height on screen (a
// fraction of the screen's height) is above screenRelativeHeight, by the
// renderers it lists. fadeTransitionWidth is the fraction of the level's
// span over which it cross-fades into the next in the cross-fade mode.
struct LODLevel
{
    float screenRelativeHeight = 0.0f;
    float fadeTransitionWidth = 0.0f;
    dynamic_array<PPtr<Renderer>> renderers = dynamic_array<PPtr<Renderer>>(kMemRenderer);

    static const char* GetTypeString() { return "LODLevel"; }
    template <typename TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(screenRelativeHeight, "screenRelativeHeight");
        transfer.Transfer(fadeTransitionWidth, "fadeTransitionWidth");
        transfer.Transfer(renderers, "renderers");
    }
};

// The component (class 205, "LODGroup") that shows one of its levels'
// renderers by how large the group appears to the camera: a group of the
// LOD group manager, kept there while the component is enabled on an active
// game object, at its transform's point m_LocalReferencePoint with a world
// size of m_Size times the transform's largest scale. Its renderers carry the
// group's index and the levels that list them. Levels go from the largest
// height down; below the last one the group is culled. Stored levels that
// the manager cannot take (more than eight, heights not strictly falling
// within (0, 1], widths outside [0, 1], a size not above 0, an unknown fade
// mode) are logged at load with the object's name, and the group is then
// left out: its renderers draw as if there were none. Main thread.
class LODGroup : public Behaviour
{
public:
    static constexpr int32_t kClassID = 205;
    static constexpr int32_t kMaxLevels = 8;

    // How a level gives way to the next: at once, cross-faded over its
    // fadeTransitionWidth, or by a cross-fade animated over time.
    enum FadeMode : int32_t
    {
        kFadeNone = 0,
        kFadeCrossFade = 1,
        kFadeAnimated = 2,
    };

    LODGroup(int32_t label, CreationMode mode) : Behaviour(label, mode) {}
    ~LODGroup() override = default;

    int32_t GetClassID() const override { return kClassID; }
    void AfterLoad(int32_t mode) override;
    void AddToManager() override;
    void RemoveFromManager() override;

    // New levels, size and fade mode; an attached group takes them at once.
    void SetLevels(const dynamic_array<LODLevel>& levels, float size, int32_t fadeMode);
    // The manager's index of the group; 0 while it is not in the manager.
    int32_t GetGroupIndex() const { return m_GroupIndex; }
    void OnTransformChanged();

    template <typename TransferFunction> void Transfer(TransferFunction& transfer);
    ORVEL_DECLARE_OBJECT_SERIALIZE()

private:
    // The reason the stored levels cannot be used, or null.
    const char* LevelsFault() const;
    void Attach();
    void Detach();
    void WriteRecord() const;
    void SetRenderers(uint16_t groupIndex) const;

    Vector3f m_LocalReferencePoint;
    float m_Size = 1.0f;
    int32_t m_FadeMode = kFadeNone;
    dynamic_array<LODLevel> m_Levels = dynamic_array<LODLevel>(kMemRenderer);
    int32_t m_GroupIndex = 0;
};

template <typename TransferFunction> void LODGroup::Transfer(TransferFunction& transfer)
{
    Behaviour::Transfer(transfer);
    transfer.Transfer(m_LocalReferencePoint, "m_LocalReferencePoint");
    transfer.Transfer(m_Size, "m_Size");
    transfer.Transfer(m_FadeMode, "m_FadeMode");
    transfer.Transfer(m_Levels, "m_LODs");
}

// Class 205 (after Behaviour); the initialiser listens for transform
// changes.
void RegisterClass_LODGroup();
void InitializeLODGroupClass();
