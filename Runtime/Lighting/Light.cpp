/*
 * Implements the light component: its place in the global list, its copy-on-write settings block,
 * and the halo and flare that follow it. Each change goes the same way: make the block private,
 * write it, then call Precalc, which refreshes derived values and updates halo and flare.
 * Attaching copies the transform, lists the light and creates the effects; detaching undoes the
 * listing and the effects. The block can be replaced by any write, so a reference to it must not
 * be kept across one.
 */
#include "Runtime/Lighting/Light.h"

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/MessageDispatchTable.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/Camera/Extras/FlareManager.h"
#include "Runtime/Camera/Extras/HaloManager.h"
#include "Runtime/Lighting/ActiveLights.h"
#include "Runtime/Lighting/LightHalo.h"
#include "Runtime/Lighting/LightPropertyBinding.h"
#include "Runtime/Lighting/RenderSettings.h"
#include "Runtime/Scene/Transform.h"
#include "Runtime/Transfer/FieldRenames.h"
#include "Runtime/Transfer/ObjectTransfer.h"

#include <algorithm>
#include <cmath>

namespace
{
LightListNode* gLightList = nullptr;

// Clamps before the cast because colours scaled by intensity can exceed 1. Adding 0.5 rounds to
// nearest: 0.5 gives 127.5 + 0.5 = 128.
uint8_t ColorByte(float value)
{
    if (value < 0.0f)
        return 0;
    if (value > 1.0f)
        return 255;
    return static_cast<uint8_t>(value * 255.0f + 0.5f);
}

ColorRGBA32 ToColor32(const ColorRGBAf& color)
{
    return ColorRGBA32(ColorByte(color.r), ColorByte(color.g), ColorByte(color.b), ColorByte(color.a));
}

void HandleTransformChanged(Object* receiver, int32_t, const MessageData&)
{
    static_cast<Light*>(receiver)->OnTransformChanged();
}

bool IsInActiveObject(const Light& light)
{
    Orvel::GameObject* gameObject = light.GetGameObject();
    return gameObject != nullptr && gameObject->IsActiveInHierarchy();
}
} // namespace

void LightList::Append(LightListNode& head, Light& light)
{
    LightListNode& node = light.m_ListNode;
    if (&node == &head)
        return;
    // Appending a listed light moves it to the end rather than linking its node twice.
    if (node.previous != nullptr)
        Remove(head, light);
    node.light = &light;
    // The head's previous is the last node, or the head itself when the list is empty, so these
    // writes need no special case.
    node.previous = head.previous;
    node.next = &head;
    head.previous->next = &node;
    head.previous = &node;
}

void LightList::Remove(LightListNode&, Light& light)
{
    LightListNode& node = light.m_ListNode;
    // A null previous marks an unlisted node, which makes a second removal harmless. A listed node
    // has two neighbours, as the list is circular, so the head is not needed.
    if (node.previous == nullptr)
        return;
    node.previous->next = node.next;
    node.next->previous = node.previous;
    node.previous = nullptr;
    node.next = nullptr;
}

void CreateLightList()
{
    gLightList = new LightListNode();
    gLightList->previous = gLightList;
    gLightList->next = gLightList;
}

void DestroyLightList()
{
    delete gLightList;
    gLightList = nullptr;
}

LightListNode* GetLightList()
{
    return gLightList;
}

Light::Light(int32_t label, CreationMode mode)
    : Behaviour(label, mode), m_Data(SharedLightData::Create(kMemVertexData))
{
}

SharedLightData* Light::RetainLightData() const
{
    m_Data->Retain();
    return m_Data;
}

SharedLightData& Light::GetWritableLightData()
{
    UnshareLightData();
    return *m_Data;
}

void Light::UnshareLightData()
{
    // A count of 1 means this light is the sole holder and may write in place.
    if (m_Data->GetRefCount() == 1)
        return;
    // The copy is made before the light gives up its reference, since that reference keeps the
    // source alive. Other holders go on reading the old block, unchanged.
    SharedLightData* copy = SharedLightData::CreateCopy(*m_Data, GetMemoryLabel());
    m_Data->Release();
    m_Data = copy;
}

