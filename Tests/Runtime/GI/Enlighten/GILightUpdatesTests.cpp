/*
 * Checks how scene lights are turned into the kit's input: which lights are collected, when a
 * light's fingerprint changes, how its colour is converted and what its record holds. The fixture
 * builds each light on an object of its own and changes its pose through helpers that write the
 * transform first and then tell the light. The last tests cover a post without a manager and the
 * lookups by instance id.
 */
#include "Runtime/GI/Enlighten/GILightUpdates.h"

#include "Runtime/GI/Enlighten/GIGuid.h"
#include "Runtime/GI/Enlighten/GIObjectLookups.h"
#include "Runtime/Lighting/Light.h"
#include "Runtime/Math/Quaternionf.h"
#include "Runtime/Renderers/MeshRenderer.h"
#include "Runtime/Scene/Transform.h"
#include "Tests/Runtime/Scene/SceneTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
class GILightUpdatesTest : public SceneFixture
{
protected:
    // The range of 10 and the spot angle of 90 degrees are relied on by the record test, which
    // expects that range and an outer angle of half pi.
    Light* MakeLight(int32_t type, const char* name = "Lamp")
    {
        Orvel::GameObject* object = MakeObject(name);
        Light* light = Add<Light>(*object);
        light->Reset();
        SharedLightData& data = light->GetWritableLightData();
        data.m_Type = type;
        data.m_Range = 10.0f;
        data.m_SpotAngle = 90.0f;
        light->OnTransformChanged();
        return light;
    }
    static void Move(Light& light, const Vector3f& position)
    {
        // The order matters: the light is told after the write, so whatever it takes from its
        // transform is the new position.
        TransformOf(light.GetGameObject()).SetPosition(position);
        light.OnTransformChanged();
    }
    static void Turn(Light& light, const Quaternionf& rotation)
    {
        TransformOf(light.GetGameObject()).SetRotation(rotation);
        light.OnTransformChanged();
    }
    static std::vector<Light*> Collect(int32_t mask, bool includeAll = false)
    {
        std::vector<Light*> lights;
        // The list starts empty, so the returned count has to equal its size.
        const int32_t added = CollectGILights(lights, mask, includeAll);
        EXPECT_EQ(added, int32_t(lights.size()));
        return lights;
    }
};

TEST_F(GILightUpdatesTest, CollectionTakesRealtimeLightsForTheMaskAndSkipsTheRest)
{
    Light* realtime = MakeLight(kLightPoint, "realtime");
    Light* baked = MakeLight(kLightPoint, "baked");
    baked->GetWritableLightData().m_Lightmapping = 2;
    Light* area = MakeLight(kLightArea, "area");
    // This mode equals the mask collected below, so the light is left out there for being an area
    // light, not for its mode.
    area->GetWritableLightData().m_Lightmapping = 4;
    Light* disabled = MakeLight(kLightSpot, "disabled");
    disabled->SetEnabled(false);
    Light* inactive = MakeLight(kLightSpot, "inactive");
    inactive->GetGameObject()->SetActive(false);
    // A light of an asset (a prefab's) lights no scene.
    Light* stored = MakeLight(kLightPoint, "stored");
    stored->SetIsPersistent(true);

    EXPECT_EQ(Collect(4), std::vector<Light*>{realtime});
    EXPECT_TRUE(Collect(0).empty());
    // With includeAll the mask of 0 no longer matters and the baked and area lights come in, but
    // the disabled, inactive and persistent ones still stay out.
    EXPECT_EQ(Collect(0, true), (std::vector<Light*>{realtime, baked, area}));
    stored->SetIsPersistent(false);
    // Clearing the persistent flag is enough to bring the light in, so nothing else was keeping it
    // out.
    EXPECT_EQ(Collect(4), (std::vector<Light*>{realtime, stored}));
    // The list is appended to, never cleared.
    std::vector<Light*> lights{realtime};
    // The result counts the two lights added, not the three then in the list, and a light already
    // listed is added again.
    EXPECT_EQ(CollectGILightsForMask(lights, 4), 2);
    EXPECT_EQ(lights, (std::vector<Light*>{realtime, realtime, stored}));
}

TEST_F(GILightUpdatesTest, MovingADirectionalLightKeepsItsHashAndMovingAPointLightChangesIt)
{
    Light* sun = MakeLight(kLightDirectional, "sun");
    Light* bulb = MakeLight(kLightPoint, "bulb");
    const Hash128 sunBefore = ComputeLightGIHash(*sun);
    const Hash128 bulbBefore = ComputeLightGIHash(*bulb);
    Move(*sun, Vector3f(3, 4, 5));
    Move(*bulb, Vector3f(3, 4, 5));
    // A directional light's position is no part of its fingerprint, so moving it alone gives no
    // reason for an update.
    EXPECT_TRUE(ComputeLightGIHash(*sun) == sunBefore);
    EXPECT_FALSE(ComputeLightGIHash(*bulb) == bulbBefore);
    // Turning the sun does change it; so does every value the kit sees.
    Turn(*sun, AxisAngleToQuaternion(Vector3f(1, 0, 0), 0.5f));
    EXPECT_FALSE(ComputeLightGIHash(*sun) == sunBefore);
    // The move already changed the hash, so a new baseline is taken here; each later change is
    // compared with the state just before it.
    const Hash128 bulbMoved = ComputeLightGIHash(*bulb);
    bulb->SetColor(ColorRGBAf(0.5f, 0.5f, 0.5f, 1.0f));
    const Hash128 recoloured = ComputeLightGIHash(*bulb);
    EXPECT_FALSE(recoloured == bulbMoved);
    bulb->SetBounceIntensity(2.0f);
    EXPECT_FALSE(ComputeLightGIHash(*bulb) == recoloured);
    // The same light gives the same hash every time.
    EXPECT_TRUE(ComputeLightGIHash(*bulb) == ComputeLightGIHash(*bulb));
}

