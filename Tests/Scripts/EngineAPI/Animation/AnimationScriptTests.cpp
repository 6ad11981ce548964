/*
 * Checks the managed Animation, AnimationState and enumerator bindings against real native
 * components. Each test builds legacy clips, hangs them on the Animation component of a new game
 * object, takes the managed object of that component and checks that what is done on one side
 * shows on the other. Clips have to exist before the component is filled, since it refers to them
 * by instance ID. The fixture keeps the clips and destroys them at the end of each test, and
 * errors raised by managed calls are compared as text through Raised.
 */
#include "Tests/Runtime/Mono/ScriptTestSupport.h"

#include "Runtime/Animation/Animation.h"
#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Mono/ScriptingGarbageCollection.h"
#include "Runtime/Mono/ScriptingObjectAPI.h"
#include "Runtime/Mono/ScriptingObjects.h"
#include "Runtime/Scene/DestroyObject.h"
#include "Runtime/Scene/GameObjectUtility.h"
#include "Scripts/EngineAPI/Animation/Animation.h"
#include "Scripts/EngineAPI/Animation/AnimationState.h"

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
        // Destroys every clip still listed, so a test that destroys a clip itself has to take it
        // out of m_Clips first; otherwise this loop would use a dangling pointer.
        for (::AnimationClip* clip : m_Clips)
            DestroyObjectInstance(clip);
        // The base teardown comes last so that the clips are destroyed while everything the base
        // fixture set up is still in place.
        ScriptFixture::TearDown();
    }

    // A one-second legacy clip moving along y.
    ::AnimationClip* MakeClip(const char* name)
    {
        // Registering gives the new clip an instance ID, which MakeAnimated needs to build its
        // PPtr.
        auto* clip = static_cast<::AnimationClip*>(Object::RegisterWithNewInstanceID(
            ProduceObject<::AnimationClip>(kMemBaseObject, kCreationModeNormal)));
        clip->SetName(name);
        clip->m_Legacy = true;
        ClipVector3Curve record;
        // The keys at 0 and 1 second make the clip 1.0 long. The length expectations further down,
        // including the frame ranges of AddClip, rest on this.
        record.curve.GetKeys().push_back(KeyframeTpl<Vector3f>(0.0f, Vector3f(0.0f, 0.0f, 0.0f)));
        record.curve.GetKeys().push_back(KeyframeTpl<Vector3f>(1.0f, Vector3f(0.0f, 1.0f, 0.0f)));
        clip->m_PositionCurves.push_back(record);
        // The curve was pushed straight into the member, so the clip is told of the change by hand
        // once its content is complete.
        clip->MarkModified(false);
        m_Clips.push_back(clip);
        return clip;
    }

    ::Animation* MakeAnimated(std::initializer_list<::AnimationClip*> clips)
    {
        std::string error;
        auto* animation =
            static_cast<::Animation*>(AddComponentByName(*MakeObject("Dancer"), "Animation", &error));
        // A fatal assertion cannot be used in a function that returns a value, so a failed add is
        // only recorded here. The null goes back to the caller, and each test asserts on it before
        // using the component.
        EXPECT_NE(animation, nullptr) << error;
        // The order of the list becomes the order of the states, so the first clip given is the
        // state at index 0.
        if (animation != nullptr)
            for (::AnimationClip* clip : clips)
                animation->m_Animations.push_back(PPtr<::AnimationClip>(clip->GetInstanceID()));
        return animation;
    }

    static calvex::Ref<calvex::String> Name(const char* name) { return calvex::String::FromUtf8(name); }
    static calvex::Ref<OrvelEngine::Animation> Managed(::Animation* native)
    {
        // The native component keeps one managed object and repeated calls return it, so tests may
        // compare the results by pointer.
        return calvex::Ref<OrvelEngine::Animation>(
            static_cast<OrvelEngine::Animation*>(GetOrCreateScriptingObject(native)));
    }
    static calvex::Ref<OrvelEngine::AnimationClip> Managed(::AnimationClip* native)
    {
        return calvex::Ref<OrvelEngine::AnimationClip>(
            static_cast<OrvelEngine::AnimationClip*>(GetOrCreateScriptingObject(native)));
    }

    // Clips made by MakeClip that TearDown still has to destroy. It must not hold one that is
    // already gone.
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
    // One state per clip in m_Animations, so two clips give two states before anything has been
    // played.
    EXPECT_EQ(animation->GetStateCount(), 2);
    EXPECT_FALSE(animation->get_isPlaying());

    EXPECT_TRUE(animation->Play(Name("Steps")));
    EXPECT_TRUE(animation->get_isPlaying());
    EXPECT_TRUE(animation->IsPlaying(Name("Steps")));
    EXPECT_FALSE(animation->IsPlaying(Name("Wave")));
    EXPECT_FALSE(animation->IsPlaying(calvex::Ref<calvex::String>())) << "a null name names no state";

    animation->CrossFade(Name("Wave"));
    EXPECT_TRUE(animation->IsPlaying(Name("Wave")));
    animation->Sample();
    animation->Stop();
    EXPECT_FALSE(animation->get_isPlaying());

    // Without a default clip there is nothing to play.
    EXPECT_FALSE(animation->Play());
    // The refused Play must also leave the component stopped, not just return false.
    EXPECT_FALSE(animation->get_isPlaying());
}

