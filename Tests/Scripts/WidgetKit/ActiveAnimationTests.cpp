#include "Tests/Scripts/WidgetKit/KitSceneFixture.h"

#include "Platform/ElapsedTime.h"
#include "Runtime/Animation/Animation.h"
#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/AnimatorScriptCalls.h"
#include "Runtime/Mono/ScriptingObjects.h"
#include "Runtime/Scene/DestroyObject.h"
#include "Scripts/EngineAPI/Animation/AnimationState.h"
#include "Scripts/WidgetKit/Core/ActiveAnimation.h"

#include <algorithm>
#include <string>
#include <vector>

namespace
{
namespace E = OrvelEngine;
using calvex::Ref;
using WidgetKit::ActiveAnimation;
using WidgetKit::EventDelegate;

double s_VirtualNow = 0.0;
double VirtualNow()
{
    return s_VirtualNow;
}

// What each finish saw as the running instance.
std::vector<ActiveAnimation*> s_Finishes;
void RecordFinish()
{
    s_Finishes.push_back(ActiveAnimation::current.Get());
}

// An animator whose one state is two seconds long: Play jumps to a normalised time, Update moves it by
// delta / length; every call is recorded.
struct TimedAnimator
{
    static std::vector<std::string>& Calls()
    {
        static std::vector<std::string> calls;
        return calls;
    }
    static float& Time()
    {
        static float time = 0.0f;
        return time;
    }
    static int32_t Status(Object&, int32_t) { return kAnimatorParameterOK; }
    static bool StateInfo(Object&, int32_t layer, E::ManagedAnimatorStateInfo& info)
    {
        info.m_NormalizedTime = Time();
        info.m_Length = 2.0f;
        return layer == 0;
    }
    static void Play(Object&, int32_t layer, int32_t, float time)
    {
        Calls().push_back("Play " + std::to_string(layer) + " " + std::to_string(time));
        Time() = time;
    }
    static Object* Controller(Object&) { return nullptr; }
    static void Update(Object&, float delta)
    {
        Calls().push_back("Update " + std::to_string(delta));
        Time() += delta / 2.0f;
    }
    static constexpr AnimatorScriptCalls kTable{
        &Status, &Status, &StateInfo, &Play, &Controller, &Update, &ReportAnimatorParameterError};
};

class ActivePlayback : public KitSceneFixture
{
protected:
    void SetUp() override
    {
        KitSceneFixture::SetUp();
        EnableScriptComponents();
        s_Finishes.clear();
        s_VirtualNow = 0.0;
        SetElapsedTimeSource(&VirtualNow);
        m_Time->ResetTime(false);
        m_Time->Update();
        TimedAnimator::Calls().clear();
        TimedAnimator::Time() = 0.0f;
    }
    void TearDown() override
    {
        SetAnimatorScriptCalls(nullptr);
        SetElapsedTimeSource(nullptr);
        for (::AnimationClip* clip : m_Clips)
            DestroyObjectInstance(clip);
        m_Clips.clear();
        KitSceneFixture::TearDown();
    }

    // A frame of a paused game: the unscaled clock moves by the seconds, the game's clock not at all.
    void PausedFrame(double seconds)
    {
        s_VirtualNow += seconds;
        m_Time->Update();
        RunFrame(0.0);
    }

    // An object with a legacy animation whose default clip "Slide" lasts one second.
    Ref<E::Animation> Animated(const char* name, const Ref<E::GameObject>& parent = {})
    {
        auto* clip = static_cast<::AnimationClip*>(::Object::RegisterWithNewInstanceID(
            ProduceObject<::AnimationClip>(kMemBaseObject, kCreationModeNormal)));
        clip->SetName("Slide");
        clip->m_Legacy = true;
        ClipVector3Curve record;
        record.curve.GetKeys().push_back(KeyframeTpl<Vector3f>(0.0f, Vector3f(0.0f, 0.0f, 0.0f)));
        record.curve.GetKeys().push_back(KeyframeTpl<Vector3f>(1.0f, Vector3f(0.0f, 10.0f, 0.0f)));
        clip->m_PositionCurves.push_back(record);
        clip->MarkModified(false);
        m_Clips.push_back(clip);
        Ref<E::GameObject> object = Object(name, parent);
        auto* native = static_cast<Orvel::GameObject*>(GetCachedPtrFromScriptingObject(object.Get()));
        std::string error;
        auto* animation = static_cast<::Animation*>(AddComponentByName(*native, "Animation", &error));
        EXPECT_NE(animation, nullptr) << error;
        animation->m_Animation = PPtr<::AnimationClip>(clip->GetInstanceID());
        animation->m_Animations.push_back(PPtr<::AnimationClip>(clip->GetInstanceID()));
        return Ref<E::Animation>(static_cast<E::Animation*>(GetOrCreateScriptingObject(animation)));
    }
    Ref<E::Animator> AnimatorOn(const char* name)
    {
        SetAnimatorScriptCalls(&TimedAnimator::kTable);
        Ref<E::GameObject> object = Object(name);
        auto* native = static_cast<Orvel::GameObject*>(GetCachedPtrFromScriptingObject(object.Get()));
        std::string error;
        Orvel::Component* animator = AddComponentByName(*native, "Animator", &error);
        EXPECT_NE(animator, nullptr) << error;
        return Ref<E::Animator>(static_cast<E::Animator*>(GetOrCreateScriptingObject(animator)));
    }
    static Ref<E::AnimationState> State(const Ref<E::Animation>& animation)
    {
        return animation->GetStateAtIndex(0);
    }
    static float Time(const Ref<E::Animation>& animation) { return State(animation)->get_time(); }
    static float Height(const Ref<E::Animation>& animation)
    {
        return animation->get_transform()->get_localPosition().y;
    }

