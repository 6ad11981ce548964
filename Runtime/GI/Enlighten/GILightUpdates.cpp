/*
 * Picks the lights that take part in GI, fingerprints them and turns each into a record for the
 * lighting kit. A light's type leads through GetGILightKind to one of three record builders, which
 * share the colour and direction helpers, and Send then delivers the record directly or through
 * the command ring. The identifier is the caller's: PostLightUpdate neither computes it nor
 * compares it with ComputeLightGIHash. Nothing is kept between calls; the light list and each
 * light's shared data are read as they stand.
 */
#include "Runtime/GI/Enlighten/GILightUpdates.h"

#include "Platform/LightingKitLinux/UpdateManager.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/GI/Enlighten/GIGuid.h"
#include "Runtime/GI/Enlighten/GIHashChain.h"
#include "Runtime/Graphics/DeviceSupport/ColorSpace.h"
#include "Runtime/Lighting/Light.h"
#include "Runtime/Math/Quaternionf.h"
#include "Runtime/Scene/Transform.h"

#include <cmath>
#include <cstring>
#include <new>

namespace
{
constexpr int32_t kBakedMode = 2;

// value x 1000 + 0.5 toward zero; held to the int range (NaN as 0), where a
// plain conversion would be undefined.
int32_t RoundForHash(float value)
{
    // Adding 0.5 before truncation rounds to nearest only above zero: 1.2346 becomes 1235.1 and so
    // 1235, while -1 becomes -999.5 and so -999. Fingerprints depend on this, so a symmetric
    // rounding would change them.
    const float scaled = value * 1000.0f + 0.5f;
    if (!(scaled == scaled))
        return 0;
    // This is the largest float below 2 to the 31st, so each float under it still converts.
    if (scaled >= 2147483520.0f)
        return INT32_MAX;
    if (scaled <= -2147483648.0f)
        return INT32_MIN;
    return static_cast<int32_t>(scaled);
}

// The caller provides room for count integers in rounded. The hash covers those integers, not the
// floats, so -0 and 0 fingerprint alike.
Hash128 HashRoundedFloats(const float* values, size_t count, int32_t* rounded)
{
    for (size_t i = 0; i < count; ++i)
        rounded[i] = RoundForHash(values[i]);
    GIHashChain chain;
    chain.AddBytes(rounded, count * sizeof(int32_t));
    return chain.Result();
}

constexpr double kPi = 3.1415927;

float DegreesToRadians(float degrees)
{
    return static_cast<float>(degrees / 360.0 * 2.0 * kPi);
}

lkit::Float4 GetGILightPosition(const SharedLightData& data)
{
    const Vector3f position = data.GetWorldPosition();
    return {position.x, position.y, position.z, 1.0f};
}

template <typename Command> bool Send(lkit::CpuUpdateManager& manager, const Command& record)
{
    if (!manager.IsThreaded())
    {
        manager.UpdateLight(record);
        return true;
    }
    using Generic = lkit::UpdateLightCommandGeneric<Command>;
    // The record is built in place in the ring, so the order is fixed: reserve, construct, commit,
    // and only then signal, or the consumer could be woken before the command is complete. Without
    // room the light is not sent and the caller gets false.
    void* room = manager.ReserveCommand(sizeof(Generic));
    if (room == nullptr)
        return false;
    new (room) Generic(record);
    manager.CommitCommand();
    manager.SignalCommandEvent();
    return true;
}
} // namespace

int32_t CollectGILights(std::vector<Light*>& out, int32_t modeMask, bool includeAll)
{
    LightListNode* head = GetLightList();
    if (head == nullptr)
        return 0;
    int32_t added = 0;
    // The list is circular and its head carries no light, so the walk starts behind the head and
    // ends on returning to it.
    for (LightListNode* node = head->next; node != nullptr && node != head; node = node->next)
    {
        Light* light = node->light;
        if (light == nullptr || light->IsPersistent() || !light->GetEnabled())
            continue;
        Orvel::GameObject* gameObject = light->GetGameObject();
        if (gameObject == nullptr || !gameObject->IsActiveInHierarchy())
            continue;
        const SharedLightData& data = light->GetLightData();
        const int32_t mode = data.m_Type == kLightArea ? kBakedMode : data.m_Lightmapping;
        // Every bit of the mode must be in the mask: with mask 2, mode 2 passes and mode 3 does
        // not, while mode 0 passes any mask.
        if ((mode & modeMask) == mode || includeAll)
        {
            out.push_back(light);
            ++added;
        }
    }
    return added;
}

int32_t CollectGILightsForMask(std::vector<Light*>& out, int32_t modeMask)
{
    return CollectGILights(out, modeMask, false);
}

Hash128 HashRoundedMatrix4x4(const Matrix4x4f& matrix)
{
    int32_t rounded[16];
    return HashRoundedFloats(matrix.m_Data, 16, rounded);
}

Hash128 HashRoundedVector3(const Vector3f& vector)
{
    const float values[3] = {vector.x, vector.y, vector.z};
    int32_t rounded[3];
    return HashRoundedFloats(values, 3, rounded);
}