TEST_F(GILightUpdatesTest, MatricesEqualToAThousandthShareAFingerprint)
{
    Matrix4x4f a, b, c;
    // Values are compared after rounding to whole thousandths, not by their distance. 0.0014 and
    // 0.0006 both round to 1 and match although they are 0.0008 apart, while 0.0016 rounds to 2
    // and differs from 0.0014 although only 0.0002 away.
    a.Get(0, 3) = 0.0014f;
    b.Get(0, 3) = 0.0006f;
    c.Get(0, 3) = 0.0016f;
    EXPECT_TRUE(HashRoundedMatrix4x4(a) == HashRoundedMatrix4x4(b));
    EXPECT_FALSE(HashRoundedMatrix4x4(a) == HashRoundedMatrix4x4(c));
    EXPECT_TRUE(HashRoundedVector3(Vector3f(0.0014f, 2, 3)) == HashRoundedVector3(Vector3f(0.0006f, 2, 3)));
    EXPECT_FALSE(HashRoundedVector3(Vector3f(1, 2, 3)) == HashRoundedVector3(Vector3f(1, 2, 3.002f)));
    // Values past the integer range and NaN hash without undefined conversions.
    Matrix4x4f huge;
    huge.Get(1, 1) = 1e30f;
    huge.Get(2, 2) = -1e30f;
    huge.Get(3, 3) = std::nanf("");
    // No particular hash is expected, only the same one twice. A NaN is unequal to itself, so
    // comparing the elements could not show this.
    EXPECT_TRUE(HashRoundedMatrix4x4(huge) == HashRoundedMatrix4x4(huge));
}

TEST_F(GILightUpdatesTest, ColourIsScaledThenMadeLinearWhateverTheColourSpace)
{
    // The product of channel, intensity and bounce picks the curve: 0.04 is divided by 12.92, 0.5
    // takes the sRGB power curve to about 0.214, 1 stays 1 and anything larger here is raised to
    // 2.2. The third case fixes the order: 1 x 2 x 1.5 is 3, which becomes about 11.2, whereas
    // converting the channel before scaling would give 3.
    const struct
    {
        float channel, intensity, bounce, expected;
    } cases[] = {
        {1.0f, 1.0f, 1.0f, 1.0f},
        {2.0f, 1.0f, 1.0f, std::pow(2.0f, 2.2f)},
        {1.0f, 2.0f, 1.5f, std::pow(3.0f, 2.2f)},
        {0.04f, 1.0f, 1.0f, 0.04f / 12.92f},
        {0.5f, 1.0f, 1.0f, std::pow((0.5f + 0.055f) / 1.055f, 2.4f)},
        {0.0f, 8.0f, 1.0f, 0.0f},
    };
    Light* light = MakeLight(kLightPoint);
    for (const auto& c : cases)
    {
        SharedLightData& data = light->GetWritableLightData();
        data.m_Color = ColorRGBAf(c.channel, c.channel, c.channel, 0.5f);
        data.m_Intensity = c.intensity;
        const lkit::Float4 colour = GetGILightColor(data, c.bounce);
        EXPECT_FLOAT_EQ(colour.x, c.expected) << c.channel << " x " << c.intensity << " x " << c.bounce;
        EXPECT_FLOAT_EQ(colour.z, c.expected);
        // Alpha skips the curve: in the third case it is 0.5 x 2 x 1.5 = 1.5, neither converted
        // nor clamped to 1.
        EXPECT_FLOAT_EQ(colour.w, 0.5f * c.intensity * c.bounce) << "alpha is only scaled";
    }
}

