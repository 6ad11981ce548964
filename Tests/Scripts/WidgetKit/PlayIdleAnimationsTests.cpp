/*
 * Checks how the idle component sorts an object's clips into one idle clip and its breaks, how it
 * picks the next break, and when it removes itself. Animated builds the object with real native
 * clips, a test adds the component, and Frame lets it start and collect them. After that the first
 * test drives Update by hand to step through the picks without waiting.
 */
#include "Tests/Scripts/WidgetKit/TweenFixture.h"

#include "Runtime/Animation/Animation.h"
#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Mono/ScriptingObjectAPI.h"
#include "Runtime/Scene/DestroyObject.h"
#include "Runtime/Scene/GameObjectUtility.h"
#include "Scripts/WidgetKit/Examples/PlayIdleAnimations.h"

#include <string>
#include <vector>

namespace
{
using calvex::Ref;

// An object whose legacy animation holds one-second clips of the given names.
class IdleBreaks : public TweenFixture
{
protected:
    // The fixture made the clips itself and destroys them itself, before the base class takes down
    // the scene.
    void TearDown() override
    {
        for (::AnimationClip* clip : m_Clips)
            DestroyObjectInstance(clip);
        TweenFixture::TearDown();
    }

    Ref<OrvelEngine::GameObject> Animated(const std::vector<const char*>& names)
    {
        Ref<OrvelEngine::GameObject> object = Object("Dancer");
        auto* native = static_cast<Orvel::GameObject*>(GetCachedPtrFromScriptingObject(object.Get()));
        std::string error;
        auto* animation = static_cast<::Animation*>(AddComponentByName(*native, "Animation", &error));
        // EXPECT is used because ASSERT returns without a value, which a function with a result
        // does not allow.
        EXPECT_NE(animation, nullptr) << error;
        for (const char* name : names)
        {
            // The clip needs its instance ID before the end of the loop, where the animation
            // refers to it by that ID and not by pointer.
            auto* clip = static_cast<::AnimationClip*>(Object::RegisterWithNewInstanceID(
                ProduceObject<::AnimationClip>(kMemBaseObject, kCreationModeNormal)));
            clip->SetName(name);
            clip->m_Legacy = true;
            ClipVector3Curve record;
            // The two keys, at 0 and 1 seconds, are what make the clip one second long. The first
            // test relies on that length.
            record.curve.GetKeys().push_back(KeyframeTpl<Vector3f>(0.0f, Vector3f(0.0f, 0.0f, 0.0f)));
            record.curve.GetKeys().push_back(KeyframeTpl<Vector3f>(1.0f, Vector3f(0.0f, 1.0f, 0.0f)));
            clip->m_PositionCurves.push_back(record);
            clip->MarkModified(false);
            m_Clips.push_back(clip);
            animation->m_Animations.push_back(PPtr<::AnimationClip>(clip->GetInstanceID()));
        }
        return object;
    }

    std::vector<::AnimationClip*> m_Clips;
};

TEST_F(IdleBreaks, TwoBreaksAlternateAndOnlyClipsNamedAfterTheIdleOneAreBreaks)
{
    // "walk" does not begin with "idle" and is left out; the other two do and become breaks, in
    // the order of the list.
    Ref<OrvelEngine::GameObject> object = Animated({"walk", "idle", "idleStretch", "idleYawn"});
    Ref<WidgetKit::PlayIdleAnimations> idle =
        AddKit<WidgetKit::PlayIdleAnimations>(object, "PlayIdleAnimations");
    Frame(0.02);
    ASSERT_FALSE(idle->idle.IsNull());
    EXPECT_EQ(idle->idle->get_name()->ToUtf8(), "idle");
    ASSERT_EQ(idle->breaks->Count(), 2);
    EXPECT_EQ(idle->breaks->At(0)->get_name()->ToUtf8(), "idleStretch");
    EXPECT_EQ(idle->breaks->At(1)->get_name()->ToUtf8(), "idleYawn");
    // The first break has played in that frame; from "0 was last" on the picks alternate.
    idle->lastIndex = 0;
    std::vector<int32_t> picks;
    for (int i = 0; i < 4; ++i)
    {
        // A time in the past makes the break due at once, so each Update call makes one pick.
        idle->nextBreak = -1.0f;
        idle->Update();
        picks.push_back(idle->lastIndex);
        EXPECT_GE(idle->nextBreak, 1.0f + 2.0f) << "the break's length and at least two seconds more";
    }
    // With two breaks, never repeating the last one leaves a single choice, so the random pick has
    // a fixed result: after 0 comes 1, then 0 again.
    EXPECT_EQ(picks, (std::vector<int32_t>{1, 0, 1, 0}));
}

TEST_F(IdleBreaks, WithoutAnimationOrBreaksTheComponentGoes)
{
    Ref<WidgetKit::PlayIdleAnimations> bare =
        AddKit<WidgetKit::PlayIdleAnimations>(Object("Statue"), "PlayIdleAnimations");
    // This object does have an animation and an idle clip, but "walk" is no break, so there is
    // nothing to vary.
    Ref<WidgetKit::PlayIdleAnimations> still =
        AddKit<WidgetKit::PlayIdleAnimations>(Animated({"idle", "walk"}), "PlayIdleAnimations");
    Frame(0.02);
    Frame(0.02);
    EXPECT_FALSE(OrvelEngine::Object::Exists(Ref<OrvelEngine::Object>(bare.Get())));
    EXPECT_FALSE(OrvelEngine::Object::Exists(Ref<OrvelEngine::Object>(still.Get())));
    EXPECT_EQ(LogsContaining("Statue has no animation").size(), 1u);
}
} // namespace
