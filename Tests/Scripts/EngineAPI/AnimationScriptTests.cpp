/*
 * Drives the script-side Animation API against a native component and checks that the two agree.
 * MakeClip builds and registers clips in code, and MakeAnimated then refers to them by instance ID
 * from the component on a new object, so clips have to be made first. The tests fetch the
 * component's scripting object and call it by state name, one of them after the native component
 * is gone. The fixture owns the clips and destroys them before the base teardown.
 */
#include "Tests/Runtime/Mono/ScriptTestSupport.h"

#include "Runtime/Animation/Animation.h"
#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Mono/ScriptingObjectAPI.h"
#include "Runtime/Scene/DestroyObject.h"
#include "Runtime/Scene/GameObjectUtility.h"
#include "Scripts/EngineAPI/Animation.h"

#include <initializer_list>
#include <string>
#include <vector>

namespace
{
class AnimationScript : public ScriptFixture
{
protected:
    void TearDown() override
    {
        for (::AnimationClip* clip : m_Clips)
            DestroyObjectInstance(clip);
        ScriptFixture::TearDown();
    }

    // A one-second legacy clip moving along y.
    ::AnimationClip* MakeClip(const char* name)
    {
        // Registration supplies the instance ID that MakeAnimated later wraps in a PPtr.
        auto* clip = static_cast<::AnimationClip*>(Object::RegisterWithNewInstanceID(
            ProduceObject<::AnimationClip>(kMemBaseObject, kCreationModeNormal)));
        clip->SetName(name);
        clip->m_Legacy = true;
        ClipVector3Curve record;
        record.curve.GetKeys().push_back(KeyframeTpl<Vector3f>(0.0f, Vector3f(0.0f, 0.0f, 0.0f)));
        record.curve.GetKeys().push_back(KeyframeTpl<Vector3f>(1.0f, Vector3f(0.0f, 1.0f, 0.0f)));
        clip->m_PositionCurves.push_back(record);
        clip->MarkModified(false);
        m_Clips.push_back(clip);
        return clip;
    }

    ::Animation* MakeAnimated(std::initializer_list<::AnimationClip*> clips)
    {
        std::string error;
        auto* animation =
            static_cast<::Animation*>(AddComponentByName(*MakeObject("Dancer"), "Animation", &error));
        // A fatal ASSERT needs a void function, so this one reports the failure, returns null and
        // leaves it to the callers to assert on the result.
        EXPECT_NE(animation, nullptr) << error;
        // Only the clip list is filled. No default clip is set, which the nameless Play() in the
        // first test depends on.
        if (animation != nullptr)
            for (::AnimationClip* clip : clips)
                animation->m_Animations.push_back(PPtr<::AnimationClip>(clip->GetInstanceID()));
        return animation;
    }

    static calvex::Ref<calvex::String> Name(const char* name) { return calvex::String::FromUtf8(name); }

    std::vector<::AnimationClip*> m_Clips;
};

TEST_F(AnimationScript, PlaysCrossFadesAndStopsStatesByName)
{
    ::Animation* native = MakeAnimated({MakeClip("Steps"), MakeClip("Wave")});
    ASSERT_NE(native, nullptr);
    calvex::Ref<OrvelEngine::Animation> animation(
        static_cast<OrvelEngine::Animation*>(GetOrCreateScriptingObject(native)));
    ASSERT_FALSE(animation.IsNull());
    EXPECT_EQ(calvex::FullNameOf(animation->GetClass()), "OrvelEngine.Animation");
    EXPECT_EQ(animation->GetStateCount(), 2);
    EXPECT_FALSE(animation->get_isPlaying());

    EXPECT_TRUE(animation->Play(Name("Steps")));
    EXPECT_TRUE(animation->get_isPlaying());
    EXPECT_TRUE(animation->IsPlaying(Name("Steps")));
    EXPECT_FALSE(animation->IsPlaying(Name("Wave")));
    EXPECT_FALSE(animation->IsPlaying(calvex::Ref<calvex::String>())) << "a null name names no state";

    // No time passes between these calls, so "Wave" has to count as playing from the moment the
    // fade starts, not once it has finished.
    animation->CrossFade(Name("Wave"));
    EXPECT_TRUE(animation->IsPlaying(Name("Wave")));
    animation->Sample();
    animation->Stop();
    EXPECT_FALSE(animation->get_isPlaying());

    // Without a default clip there is nothing to play.
    EXPECT_FALSE(animation->Play());
    EXPECT_FALSE(animation->get_isPlaying());
}

TEST_F(AnimationScript, ADestroyedComponentRaisesNullReference)
{
    ::Animation* native = MakeAnimated({MakeClip("Steps")});
    ASSERT_NE(native, nullptr);
    // The Ref keeps hold of the scripting object while its native component is destroyed, so the
    // calls below reach an object with nothing native behind it.
    calvex::Ref<OrvelEngine::Animation> animation(
        static_cast<OrvelEngine::Animation*>(GetOrCreateScriptingObject(native)));
    DestroyObjectInstance(native);
    // Searching backwards from position 0 can match only at the very start, so a result of 0 means
    // the raised text begins with the exception's name.
    for (const std::string& raised :
         {Raised([&] { animation->Stop(); }), Raised([&] { animation->Play(Name("Steps")); }),
          Raised([&] { animation->GetStateCount(); })})
        EXPECT_EQ(raised.rfind("System.NullReferenceException", 0), 0u) << raised;
}
} // namespace