    std::vector<::AnimationClip*> m_Clips;
};

// A play from where the clip already stands at the end of the direction starts over from the other end;
// anywhere else the clip goes on from where it is, the speed's sign turned to the direction.
TEST_F(ActivePlayback, APlayFromTheEndOfItsDirectionStartsOverAndOtherwiseGoesOn)
{
    const struct
    {
        float time;
        int32_t direction;
        float started;
        float speed;
    } cases[] = {
        {1.0f, 1, 0.0f, 1.0f},   {0.0f, -1, 1.0f, -1.0f}, {0.5f, 1, 0.5f, 1.0f},
        {0.5f, -1, 0.5f, -1.0f}, {0.0f, 1, 0.0f, 1.0f},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.time << " " << c.direction);
        Ref<E::Animation> animation = Animated("Panel");
        animation->Play();
        State(animation)->set_time(c.time);
        Ref<ActiveAnimation> player = ActiveAnimation::Play(animation, c.direction);
        ASSERT_FALSE(player.IsNull());
        EXPECT_EQ(Time(animation), c.started);
        EXPECT_EQ(State(animation)->get_speed(), c.speed);
        EXPECT_FLOAT_EQ(Height(animation), 10.0f * c.started) << "the first pose shows at once";
        EXPECT_TRUE(player->get_enabled());
        EXPECT_FALSE(animation->get_enabled()) << "the player advances the states itself";
    }
}

// Paused frames still move the clip to its end; the finish runs the callbacks once, with current set
// to the finishing player only while they run, and the player stops.
TEST_F(ActivePlayback, PausedFramesPlayToTheEndAndTheFinishIsReportedOnce)
{
    Ref<E::Animation> animation = Animated("Panel");
    Ref<ActiveAnimation> player = ActiveAnimation::Play(animation, 1);
    EventDelegate::Add(player->finishedCallbacks, EventDelegate::Handler::Bind<&RecordFinish>());
    for (int i = 0; i < 3; ++i)
        PausedFrame(0.25);
    EXPECT_FLOAT_EQ(Time(animation), 0.75f);
    EXPECT_TRUE(player->IsPlaying());
    EXPECT_TRUE(s_Finishes.empty());
    for (int i = 0; i < 4; ++i)
        PausedFrame(0.25);
    EXPECT_EQ(Time(animation), 1.0f) << "held at the end";
    EXPECT_FLOAT_EQ(Height(animation), 10.0f);
    EXPECT_FALSE(player->get_enabled());
    EXPECT_FALSE(player->IsPlaying());
    EXPECT_EQ(s_Finishes, (std::vector<ActiveAnimation*>{player.Get()}));
    EXPECT_TRUE(ActiveAnimation::current.IsNull());

    // Backward from the end, the same way down to 0.
    ActiveAnimation::Play(animation, -1);
    EventDelegate::Add(player->finishedCallbacks, EventDelegate::Handler::Bind<&RecordFinish>());
    for (int i = 0; i < 5; ++i)
        PausedFrame(0.25);
    EXPECT_EQ(Time(animation), 0.0f);
    EXPECT_EQ(s_Finishes.size(), 2u);
}

// A toggle runs the other way than the last play, forward on a fresh player.
TEST_F(ActivePlayback, AToggleTurnsTheLastDirectionRound)
{
    Ref<E::Animation> animation = Animated("Panel");
    Ref<ActiveAnimation> player = ActiveAnimation::Play(animation, 0);
    EXPECT_EQ(player->lastDirection, 1);
    ActiveAnimation::Play(animation, 0);
    EXPECT_EQ(player->lastDirection, -1);
    EXPECT_LT(State(animation)->get_speed(), 0.0f);
    ActiveAnimation::Play(animation, 0);
    EXPECT_EQ(player->lastDirection, 1);
}

// Disable condition 1 deactivates the object after a forward play only; Finish and Reset jump to the
// ends of the current direction.
TEST_F(ActivePlayback, TheDisableConditionDeactivatesAfterItsDirectionOnly)
{
    for (const int32_t direction : {1, -1})
    {
        SCOPED_TRACE(direction);
        Ref<E::Animation> animation = Animated("Panel");
        Ref<ActiveAnimation> player =
            ActiveAnimation::Play(animation, Ref<calvex::String>(), direction, 0, 1);
        player->Finish();
        EXPECT_EQ(Time(animation), direction == 1 ? 1.0f : 0.0f);
        PausedFrame(0.1);
        EXPECT_EQ(animation->get_gameObject()->get_activeSelf(), direction != 1);
        player->Reset();
        EXPECT_EQ(Time(animation), direction == 1 ? 0.0f : 1.0f);
    }
}