TEST_F(AnimationScript, ADestroyedComponentRaisesNullReference)
{
    ::Animation* native = MakeAnimated({MakeClip("Steps")});
    ASSERT_NE(native, nullptr);
    calvex::Ref<OrvelEngine::Animation> animation(
        static_cast<OrvelEngine::Animation*>(GetOrCreateScriptingObject(native)));
    // The Ref still holds the managed object after its native component is gone, so each call
    // below meets an object with nothing behind it.
    DestroyObjectInstance(native);
    // All three calls run while the list is being built, before the first expectation. Searching
    // backwards from position 0 can only match at the start, so this is a prefix test that leaves
    // the rest of the message open.
    for (const std::string& raised :
         {Raised([&] { animation->Stop(); }), Raised([&] { animation->Play(Name("Steps")); }),
          Raised([&] { animation->GetStateCount(); })})
        EXPECT_EQ(raised.rfind("System.NullReferenceException", 0), 0u) << raised;
}
// Raised both by the index look-up and by the enumerator's Current. The tests search for it inside
// the raised text instead of comparing the whole.
const char* kOutOfBounds = "Animation State out of bounds!";

// The index look-up refuses indices outside the states and gives one object per state.
TEST_F(AnimationScript, StatesByIndexAreOneObjectEachAndOutsideIndicesRaise)
{
    ::Animation* native = MakeAnimated({MakeClip("Steps")});
    ASSERT_NE(native, nullptr);
    calvex::Ref<OrvelEngine::Animation> animation = Managed(native);
    // With a single clip only index 0 is valid, so -1 and 1 are the nearest indices outside on
    // either side and 1000 lies far beyond.
    for (int32_t index : {-1, 1, 1000})
    {
        const std::string raised = Raised([&] { animation->GetStateAtIndex(index); });
        EXPECT_NE(raised.find(kOutOfBounds), std::string::npos) << index << ": " << raised;
    }
    calvex::Ref<OrvelEngine::AnimationState> first = animation->GetStateAtIndex(0);
    ASSERT_FALSE(first.IsNull());
    EXPECT_EQ(calvex::FullNameOf(first->GetClass()), "OrvelEngine.AnimationState");
    // Compared by pointer: a second look-up must return the same managed object, not another one
    // for the same state.
    EXPECT_EQ(animation->GetStateAtIndex(0).Get(), first.Get());
    CollectScriptingGarbage();
    EXPECT_EQ(animation->GetStateAtIndex(0).Get(), first.Get()) << "the state keeps its object alive";
}

// The enumerator yields every state in order, steps past the end and then raises on Current.
TEST_F(AnimationScript, TheEnumeratorWalksTheStatesInOrder)
{
    ::Animation* native = MakeAnimated({MakeClip("Steps"), MakeClip("Wave"), MakeClip("Bow")});
    ASSERT_NE(native, nullptr);
    calvex::Ref<OrvelEngine::Animation> animation = Managed(native);
    calvex::Ref<OrvelEngine::AnimationStateEnumerator> states = animation->GetEnumerator();
    std::vector<std::string> names;
    while (states->MoveNext())
    {
        // Current is typed as a general object, so it is cast to the state class before its name
        // is read.
        auto* state = static_cast<OrvelEngine::AnimationState*>(states->get_Current().Get());
        names.push_back(state->get_name()->ToUtf8());
        // The name has just been added, so the size less one is the index of the current state: 1
        // - 1 = 0 on the first pass.
        EXPECT_EQ(state, animation->GetStateAtIndex(int32_t(names.size() - 1)).Get());
    }
    EXPECT_EQ(names, (std::vector<std::string>{"Steps", "Wave", "Bow"}));
    // The loop ended on a false MoveNext; a further call has to stay false rather than wrap round,
    // and Current must then raise.
    EXPECT_FALSE(states->MoveNext());
    EXPECT_NE(Raised([&] { states->get_Current(); }).find(kOutOfBounds), std::string::npos);
    // Reset goes back to before the first state, so one MoveNext is needed before Current is valid
    // again.
    states->Reset();
    ASSERT_TRUE(states->MoveNext());
    EXPECT_EQ(states->get_Current().Get(), animation->GetStateAtIndex(0).Get());
}

