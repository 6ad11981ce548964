/*
 * Culls one random but repeatable scene through two cameras, first without a job queue and then
 * with one, and requires both runs to leave identical lights and per-renderer light lists. The
 * fixture's helpers build the lights and renderers, and Describe turns a culling result into text
 * so that two results compare as strings. A further cull per camera is then checked field by field
 * against the lights themselves. Results hold references to light data, so each must be destroyed
 * before the reference counts of the next one are checked.
 */
#include "Runtime/Camera/Culling/CameraCullingOutput.h"
#include "Runtime/Core/Jobs/JobSystem.h"
#include "Runtime/Lighting/ActiveLights.h"
#include "Runtime/Lighting/Light.h"
#include "Runtime/Lighting/LightingRegistration.h"
#include "Runtime/Math/Quaternionf.h"
#include "Tests/Runtime/Camera/CameraTestSupport.h"
#include "Tests/Runtime/Camera/TestRendererComponent.h"

#include <gtest/gtest.h>

#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace
{
// A scene of lights and test renderers with cameras, culled as the render manager culls them.
class LightingSceneTest : public CameraFixture
{
protected:
    void RegisterTestClasses() override
    {
        RegisterLightingSubsystem();
        Object::AddClassRegistration(TestRendererComponent::kClassID, &RegisterTestRendererComponent, nullptr,
                                     nullptr, nullptr);
    }

    static Light* MakeLight(const std::string& name, const Vector3f& position, const Vector3f& forward)
    {
        Orvel::GameObject* gameObject = CreateGameObject(name.c_str(), {"Transform"});
        Quaternionf rotation;
        LookRotationToQuaternion(Normalize(forward), Vector3f(0, 1, 0), rotation);
        gameObject->GetTransform()->SetPositionAndRotation(position, rotation);
        std::string error;
        auto* light =
            static_cast<Light*>(AddComponentWithRequirements(*gameObject, Light::kClassID, {}, &error));
        EXPECT_NE(light, nullptr) << error;
        return light;
    }
    static void MakeRenderer(const std::string& name, const Vector3f& position, uint32_t layer)
    {
        Orvel::GameObject* gameObject = CreateGameObject(name.c_str(), {"Transform"});
        gameObject->SetLayer(layer);
        gameObject->GetTransform()->SetPosition(position);
        std::string error;
        EXPECT_NE(AddComponentWithRequirements(*gameObject, TestRendererComponent::kClassID, {}, &error),
                  nullptr)
            << error;
    }

    // 40 lights: directional, spot and point in turn; render modes 0, 1 and 2; some baked.
    std::vector<Light*> MakeFortyLights()
    {
        std::mt19937 random(52);
        std::uniform_real_distribution<float> coordinate(-40.0f, 40.0f), unit(0.0f, 1.0f);
        std::vector<Light*> lights;
        for (int i = 0; i < 40; ++i)
        {
            // Of each eight lights one is directional, three are spots and four are points: 8 is
            // directional, 10 a spot, 11 a point. Over 40 lights that makes 5, 15 and 20.
            const int32_t type = i % 8 == 0 ? kLightDirectional : (i % 2 == 0 ? kLightSpot : kLightPoint);
            const Vector3f position(coordinate(random), coordinate(random) * 0.5f, coordinate(random));
            // Taking 40 from a y drawn from -40 to 40 leaves -80 to 0, so no light points upwards.
            const Vector3f forward(coordinate(random), coordinate(random) - 40.0f, coordinate(random));
            Light* light = MakeLight("L" + std::to_string(i), position, forward);
            SharedLightData& data = light->GetWritableLightData();
            data.m_Type = type;
            data.m_Range = 4.0f + 16.0f * unit(random);
            data.m_SpotAngle = 20.0f + 100.0f * unit(random);
            data.m_Intensity = 0.2f + 2.0f * unit(random);
            data.m_Color = ColorRGBAf(unit(random), unit(random), unit(random), 1.0f);
            data.m_RenderMode = i % 3;
            // Multiples of 4 cover every directional light and the spots with i % 8 equal to 4;
            // point lights have an odd i and get no shadows.
            data.m_Shadows.m_Type = i % 4 == 0 ? 1 : 0;
            // 0x5 is layers 0 and 2. Renderers sit on layers 0 to 3, so every fifth light skips
            // half of them.
            data.m_CullingMask = i % 5 == 0 ? 0x5u : 0xFFFFFFFFu;
            // Remainder 1 gives a lightmapped light of mode 2 and remainder 3 one of mode 1. Both
            // remainders belong to an odd i, so no directional or spot light is marked.
            data.m_ActuallyLightmapped = i % 6 == 1 || i % 6 == 3;
            data.m_Lightmapping = i % 6 == 1 ? 2 : (i % 6 == 3 ? 1 : 4);
            light->Precalc();
            lights.push_back(light);
        }
        return lights;
    }

    // Everything culling leaves for lighting, as text.
    static std::string Describe(const CameraCullingOutput& results)
    {
        const ActiveLights& active = results.activeLights;
        std::ostringstream out;
        // Floats print with the stream's default six significant digits, so smaller differences
        // between two results do not show.
        out << "main " << active.hasMainLight << " counts " << active.directionalCount << ' '
            << active.visibleSpotCount << ' ' << active.visiblePointCount << ' ' << active.offScreenSpotCount
            << ' ' << active.offScreenPointCount << " shadows " << active.directionalShadows << '\n';
        for (const ActiveLight& r : active.lights)
            out << r.light->ownerInstanceID << " t" << r.type << " m" << r.renderMode << " u" << r.lightmapUse
                << " lit" << r.isLitOnScreen << " off" << r.isOffScreen << " fade " << r.fade << " rect "
                << r.screenRect.x << ',' << r.screenRect.y << ',' << r.screenRect.width << ','
                << r.screenRect.height << " near" << r.crossesNearPlane << " far" << r.crossesFarPlane
                << '\n';
        const ObjectLightLists& lists = results.lightLists;
        for (size_t n = 0; n < results.nodes.size(); ++n)
        {
            out << results.nodes[n].renderer << " off" << int(results.nodes[n].offScreenLights) << ':';
            // Entries from offsets[n] up to, but not including, offsets[n + 1] belong to node n:
            // offsets 0, 2, 2, 5 give node 0 two entries, node 1 none and node 2 three. They are
            // written in list order, so a different order fails the comparison too.
            for (int32_t e = lists.offsets[n]; e < lists.offsets[n + 1]; ++e)
                out << ' ' << lists.entries[size_t(e)].lightIndex << '/'
                    << lists.entries[size_t(e)].importance;
            out << '\n';
        }
        return out.str();
    }
};

// The issue's scene: 40 lights and 1,000 renderers, each camera's lights and lists alone and on the workers.
TEST_F(LightingSceneTest, FortyLightsAndAThousandRenderersCullTheSameThreadedAsAlone)
{
    const std::vector<Light*> lights = MakeFortyLights();
    std::mt19937 random(1000);
    std::uniform_real_distribution<float> coordinate(-45.0f, 45.0f);
    for (int i = 0; i < 1000; ++i)
        MakeRenderer("R" + std::to_string(i),
                     {coordinate(random), coordinate(random) * 0.5f, coordinate(random)}, uint32_t(i % 4));
    Camera* front = MakeCamera("Front");
    front->GetGameObject()->GetTransform()->SetPosition(Vector3f(0, 0, -50));
    Camera* side = MakeCamera("Side", 1.0f);
    side->GetGameObject()->GetTransform()->SetPosition(Vector3f(20, 0, -30));
    // Mask 0x5 leaves the side camera only layers 0 and 2, half of the renderers.
    side->SetCullingMask(0x5u);

    for (Camera* camera : {front, side})
    {
        SCOPED_TRACE(camera->GetGameObject()->GetName());
        const auto cull = [camera]
        {
            CameraCullingOutput results;
            camera->CullForRender(results);
            EXPECT_TRUE(results.culled);
            // The text is taken before Destroy, which drops the light references that Describe
            // reads through.
            std::string text = Describe(results);
            results.Destroy();
            return text;
        };
        const std::string alone = cull();
        // The queue exists only for the second run and is gone again before the next camera's
        // first run.
        CreateJobQueue();
        const std::string threaded = cull();
        DestroyJobQueue();
        EXPECT_EQ(alone, threaded);

        CameraCullingOutput results;
        camera->CullForRender(results);
        const ActiveLights& active = results.activeLights;
        // The main light is the one the lights' own rule picks among the usable directional lights.
        std::vector<SharedLightData*> directional;
        // Repeats the choice of directional candidates outside the culling code, in the order the
        // lights were made.
        for (Light* light : lights)
        {
            const SharedLightData& data = light->GetLightData();
            if (data.m_Type == kLightDirectional && IsLightUsableForCamera(data, camera->GetCullingMask()))
                directional.push_back(const_cast<SharedLightData*>(&data));
        }
        const int32_t main = FindMainDirectionalLight(directional.data(), int32_t(directional.size()));
        ASSERT_TRUE(active.hasMainLight);
        // The main light is expected at index 0, ahead of every other record.
        EXPECT_EQ(active.lights[0].light, directional[size_t(main)]);
        EXPECT_EQ(active.directionalCount, int32_t(directional.size()));
        EXPECT_GT(active.visibleSpotCount, 0);
        EXPECT_GT(active.visiblePointCount, 0);
        EXPECT_GT(active.offScreenSpotCount + active.offScreenPointCount, 0);
        for (const ActiveLight& record : active.lights)
        {
            EXPECT_NE(record.lightmapUse, kLightBakedOnly) << "baked-only lights never reach a camera";
            // One reference belongs to the Light component and one to the record, which holds only
            // while no other culling result is alive.
            EXPECT_EQ(record.light->GetRefCount(), 2) << "the record's reference";
            if (record.isOffScreen)
            {
                EXPECT_GT(record.fade, 0.0f);
                EXPECT_LE(record.fade, 1.0f);
            }
        }
        ASSERT_EQ(results.lightLists.offsets.size(), results.nodes.size() + 1);
        EXPECT_GT(results.lightLists.entries.size(), results.nodes.size()) << "renderers get several lights";
        results.Destroy();
        // All 40 lights are checked, including those that got no record, so a reference kept on a
        // rejected light shows too.
        for (Light* light : lights)
            EXPECT_EQ(light->GetLightData().GetRefCount(), 1) << "released with the results";
    }
}
} // namespace
