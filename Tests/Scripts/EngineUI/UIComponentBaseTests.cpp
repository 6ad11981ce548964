/*
 * Checks that a component derived in the test library receives the engine's messages, and what
 * IsActive and IsDestroyed report as it is disabled, deactivated and destroyed. Both tests use
 * HookProbe; the first reads the shared HookCalls log.
 */
#include "Tests/Scripts/EngineUI/EngineUIFixture.h"
#include "Tests/Scripts/EngineUI/UITestScripts.h"

#include "Scripts/EngineAPI/Core/Behaviour.h"
#include "Scripts/EngineAPI/Core/Object.h"
#include "Scripts/EngineAPI/Core/Transform.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace
{
using calvex::Ref;
using testing::ElementsAre;
using UITest::HookCalls;
using UITest::HookProbe;

using UIComponentBaseTests = EngineUIFixture;

// The engine's messages reach the overrides of a subclass in another library, through the base's
// registered hooks.
TEST_F(UIComponentBaseTests, EngineMessagesReachAnotherLibrarysOverrides)
{
    auto parent = UIObject("Parent");
    auto object = UIObject("Probe");
    auto probe = AddUI<HookProbe>(object, "HookProbe", true);
    RunFrame();
    Parent(Native(object), Native(parent));
    SetActive(object, false);
    SetActive(object, true);
    // Ignores order and extra entries, such as dimension changes or the second OnEnable.
    EXPECT_THAT(HookCalls(),
                testing::IsSupersetOf({"Awake", "OnEnable", "Start", "OnBeforeTransformParentChanged",
                                       "OnTransformParentChanged", "OnDisable"}));
    // Leaves only the destruction in the log, so the exact match below also proves the order:
    // OnDisable before OnDestroy.
    HookCalls().clear();
    OrvelEngine::Object::DestroyImmediate(Ref<OrvelEngine::Object>(probe.Get()));
    EXPECT_THAT(HookCalls(), ElementsAre("OnDisable", "OnDestroy"));
}

TEST_F(UIComponentBaseTests, ActiveNeedsBothSwitchesAndDestroyedNeedsTheNativeGone)
{
    auto object = UIObject("Probe");
    auto probe = AddUI<HookProbe>(object, "HookProbe", true);
    EXPECT_TRUE(probe->IsActive());
    probe->set_enabled(false);
    EXPECT_FALSE(probe->IsActive()) << "disabled on an active object";
    EXPECT_FALSE(probe->IsDestroyed()) << "disabled is not destroyed";
    probe->set_enabled(true);
    // The component's own switch is on again, so only the object's state can make IsActive false.
    SetActive(object, false);
    EXPECT_FALSE(probe->IsActive()) << "enabled on an inactive object";
    // Destroys the component alone; `probe` still holds the script object, which can be asked
    // afterwards.
    OrvelEngine::Object::DestroyImmediate(Ref<OrvelEngine::Object>(probe.Get()));
    EXPECT_TRUE(probe->IsDestroyed()) << "the reference outlives its component";
}
} // namespace
