#pragma once

#include "Runtime/BaseClasses/Behaviour.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Graphics/DeviceSupport/ColorSpace.h"
#include "Runtime/Lighting/SharedLightData.h"
#include "Runtime/Mono/ScriptValueRecords.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Transfer/ReadPass.h"

class Light;
class Flare;
ORVEL_PPTR_TYPE_NAME(Flare, "Flare")

// A node of the global light list: circular and doubly linked, the head
// pointing at itself when empty; lights are appended at the end, so walking
// forward from the head gives attachment order. Main thread.
struct LightListNode
{
    LightListNode* previous = nullptr;
    LightListNode* next = nullptr;
    Light* light = nullptr;
};

namespace LightList
{
void Append(LightListNode& head, Light& light);
void Remove(LightListNode& head, Light& light);
} // namespace LightList

void CreateLightList();
void DestroyLightList();
// Null outside CreateLightList .. DestroyLightList.
LightListNode* GetLightList();

// The light component (class 108). Its settings live in a thread-shared
// block that cameras and jobs hold by reference; every write first makes the
// block private when anyone else holds it, so a job reads one consistent
// snapshot. Lights are listed while attached (enabled and active). Main
// thread.
class Light : public Behaviour
{
public:
    static constexpr int32_t kClassID = 108;

    Light(int32_t label, CreationMode mode);
    ~Light() override = default;

    int32_t GetClassID() const override { return kClassID; }
    void PrepareForDestroy() override;
    void AfterLoad(int32_t mode) override;
    void CheckConsistency() override;
    void Reset() override;
    void AddToManager() override;
    void RemoveFromManager() override;

    // Read access for rendering, shadows and GI; only the light writes into it.
    const SharedLightData& GetLightData() const { return *m_Data; }
    // Takes a reference for a job; it releases it with SharedLightData::Release.
    SharedLightData* RetainLightData() const;
    // Point lights need a range of at least 1e-8, spot lights a range and an
    // angle of at least 0.001; other types are always valid.
    bool IsValidToRender() const;

    void SetColor(const ColorRGBAf& color);
    ColorRGBAf GetColor() const { return m_Data->m_Color; }
    // Clamped to 0..8.
    void SetIntensity(float intensity);
    float GetBounceIntensity() const { return m_BounceIntensity; }
    // How strongly the light takes part in real-time GI (0: not at all).
    void SetBounceIntensity(float intensity) { m_BounceIntensity = intensity; }
    // A writable block: private to this light from here to the next hand-out.
    SharedLightData& GetWritableLightData();
    void Precalc();
    // Public: the render settings call them for every listed light when halo or flare settings change.
    void SetupHalo();
    void SetupFlare();
    void OnTransformChanged();
    int32_t GetHaloHandle() const { return m_HaloHandle; }
    bool IsListed() const { return m_ListNode.previous != nullptr; }

    template <typename TransferFunction> void Transfer(TransferFunction& transfer);
    ORVEL_DECLARE_OBJECT_SERIALIZE()

private:
    friend void LightList::Append(LightListNode&, Light&);
    friend void LightList::Remove(LightListNode&, Light&);

    void UnshareLightData();
    void CopyTransform();
    // Old data: cookie size from the spot angle (version 2), intensity doubled (version 5).
    void UpgradeOldVersion(TolerantBinaryReader& transfer, bool storedCookieSize);

    LightListNode m_ListNode;
    SharedLightData* m_Data = nullptr;
    float m_BounceIntensity = 0.0f;
    int32_t m_HaloHandle = 0;
    int32_t m_FlareHandle = -1;
};

void RegisterClass_Light();
// Also registers the light's animation binding when the animation module is
// there; the clean-up frees it.
void InitializeLightClass();
void CleanupLightClass();

template <typename TransferFunction> void Light::Transfer(TransferFunction& transfer)
{
    constexpr bool kWrites = kIsReadPass<TransferFunction>;
    if constexpr (kWrites)
        UnshareLightData();
    Behaviour::Transfer(transfer);
    transfer.SetVersion(6);
    SharedLightData& data = *m_Data;
    transfer.Transfer(data.m_Type, "m_Type", 0x800);
    transfer.Transfer(data.m_Color, "m_Color", 0x800);
    transfer.Transfer(data.m_Intensity, "m_Intensity");
    transfer.Transfer(data.m_Range, "m_Range", 0x800);
    transfer.Transfer(data.m_SpotAngle, "m_SpotAngle", 0x800);
    bool storedCookieSize = true;
    if constexpr (std::is_same_v<TransferFunction, TolerantBinaryReader>)
        storedCookieSize = !transfer.IsStoredVersionAtMost(2);
    if (storedCookieSize)
        transfer.Transfer(data.m_CookieSize, "m_CookieSize");
    transfer.Transfer(data.m_Shadows, "m_Shadows");
    PPtr<Texture> cookie(data.m_Cookie);
    transfer.Transfer(cookie, "m_Cookie");
    transfer.Transfer(data.m_DrawHalo, "m_DrawHalo", 0x800);
    transfer.Transfer(data.m_ActuallyLightmapped, "m_ActuallyLightmapped", 0x800001);
    transfer.Align();
    PPtr<Flare> flare(data.m_Flare);
    transfer.Transfer(flare, "m_Flare", 0x1);
    transfer.Transfer(data.m_RenderMode, "m_RenderMode");
    BitField cullingMask{data.m_CullingMask};
    transfer.Transfer(cullingMask, "m_CullingMask");
    transfer.Transfer(data.m_Lightmapping, "m_Lightmapping");
    transfer.Transfer(m_BounceIntensity, "m_BounceIntensity");
    if constexpr (kWrites)
    {
        data.m_Cookie = cookie.GetInstanceID();
        data.m_Flare = flare.GetInstanceID();
        data.m_CullingMask = cullingMask.m_Bits;
    }
    if constexpr (std::is_same_v<TransferFunction, TolerantBinaryReader>)
        UpgradeOldVersion(transfer, storedCookieSize);
    if constexpr (std::is_same_v<TransferFunction, PPtrRemapper>)
    {
        if (transfer.RewritesIDs())
        {
            UnshareLightData();
            m_Data->m_Cookie = cookie.GetInstanceID();
            m_Data->m_Flare = flare.GetInstanceID();
        }
    }
}