// What a state's properties read and write on the native state.
TEST_F(AnimationScript, StatePropertiesReachTheNativeState)
{
    ::AnimationClip* clip = MakeClip("Steps");
    ::Animation* native = MakeAnimated({clip});
    ASSERT_NE(native, nullptr);
    calvex::Ref<OrvelEngine::AnimationState> state = Managed(native)->GetStateAtIndex(0);
    ::AnimationState* nativeState = native->GetStateAt(0);
    ASSERT_NE(nativeState, nullptr);

    // 0.25 has an exact binary form, so it can be compared for equality both as a double on the
    // native side and as a float on the managed side.
    state->set_time(0.25f);
    EXPECT_EQ(nativeState->GetTime(), 0.25);
    EXPECT_EQ(state->get_time(), 0.25f);
    // A negative speed has to pass through unclamped.
    state->set_speed(-1.0f);
    EXPECT_EQ(nativeState->GetSpeed(), -1.0f);
    EXPECT_EQ(state->get_speed(), -1.0f);
    EXPECT_EQ(state->get_length(), 1.0f);
    // Cleared first so that the layer bit tested below can only come from set_layer, not from
    // creating the state or from the writes above.
    nativeState->ClearChangeMask();
    state->set_layer(3);
    EXPECT_EQ(nativeState->GetLayer(), 3);
    EXPECT_NE(nativeState->GetChangeMask() & ::AnimationState::kChangedLayer, 0) << "the component resorts";
    EXPECT_EQ(state->get_name()->ToUtf8(), "Steps");
    EXPECT_EQ(state->get_clip().Get(), Managed(clip).Get());

    DestroyObjectInstance(clip);
    // The only clip of this test was just destroyed, so the list is emptied to keep TearDown from
    // destroying it again.
    m_Clips.clear();
    EXPECT_TRUE(state->get_clip().IsNull()) << "a destroyed clip";
}

// A managed state outliving its native state raises "GetRef" instead of reaching freed memory.
TEST_F(AnimationScript, AStateDeletedUnderItsObjectRaisesGetRef)
{
    ::AnimationClip* clip = MakeClip("Steps");
    ::Animation* native = MakeAnimated({clip});
    ASSERT_NE(native, nullptr);
    calvex::Ref<OrvelEngine::Animation> animation = Managed(native);
    calvex::Ref<OrvelEngine::AnimationState> replaced = animation->GetStateAtIndex(0);
    // Adding a clip under a state's name makes that state anew.
    animation->AddClip(Managed(clip), Name("Steps"));
    const std::string raised = Raised([&] { replaced->get_time(); });
    EXPECT_EQ(raised, "System.NullReferenceException: GetRef");
    calvex::Ref<OrvelEngine::AnimationState> fresh = animation->GetStateAtIndex(0);
    EXPECT_NE(fresh.Get(), replaced.Get());
    // The state made anew starts at time zero and carries nothing over from the one it replaced.
    EXPECT_EQ(fresh->get_time(), 0.0f);

    // The component takes its states with it, so an object that worked a moment ago now raises for
    // a read and a write alike.
    DestroyObjectInstance(native);
    for (const std::string& call :
         {Raised([&] { fresh->get_name(); }), Raised([&] { fresh->set_speed(2.0f); })})
        EXPECT_EQ(call, "System.NullReferenceException: GetRef") << "after the component went";
}

// The three forms of AddClip: the whole clip, and frames of it with and without the loop key.
TEST_F(AnimationScript, AddClipAddsTheWholeClipOrItsFrames)
{
    ::AnimationClip* clip = MakeClip("Steps");
    // AddClip turns frame numbers into seconds with this rate, so it is set before any frame range
    // is cut.
    clip->m_SampleRate = 30.0f;
    ::Animation* native = MakeAnimated({clip});
    ASSERT_NE(native, nullptr);
    calvex::Ref<OrvelEngine::Animation> animation = Managed(native);
    ASSERT_EQ(animation->GetStateCount(), 1);

    // None of the three names exists yet, so each call adds a state instead of replacing one, and
    // the count goes from 1 to 4.
    animation->AddClip(Managed(clip), Name("Whole"));
    animation->AddClip(Managed(clip), Name("Part"), 10, 20);
    animation->AddClip(Managed(clip), Name("Looped"), 10, 20, true);
    ASSERT_EQ(animation->GetStateCount(), 4);
    // Frames 10 to 20 at 30 per second last 10 / 30, about 0.333 seconds. The loop key adds one
    // frame, which makes 11 / 30, about 0.367.
    const struct
    {
        const char* name;
        float length;
    } expected[] = {{"Steps", 1.0f}, {"Whole", 1.0f}, {"Part", 10.0f / 30.0f}, {"Looped", 11.0f / 30.0f}};
    // States come in the order they were added, with the component's own clip first, so the index
    // also selects the expected row.
    for (int32_t i = 0; i < 4; ++i)
    {
        calvex::Ref<OrvelEngine::AnimationState> state = animation->GetStateAtIndex(i);
        EXPECT_EQ(state->get_name()->ToUtf8(), expected[i].name);
        EXPECT_NEAR(state->get_length(), expected[i].length, 1e-5f) << expected[i].name;
    }
    EXPECT_NE(animation->GetStateAtIndex(1)->get_clip().Get(), Managed(clip).Get())
        << "the whole clip under another name is a copy";
}
} // namespace