TEST_F(GILightUpdatesTest, KindsAndRecordsCarryTheLightsValues)
{
    EXPECT_EQ(GetGILightKind(kLightSpot), lkit::Spotlight);
    EXPECT_EQ(GetGILightKind(kLightDirectional), lkit::DirectionalLight);
    EXPECT_EQ(GetGILightKind(kLightPoint), lkit::PointLight);
    // The answer -1 covers both a light type the kit has no kind for and a value that is no type
    // at all.
    EXPECT_EQ(GetGILightKind(kLightArea), -1);
    EXPECT_EQ(GetGILightKind(-1), -1);

    const lkit::LightFalloffTable falloff;
    Hash128 id;
    // Different marks in the first and last byte make a reversed or shortened id fail the round
    // trip through the guid below.
    id.bytes[0] = 0x12;
    id.bytes[15] = 0x34;

    Light* spot = MakeLight(kLightSpot, "spot");
    Move(*spot, Vector3f(1, 2, 3));
    // A quarter turn about y carries the forward axis from +z to +x, hence the direction (1, 0, 0)
    // expected below.
    Turn(*spot, AxisAngleToQuaternion(Vector3f(0, 1, 0), 1.5707964f));
    const lkit::SpotLightRecord s = MakeGISpotLightRecord(id, *spot, &falloff);
    EXPECT_EQ(s.m_Kind, lkit::Spotlight);
    // The light stores its full cone angle as 90 degrees; the record holds it in radians.
    EXPECT_FLOAT_EQ(s.m_OuterAngle, 1.5707964f);
    // The inner cone's half angle has a tangent of 0.71875, against 1 for the outer cone's 45
    // degrees, which makes it about 71.4 degrees wide in full.
    EXPECT_FLOAT_EQ(s.m_InnerAngle, float(2.0 * std::atan(0.71875)));
    EXPECT_EQ(s.m_Range, 10.0f);
    EXPECT_EQ(s.m_Position.x, 1.0f);
    EXPECT_EQ(s.m_Position.z, 3.0f);
    // Positions carry w = 1 and directions w = 0.
    EXPECT_EQ(s.m_Position.w, 1.0f);
    EXPECT_NEAR(s.m_Direction.x, 1.0f, 1e-6f);
    EXPECT_NEAR(s.m_Direction.z, 0.0f, 1e-6f);
    EXPECT_EQ(s.m_Direction.w, 0.0f);
    // The record keeps the address of the table, not a copy, so the table has to outlive the
    // record's use.
    EXPECT_EQ(s.m_Falloff, &falloff);
    EXPECT_TRUE(HashFromGIGuid(s.m_Guid) == id);
    EXPECT_FALSE(s.m_Flag0);
    EXPECT_TRUE(s.m_Flag1);

    Light* bulb = MakeLight(kLightPoint, "bulb");
    Move(*bulb, Vector3f(-4, 5, 6));
    const lkit::PointLightRecord p = MakeGIPointLightRecord(id, *bulb, &falloff);
    EXPECT_EQ(p.m_Kind, lkit::PointLight);
    EXPECT_EQ(p.m_Position.x, -4.0f);
    EXPECT_EQ(p.m_Position.y, 5.0f);
    EXPECT_EQ(p.m_Range, 10.0f);
    const lkit::Float4 none = GetGILightDirection(*bulb);
    // A point light has no direction. The sum of squares is zero only when all four components
    // are, w included.
    EXPECT_EQ(none.x * none.x + none.y * none.y + none.z * none.z + none.w * none.w, 0.0f);

    Light* sun = MakeLight(kLightDirectional, "sun");
    // A quarter turn about x carries the forward axis from +z to -y.
    Turn(*sun, AxisAngleToQuaternion(Vector3f(1, 0, 0), 1.5707964f));
    sun->SetColor(ColorRGBAf(1, 0.5f, 0, 1));
    const lkit::DirectionalLightRecord d = MakeGIDirectionalLightRecord(id, *sun);
    EXPECT_EQ(d.m_Kind, lkit::DirectionalLight);
    EXPECT_NEAR(d.m_Direction.y, -1.0f, 1e-6f) << "straight down";
    EXPECT_EQ(d.m_Colour.x, 1.0f);
    EXPECT_EQ(d.m_MinusOne, -1.0f);
    EXPECT_TRUE(d.m_Flag0);
}

TEST_F(GILightUpdatesTest, NothingIsPostedWithoutAManager)
{
    Light* bulb = MakeLight(kLightPoint);
    EXPECT_FALSE(PostLightUpdate(ComputeLightGIHash(*bulb), *bulb, nullptr, nullptr));
}

TEST_F(GILightUpdatesTest, LookupsAnswerObjectsOfTheirClassOnly)
{
    Light* light = MakeLight(kLightPoint);
    Orvel::GameObject* object = MakeObject("mesh");
    MeshRenderer* renderer = Add<MeshRenderer>(*object);
    EXPECT_EQ(FindObjectByInstanceID(light->GetInstanceID()), light);
    EXPECT_EQ(FindLightByInstanceID(light->GetInstanceID()), light);
    // An id of another class gives null instead of a pointer cast to the wrong type.
    EXPECT_EQ(FindLightByInstanceID(renderer->GetInstanceID()), nullptr);
    EXPECT_EQ(FindMeshRendererByInstanceID(renderer->GetInstanceID()), renderer);
    EXPECT_EQ(FindMeshRendererByInstanceID(light->GetInstanceID()), nullptr);
    EXPECT_EQ(FindTerrainByInstanceID(renderer->GetInstanceID()), nullptr);
    for (int32_t id : {0, -1, -2, 123457, 2000000000})
        EXPECT_EQ(FindObjectByInstanceID(id), nullptr) << id;
}
} // namespace