// Only the matrix is rounded; range, angle, colour and intensities enter by their exact bytes, so
// the smallest change in them gives a new fingerprint.
Hash128 ComputeLightGIHash(const Light& light)
{
    const SharedLightData& data = light.GetLightData();
    Matrix4x4f worldToLocal = data.worldToLocal;
    // A directional light lights the same wherever it stands.
    if (data.m_Type == kLightDirectional)
    {
        // The last column is put back to that of an identity matrix, so moving the light leaves
        // its fingerprint alone while turning it does not.
        worldToLocal.Get(0, 3) = 0.0f;
        worldToLocal.Get(1, 3) = 0.0f;
        worldToLocal.Get(2, 3) = 0.0f;
        worldToLocal.Get(3, 3) = 1.0f;
    }
    GIHashChain chain;
    chain.Add(data.m_Type);
    chain.Add(HashRoundedMatrix4x4(worldToLocal));
    chain.Add(data.m_Range);
    chain.Add(data.m_SpotAngle);
    chain.Add(data.m_Color);
    chain.Add(data.m_Intensity);
    chain.Add(light.GetBounceIntensity());
    chain.Add(data.m_Shadows.m_Type);
    // The zeros are part of the chain, since each step reseeds the next: dropping or reordering
    // any would change every light's fingerprint.
    const int32_t zero32 = 0;
    const int64_t zero64 = 0;
    chain.Add(zero32);
    chain.Add(zero32);
    chain.Add(zero64);
    return chain.Result();
}

lkit::Float4 GetGILightColor(const SharedLightData& data, float bounceIntensity)
{
    // The scale goes in before the gamma conversion, so the result does not grow in proportion to
    // it: a channel of 0.5 gives about 0.214 at scale 1 but 1.0 at scale 2.
    const float scale = data.m_Intensity * bounceIntensity;
    return {GammaToLinearSpace(data.m_Color.r * scale), GammaToLinearSpace(data.m_Color.g * scale),
            GammaToLinearSpace(data.m_Color.b * scale), data.m_Color.a * scale};
}

lkit::Float4 GetGILightDirection(const Light& light)
{
    if (light.GetLightData().m_Type == kLightPoint)
        return {0.0f, 0.0f, 0.0f, 0.0f};
    const Orvel::GameObject* gameObject = light.GetGameObject();
    const Transform* transform = gameObject != nullptr ? gameObject->GetTransform() : nullptr;
    // The transform's current rotation is preferred; the direction held in the shared light data
    // serves only when there is no game object or transform.
    const Vector3f forward = transform != nullptr
                                 ? RotateVectorByQuat(transform->GetRotation(), Vector3f(0, 0, 1))
                                 : light.GetLightData().GetWorldForward();
    return {forward.x, forward.y, forward.z, 0.0f};
}

int32_t GetGILightKind(int32_t lightType)
{
    // Indexed by the engine's light type, so the order of the entries matters; types beyond the
    // table, such as area lights, must be turned away first.
    static constexpr int32_t kKinds[] = {lkit::Spotlight, lkit::DirectionalLight, lkit::PointLight};
    if (lightType < 0 || lightType >= 3)
        return -1;
    return kKinds[lightType];
}

lkit::SpotLightRecord MakeGISpotLightRecord(const Hash128& id, const Light& light,
                                            const lkit::LightFalloffTable* falloff)
{
    const SharedLightData& data = light.GetLightData();
    lkit::SpotLightRecord record;
    record.m_Position = GetGILightPosition(data);
    record.m_Direction = GetGILightDirection(light);
    record.m_Colour = GetGILightColor(data, light.GetBounceIntensity());
    record.m_Range = data.m_Range;
    // Both cone angles are full angles in radians. A spot angle of 90 gives an outer angle of
    // 1.571 and an inner one of 2 x atan(0.71875 x tan 45), about 1.246.
    record.m_OuterAngle = DegreesToRadians(data.m_SpotAngle);
    // The inner cone is narrower than tan(half angle) x 0.75 would give.
    record.m_InnerAngle =
        static_cast<float>(2.0 * std::atan(0.71875 * std::tan(data.m_SpotAngle * 0.5 / 360.0 * 2.0 * kPi)));
    // Only the pointer is stored, so the table must outlive the record, which in threaded mode is
    // read after the sending call has returned.
    record.m_Falloff = falloff;
    record.m_Guid = GIGuidFromHash(id);
    return record;
}

lkit::PointLightRecord MakeGIPointLightRecord(const Hash128& id, const Light& light,
                                              const lkit::LightFalloffTable* falloff)
{
    const SharedLightData& data = light.GetLightData();
    lkit::PointLightRecord record;
    record.m_Position = GetGILightPosition(data);
    record.m_Colour = GetGILightColor(data, light.GetBounceIntensity());
    record.m_Range = data.m_Range;
    record.m_Falloff = falloff;
    record.m_Guid = GIGuidFromHash(id);
    return record;
}

lkit::DirectionalLightRecord MakeGIDirectionalLightRecord(const Hash128& id, const Light& light)
{
    lkit::DirectionalLightRecord record;
    record.m_Direction = GetGILightDirection(light);
    record.m_Colour = GetGILightColor(light.GetLightData(), light.GetBounceIntensity());
    record.m_Guid = GIGuidFromHash(id);
    return record;
}

bool PostLightUpdate(const Hash128& id, const Light& light, lkit::CpuUpdateManager* manager,
                     const lkit::LightFalloffTable* falloff)
{
    // A light without bounce adds nothing to indirect light, so no record is made. The test is for
    // exactly 0; other values, however small, are sent.
    if (manager == nullptr || light.GetBounceIntensity() == 0.0f)
        return false;
    switch (GetGILightKind(light.GetLightData().m_Type))
    {
    case lkit::Spotlight:
        return Send(*manager, MakeGISpotLightRecord(id, light, falloff));
    case lkit::PointLight:
        return Send(*manager, MakeGIPointLightRecord(id, light, falloff));
    case lkit::DirectionalLight:
        return Send(*manager, MakeGIDirectionalLightRecord(id, light));
    default:
        return false;
    }
}