// On an inactive object, enable condition 0 plays nothing and adds nothing; 1 activates the object
// and plays.
TEST_F(ActivePlayback, AnInactiveObjectPlaysOnlyWhenTheEnableConditionActivatesIt)
{
    Ref<E::GameObject> parent = Object("Window");
    Ref<E::Animation> animation = Animated("Panel", parent);
    animation->get_gameObject()->SetActive(false);

    EXPECT_TRUE(ActiveAnimation::Play(animation, Ref<calvex::String>(), 1, 0, 0).IsNull());
    EXPECT_TRUE(animation->GetComponent<ActiveAnimation>().IsNull());
    EXPECT_FALSE(animation->get_gameObject()->get_activeSelf());

    Ref<ActiveAnimation> player = ActiveAnimation::Play(animation, Ref<calvex::String>(), 1, 1, 0);
    ASSERT_FALSE(player.IsNull());
    EXPECT_TRUE(animation->get_gameObject()->get_activeInHierarchy());
    EXPECT_TRUE(player->IsPlaying());
}

// The legacy finish message reaches its receiver once a play; a player whose callback list is valid at
// start drops the message and keeps the callbacks.
TEST_F(ActivePlayback, TheLegacyMessageIsSentOnlyWithoutValidCallbacks)
{
    for (const bool withCallback : {false, true})
    {
        SCOPED_TRACE(withCallback);
        s_Finishes.clear();
        TakeCalls();
        Ref<E::Animation> animation = Animated("Panel");
        Ref<E::GameObject> receiver = Object("Receiver");
        AddTestScript<ScriptCoreTests::Receiver>(receiver, "Receiver", "Game");
        Ref<ActiveAnimation> player = AddKit<ActiveAnimation>(animation->get_gameObject(), "ActiveAnimation");
        player->legacyReceiver = receiver;
        player->legacyMessage = calvex::String::FromUtf8("Ping");
        if (withCallback)
            EventDelegate::Add(player->finishedCallbacks, EventDelegate::Handler::Bind<&RecordFinish>());
        RunFrame(0.0);
        EXPECT_EQ(player->legacyReceiver.IsNull(), withCallback);
        ActiveAnimation::Play(animation, 1);
        EventDelegate::Add(player->finishedCallbacks, EventDelegate::Handler::Bind<&RecordFinish>());
        player->Finish();
        PausedFrame(0.1);
        PausedFrame(0.1);
        const std::vector<std::string> calls = TakeCalls();
        EXPECT_EQ(std::count_if(calls.begin(), calls.end(),
                                [](const std::string& call)
                                { return call.find("Ping") != std::string::npos; }),
                  withCallback ? 0 : 1);
        EXPECT_EQ(s_Finishes.size(), 1u);
    }
}

// An animator state moves by the frame's unscaled delta, backward by its negative; a second play of the
// running state only turns it round, and the end disables the animator and the player.
TEST_F(ActivePlayback, AnAnimatorStateAdvancesByTheUnscaledDeltaAndTurnsRoundInPlace)
{
    Ref<E::Animator> animator = AnimatorOn("Panel");
    const Ref<calvex::String> state = calvex::String::FromUtf8("Open");
    Ref<ActiveAnimation> player = ActiveAnimation::Play(animator, state, 1, 0, 0);
    ASSERT_FALSE(player.IsNull());
    EXPECT_EQ(TimedAnimator::Calls(), (std::vector<std::string>{"Play 0 0.000000", "Update 0.000000"}));
    TimedAnimator::Calls().clear();
    PausedFrame(0.5);
    EXPECT_FLOAT_EQ(player->GetPlaybackTime(), 0.25f);
    player->Play(state, -1);
    PausedFrame(0.25);
    EXPECT_EQ(TimedAnimator::Calls(), (std::vector<std::string>{"Update 0.500000", "Update -0.250000"}))
        << "no restart for the running state";
    EXPECT_FLOAT_EQ(player->GetPlaybackTime(), 0.125f);
    EventDelegate::Add(player->finishedCallbacks, EventDelegate::Handler::Bind<&RecordFinish>());
    PausedFrame(0.5);
    EXPECT_EQ(player->GetPlaybackTime(), 0.0f);
    EXPECT_FALSE(player->get_enabled());
    EXPECT_FALSE(animator->get_enabled());
    EXPECT_EQ(s_Finishes.size(), 1u);

    // Enable condition 2 plays on an inactive object.
    animator->get_gameObject()->SetActive(false);
    EXPECT_TRUE(ActiveAnimation::Play(animator, state, 1, 0, 0).IsNull());
    EXPECT_FALSE(ActiveAnimation::Play(animator, state, 1, 2, 0).IsNull());
}
} // namespace
