#include "Tests/Scripts/WidgetKit/KitSceneFixture.h"

#include "Scripts/WidgetKit/Core/ControlHooks.h"

#include <map>
#include <vector>

namespace
{
using calvex::Ref;
using OrvelEngine::Component;
using OrvelEngine::GameObject;
using ScriptCoreTests::Receiver;

// A test script stands for a tween type; its group and resets are kept here.
std::map<const calvex::MObject*, int32_t> s_Groups;
std::vector<float> s_Resets;

class TweenStart : public KitSceneFixture
{
protected:
    void SetUp() override
    {
        KitSceneFixture::SetUp();
        EnableScriptComponents();
        savedHooks = WidgetKit::GetControlHooks();
        s_Groups.clear();
        s_Resets.clear();
        WidgetKit::ControlHooks& hooks = WidgetKit::GetControlHooks();
        hooks.tweenGroup = [](const Ref<Component>& tween) { return s_Groups[tween.Get()]; };
        hooks.resetTween = [](const Ref<Component>&, float duration) { s_Resets.push_back(duration); };
    }
    void TearDown() override
    {
        WidgetKit::GetControlHooks() = savedHooks; // the kit's own, as its registration installed them
        KitSceneFixture::TearDown();
    }

    WidgetKit::ControlHooks savedHooks;
};

TEST_F(TweenStart, AStartReusesTheObjectsGroupZeroTweenAndResetsIt)
{
    Ref<GameObject> object = Object("Tweened");
    Ref<Receiver> first = WidgetKit::BeginTween<Receiver>(object, 0.5f);
    ASSERT_FALSE(first.IsNull());
    first->set_enabled(false);
    Ref<Receiver> again = WidgetKit::BeginTween<Receiver>(object, 2.0f);
    EXPECT_EQ(again.Get(), first.Get()) << "one component";
    EXPECT_TRUE(again->get_enabled());
    EXPECT_EQ(s_Resets, (std::vector<float>{0.5f, 2.0f}));

    // A tween of another group is left to it: a second one is added and then reused.
    s_Groups[first.Get()] = 1;
    Ref<Receiver> second = WidgetKit::BeginTween<Receiver>(object, 1.0f);
    EXPECT_NE(second.Get(), first.Get());
    EXPECT_EQ(object->GetComponents<Receiver>()->Length(), 2u);
    EXPECT_EQ(WidgetKit::BeginTween<Receiver>(object, 1.0f).Get(), second.Get());
}

} // namespace