void Light::PrepareForDestroy()
{
    // Never leave a dangling node in the list, whatever order destruction takes.
    if (LightListNode* list = GetLightList(); list != nullptr && IsListed())
        LightList::Remove(*list, *this);
    // A null block means an earlier call already did the clean-up.
    if (m_Data == nullptr)
        return;
    // A job may still read this block's command buffers: clear a private
    // copy, so the job's block and buffers live until its own release.
    UnshareLightData();
    m_Data->ClearCommandBuffers();
    m_Data->Release();
    m_Data = nullptr;
}

void Light::AfterLoad(int32_t mode)
{
    Behaviour::AfterLoad(mode);
    UnshareLightData();
    m_Data->ownerInstanceID = GetInstanceID();
    // Copied before Precalc, whose halo and flare setup reads the position. With bit 0 of the mode
    // set, the transform is left alone.
    if ((mode & 1) == 0 && GetEnabled() && IsInActiveObject(*this))
        CopyTransform();
    Precalc();
}

void Light::CheckConsistency()
{
    UnshareLightData();
    m_Data->CheckConsistency();
}

void Light::Reset()
{
    UnshareLightData();
    m_Data->Reset();
    // Bounce intensity is a member of the component, not of the shared block, so the block's Reset
    // does not cover it.
    m_BounceIntensity = 1.0f;
}

// Writes into the block without unsharing it: callers must call UnshareLightData first. Does
// nothing without a game object or transform.
void Light::CopyTransform()
{
    if (Transform* transform = GetGameObject() ? GetGameObject()->GetTransform() : nullptr)
        m_Data->SetTransform(*transform);
}

void Light::AddToManager()
{
    UnshareLightData();
    CopyTransform();
    if (LightListNode* list = GetLightList())
        LightList::Append(*list, *this);
    SetupHalo();
    SetupFlare();
}

void Light::RemoveFromManager()
{
    if (LightListNode* list = GetLightList())
        LightList::Remove(*list, *this);
    if (m_HaloHandle != 0)
    {
        if (HaloManager* halos = HaloManager::Get())
            halos->DeleteHalo(m_HaloHandle);
        // Cleared even when the halo manager is gone, so a stale handle is never used later. No
        // halo is 0, while no flare is -1.
        m_HaloHandle = 0;
    }
    if (m_FlareHandle != -1)
        FlareManager::Get().DeleteFlare(m_FlareHandle);
    m_FlareHandle = -1;
}

void Light::OnTransformChanged()
{
    // A detached light can ignore moves because AddToManager copies the transform again on
    // attachment.
    if (!IsAddedToManager())
        return;
    UnshareLightData();
    CopyTransform();
    Precalc();
}

void Light::SetColor(const ColorRGBAf& color)
{
    UnshareLightData();
    m_Data->m_Color = color;
    Precalc();
}

void Light::SetIntensity(float intensity)
{
    UnshareLightData();
    m_Data->m_Intensity = std::clamp(intensity, 0.0f, 8.0f);
    Precalc();
}

// Every setter that changes the block ends here; skipping it would leave derived values, halo and
// flare showing the old settings.
void Light::Precalc()
{
    UnshareLightData();
    m_Data->Precalc();
    SetupHalo();
    SetupFlare();
}

