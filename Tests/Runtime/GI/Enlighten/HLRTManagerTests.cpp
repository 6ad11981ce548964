#include "Runtime/GI/Enlighten/HLRTManager.h"

#include "Runtime/GI/Enlighten/GILightUpdates.h"
#include "Runtime/GI/Enlighten/HLRTThreadGroup.h"
#include "Runtime/Lighting/Light.h"
#include "Tests/Runtime/Scene/SceneTestSupport.h"

#include <gtest/gtest.h>

namespace
{
class HLRTManagerThreaded : public SceneFixture
{
protected:
    Light* MakeLight(int32_t type)
    {
        Light* light = Add<Light>(*MakeObject("Lamp"));
        light->Reset();
        light->GetWritableLightData().m_Type = type;
        light->GetWritableLightData().m_Range = 5.0f;
        light->GetWritableLightData().m_SpotAngle = 40.0f;
        light->OnTransformChanged();
        return light;
    }
};

// The engine's manager runs its commands on the kit's command thread over
// "EnlightenWorker" threads: each kind of light goes through the ring, a
// light the kit has no kind for or with no bounce is not sent, and the
// manager flushes, stops and frees itself cleanly.
TEST_F(HLRTManagerThreaded, LightsTravelThroughTheCommandRingAndTheManagerReleasesItself)
{
    HLRTThreadGroup* group = new HLRTThreadGroup(2);
    lkit::UpdateManagerProperties properties;
    properties.m_ThreadGroup = group;
    HLRTManager* manager = HLRTManager::Create(properties);
    ASSERT_NE(manager, nullptr);
    EXPECT_TRUE(manager->IsThreaded());
    const lkit::LightFalloffTable falloff;
    for (int32_t type : {kLightSpot, kLightDirectional, kLightPoint})
    {
        Light* light = MakeLight(type);
        EXPECT_TRUE(PostLightUpdate(ComputeLightGIHash(*light), *light, manager, &falloff)) << type;
    }
    Light* area = MakeLight(kLightArea);
    EXPECT_FALSE(PostLightUpdate(ComputeLightGIHash(*area), *area, manager, &falloff));
    Light* dark = MakeLight(kLightPoint);
    dark->SetBounceIntensity(0.0f);
    EXPECT_FALSE(PostLightUpdate(ComputeLightGIHash(*dark), *dark, manager, &falloff));
    manager->FlushAndWait();
    manager->Release();
    group->Release();
}

// Without its command thread the kit takes the record at once.
TEST_F(HLRTManagerThreaded, AManagerWithoutItsCommandThreadTakesTheLightAtOnce)
{
    lkit::UpdateManagerProperties properties;
    lkit::CpuUpdateManager manager(properties);
    EXPECT_FALSE(manager.IsThreaded());
    Light* light = MakeLight(kLightDirectional);
    EXPECT_TRUE(PostLightUpdate(ComputeLightGIHash(*light), *light, &manager, nullptr));
    manager.FlushAndWait();
}
} // namespace
