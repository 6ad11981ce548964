/*
 * Checks that a script clip reads its length from the native clip behind it, and raises once that
 * native object is destroyed.
 */
#include "Tests/Runtime/Mono/ScriptTestSupport.h"

#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Mono/ScriptingObjectAPI.h"
#include "Scripts/EngineAPI/Animation/AnimationClip.h"

namespace
{
class AnimationClipScript : public ScriptFixture
{
protected:
    ::AnimationClip* MakeClip(bool legacy, float lastEventTime)
    {
        auto* clip = static_cast<::AnimationClip*>(Object::RegisterWithNewInstanceID(
            ProduceObject<::AnimationClip>(kMemBaseObject, kCreationModeNormal)));
        clip->m_Legacy = legacy;
        // The clip gets no curves, so this one event sets the end of its range, and 2.5 becomes
        // the length.
        AnimationEvent event;
        event.time = lastEventTime;
        clip->m_Events.push_back(event);
        clip->MarkModified(false);
        return clip;
    }
};

TEST_F(AnimationClipScript, TheLengthIsTheEndOfTheRangeAndADestroyedClipRaises)
{
    ::AnimationClip* native = MakeClip(true, 2.5f);
    calvex::Ref<OrvelEngine::AnimationClip> clip(
        static_cast<OrvelEngine::AnimationClip*>(GetOrCreateScriptingObject(native)));
    ASSERT_FALSE(clip.IsNull());
    EXPECT_EQ(calvex::FullNameOf(clip->GetClass()), "OrvelEngine.AnimationClip");
    EXPECT_FLOAT_EQ(clip->get_length(), 2.5f);
    // The reference keeps the script object while its native side goes, so the next call must
    // raise.
    DestroyObjectInstance(native);
    EXPECT_EQ(Raised([&] { clip->get_length(); }).rfind("System.NullReferenceException", 0), 0u);
}
} // namespace