void Light::SetupHalo()
{
    HaloManager* halos = HaloManager::Get();
    // Past this test the game object is known to exist, so the layer lookup below needs no null
    // check.
    if (!(m_Data->m_DrawHalo && IsInActiveObject(*this) && GetEnabled()) || halos == nullptr)
    {
        if (m_HaloHandle != 0 && halos != nullptr)
            halos->DeleteHalo(m_HaloHandle);
        m_HaloHandle = 0;
        return;
    }
    const float strength = GetLightHaloStrength();
    if (m_HaloHandle == 0)
        m_HaloHandle = halos->AddHalo();
    const SharedLightData& data = *m_Data;
    // Strength dims the colour through gamma space but scales the size directly. With strength
    // 0.5, intensity 2 and range 10, the colour scale is about 2 * 0.735 = 1.47 and the size is 5;
    // channels above 1 saturate in ToColor32.
    const float scale = data.m_Intensity * LinearToGammaSpace(strength);
    const ColorRGBAf color(data.m_Color.r * scale, data.m_Color.g * scale, data.m_Color.b * scale,
                           data.m_Color.a * scale);
    const int32_t layerMask = int32_t(1u << (GetGameObject()->GetLayer() & 31));
    halos->UpdateHalo(m_HaloHandle, data.GetWorldPosition(), ToColor32(color), layerMask,
                      strength * data.m_Range);
}

void Light::SetupFlare()
{
    // The flare asset must resolve as well, so clearing it on a live light deletes the flare here.
    const bool wanted =
        GetEnabled() && IsInActiveObject(*this) && ResolveFlareAsset(m_Data->m_Flare) != nullptr;
    if (!wanted)
    {
        if (m_FlareHandle != -1)
            FlareManager::Get().DeleteFlare(m_FlareHandle);
        m_FlareHandle = -1;
        return;
    }
    FlareManager& flares = FlareManager::Get();
    if (m_FlareHandle == -1)
        m_FlareHandle = flares.AddFlare();
    const SharedLightData& data = *m_Data;
    const float intensity = data.m_Intensity;
    const ColorRGBAf color(data.m_Color.r * intensity, data.m_Color.g * intensity, data.m_Color.b * intensity,
                           data.m_Color.a * intensity);
    const bool directional = data.m_Type == kLightDirectional;
    const RenderSettings* settings = GetRenderSettingsIfExists();
    flares.UpdateFlare(m_FlareHandle, data.m_Flare,
                       directional ? data.GetWorldForward() : data.GetWorldPosition(), directional, color,
                       int32_t(1u << (GetGameObject()->GetLayer() & 31)), 6,
                       settings != nullptr ? settings->GetFlareStrength() : 0.0f,
                       settings != nullptr ? settings->GetFlareFadeSpeed() : 0.0f);
}

void Light::UpgradeOldVersion(TolerantBinaryReader& transfer, bool storedCookieSize)
{
    SharedLightData& data = *m_Data;
    // Relies on the spot angle having just been read: an angle of 30 gives a cookie size of 60.
    if (!storedCookieSize)
        data.m_CookieSize = data.m_SpotAngle * 2.0f;
    if (!transfer.IsStoredVersionAtMost(5))
        return;
    // Doubled before the colour-space step, which is not linear, so the order matters. A stored
    // 0.25 becomes 0.5, and in linear colour space then about 0.735.
    data.m_Intensity *= 2.0f;
    if (GetActiveColorSpace() == kLinearColorSpace)
        data.m_Intensity = LinearToGammaSpace(data.m_Intensity);
}

ORVEL_IMPLEMENT_OBJECT_SERIALIZE(Light)

void RegisterClass_Light()
{
    // The base class must be registered first; the check keeps it from being registered twice.
    if (Object::ClassIDToClassInfo(Behaviour::kClassID) == nullptr)
        RegisterClass_Behaviour();
    Object::RegisterClass(Light::kClassID, Behaviour::kClassID, "Light", sizeof(Light), &ProduceObject<Light>,
                          false);
}

void InitializeLightClass()
{
    // Lets data stored under the older field name load into the field Transfer reads as
    // m_BounceIntensity.
    RegisterFieldRename("Light", "m_IndirectIntensity", "m_BounceIntensity");
    RegisterClassMessageHandler(Light::kClassID, kTransformChanged, &HandleTransformChanged, 0);
    InitializeLightPropertyBinding();
}

void CleanupLightClass()
{
    CleanupLightPropertyBinding();
}

bool Light::IsValidToRender() const
{
    return IsLightValidToRender(*m_Data);
}
