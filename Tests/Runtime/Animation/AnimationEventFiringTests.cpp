#include "Runtime/Animation/AnimationEventFiring.h"
#include "Runtime/Animation/AnimationPlayable.h"

#include "Runtime/Animation/Animation.h"
#include "Runtime/Animation/AnimationState.h"

#include "Runtime/BaseClasses/ObjectRegistry.h"
#include "Runtime/Mono/Coroutine.h"
#include "Runtime/Scene/DestroyObject.h"
#include "Scripts/EngineAPI/Animation/AnimationEvent.h"
#include "Tests/Runtime/Mono/ScriptTestSupport.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace
{
namespace E = OrvelEngine;
using calvex::Ref;

std::vector<std::string>& Heard()
{
    static std::vector<std::string> heard;
    return heard;
}

std::string Number(double value)
{
    char text[32];
    std::snprintf(text, sizeof(text), "%g", value);
    return text;
}

enum class Step : int32_t
{
    Left = 0,
    Right = 3,
};

// Event functions of every parameter kind, each recording "<function>(<argument>)".
class Stepper : public E::MonoBehaviour
{
    CALVEX_CLASS(Stepper, E::MonoBehaviour)
    {
        r.Method("OnPlain", &Stepper::OnPlain);
        r.Method("OnFloat", &Stepper::OnFloat);
        r.Method("OnInt", &Stepper::OnInt);
        r.Method("OnText", &Stepper::OnText);
        r.Method("OnStep", &Stepper::OnStep);
        r.Method("OnObject", &Stepper::OnObject);
        r.Method("OnTransform", &Stepper::OnTransform);
        r.Method("OnTwo", &Stepper::OnTwo);
        r.Method("OnBool", &Stepper::OnBool);
        r.Method("OnRoutine", &Stepper::OnRoutine);
        r.Method("OnDestroyObject", &Stepper::OnDestroyObject);
        r.Method("OnPark", &Stepper::OnPark);
        r.Method("OnReverse", &Stepper::OnReverse);
        r.Method("OnRecord", &Stepper::OnRecord);
    }

public:
    void OnPlain() { Heard().push_back("OnPlain()"); }
    void OnFloat(float value) { Heard().push_back("OnFloat(" + Number(value) + ")"); }
    void OnInt(int32_t value) { Heard().push_back("OnInt(" + std::to_string(value) + ")"); }
    void OnText(Ref<calvex::String> value)
    {
        Heard().push_back("OnText(" + (value.IsNull() ? std::string("null") : value->ToUtf8()) + ")");
    }
    void OnStep(Step value) { Heard().push_back("OnStep(" + std::to_string(int32_t(value)) + ")"); }
    void OnObject(Ref<E::Object> value)
    {
        Heard().push_back(std::string("OnObject(") +
                          (value.IsNull() ? std::string("null") : calvex::FullNameOf(value->GetClass())) +
                          ")");
    }
    void OnTransform(Ref<E::Transform> value)
    {
        Heard().push_back(std::string("OnTransform(") + (value.IsNull() ? "null" : "transform") + ")");
    }
    void OnTwo(int32_t, int32_t) { Heard().push_back("OnTwo"); }
    // "OnRecord(<time> <function> <string> <object> <float> <int> <options> <source> <sender>)", the sender
    // being the legacy state's name or the animator's state path hash, clip instance ID and weight.
    void OnRecord(Ref<E::AnimationEvent> event)
    {
        std::string sender = "none";
        if (event->get_isFiredByLegacy())
        {
            Ref<E::AnimationState> state = event->get_animationState();
            sender = "legacy " + (state.IsNull() ? std::string("null") : state->get_name()->ToUtf8());
        }
        else if (event->get_isFiredByAnimator())
            sender = "animator " + std::to_string(event->get_animatorStateInfo().m_FullPath) + " " +
                     std::to_string(event->get_animatorClipInfo().m_ClipInstanceID) + " " +
                     Number(event->get_animatorClipInfo().m_Weight);
        Heard().push_back("OnRecord(" + Number(event->get_time()) + " " +
                          event->get_functionName()->ToUtf8() + " " + event->get_stringParameter()->ToUtf8() +
                          " " + (event->get_objectReferenceParameter().IsNull() ? "null" : "object") + " " +
                          Number(event->get_floatParameter()) + " " +
                          std::to_string(event->get_intParameter()) + " " +
                          std::to_string(event->get_messageOptions()) + " " + sender + ")");
    }
    void OnBool(bool) { Heard().push_back("OnBool"); }
    calvex::Enumerator OnRoutine()
    {
        Heard().push_back("OnRoutine 1");
        co_yield nullptr;
        Heard().push_back("OnRoutine 2");
    }
    // Destroys the object named by its game object's event argument immediately, which the firing forbids.
    void OnDestroyObject(Ref<E::Object> value);
    // Stop and turn the state the walk tests drive.
    void OnPark();
    void OnReverse();
};

// A second script on the same object, with one function of a name the first has too.
class Listener : public E::MonoBehaviour
{
    CALVEX_CLASS(Listener, E::MonoBehaviour) { r.Method("OnPlain", &Listener::OnPlain); }

public:
    void OnPlain() { Heard().push_back("Listener.OnPlain()"); }
};

Object* s_ToDestroy = nullptr;
AnimationState* s_Driven = nullptr;

void Stepper::OnPark()
{
    Heard().push_back("OnPark()");
    s_Driven->SetSpeed(0.0f);
}

void Stepper::OnReverse()
{
    Heard().push_back("OnReverse()");
    s_Driven->SetSpeed(-1.0f);
}

void Stepper::OnDestroyObject(Ref<E::Object>)
{
    DestroyObjectImmediate(s_ToDestroy, false);
    Heard().push_back(std::string("OnDestroyObject(") +
                      (DereferenceInstanceID(s_ToDestroy->GetInstanceID()) != nullptr ? "kept" : "gone") +
                      ")");
}

void RegisterLegacyEventAssembly(calvex::AssemblyBuilder& a)
{
    a.Enum<Step>("", "Step");
    a.Class<Stepper>("", "Stepper");
    a.Class<Listener>("", "Listener");
}

// The script fixture with "LegacyEventTests.dll": an object with a Stepper and a Listener.
class AnimationEventFiringTest : public ScriptFixture
{
protected:
    static void SetUpTestSuite()
    {
        ScriptFixture::SetUpTestSuite();
        calvex::LoadAssembly(calvex::AssemblyEntry{"LegacyEventTests.dll", &RegisterLegacyEventAssembly});
    }
    void SetUp() override
    {
        ScriptFixture::SetUp();
        OpenAssemblies({"OrvelEngine.dll", "ScriptCoreTests", "LegacyEventTests.dll"});
        Heard().clear();
        m_Object = MakeObject("Dancer");
        m_Stepper = AddScript(*m_Object, MakeEventScript("Stepper"));
        m_Listener = AddScript(*m_Object, MakeEventScript("Listener"));
        ASSERT_NE(m_Stepper->GetInstance(), nullptr);
        ASSERT_NE(m_Listener->GetInstance(), nullptr);
    }
    MonoScript* MakeEventScript(const char* className)
    {
        auto* script = static_cast<MonoScript*>(Object::RegisterWithNewInstanceID(
            ProduceObject<MonoScript>(kMemBaseObject, kCreationModeNormal)));
        script->Init("", className, "", "LegacyEventTests.dll", false);
        script->AfterLoad(4);
        return script;
    }
    static AnimationEvent Event(const char* function, float floatValue = 0.0f, int32_t intValue = 0,
                                const char* data = "", int32_t reference = 0)
    {
        AnimationEvent event;
        event.functionName = String(function);
        event.floatParameter = floatValue;
        event.intParameter = intValue;
        event.data = String(data);
        event.objectReferenceParameter = PPtr<Object>(reference);
        return event;
    }

    Orvel::GameObject* m_Object = nullptr;
    MonoBehaviour* m_Stepper = nullptr;
    MonoBehaviour* m_Listener = nullptr;
};

const char* kUnsupported =
    "The function must have either 0 or 1 parameters and the parameter can only be: string, "
    "float, int, enum, Object and AnimationEvent.";

// What each parameter kind receives, and which lists are refused with the error.
TEST_F(AnimationEventFiringTest, EachFunctionGetsTheArgumentItsParameterAsksFor)
{
    const int32_t transform = m_Object->GetTransform()->GetInstanceID();
    const int32_t script = m_Stepper->GetInstanceID();
    const struct
    {
        AnimationEvent event;
        std::vector<std::string> heard;
        bool refused;
    } cases[] = {
        {Event("OnPlain", 1.0f, 2), {"OnPlain()", "Listener.OnPlain()"}, false},
        {Event("OnFloat", 2.5f, 9), {"OnFloat(2.5)"}, false},
        {Event("OnInt", 2.5f, 9), {"OnInt(9)"}, false},
        {Event("OnText", 0.0f, 0, "left foot"), {"OnText(left foot)"}, false},
        {Event("OnStep", 0.0f, 3), {"OnStep(3)"}, false},
        {Event("OnObject", 0.0f, 0, "", transform), {"OnObject(OrvelEngine.Transform)"}, false},
        {Event("OnTransform", 0.0f, 0, "", transform), {"OnTransform(transform)"}, false},
        {Event("OnTransform"), {"OnTransform(null)"}, false},
        {Event("OnTransform", 0.0f, 0, "", script), {}, true},
        {Event("OnTwo"), {}, true},
        {Event("OnBool", 1.0f, 1), {}, true},
        {Event("NoSuchFunction"), {}, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.event.functionName.c_str());
        Heard().clear();
        m_Log.clear();
        EXPECT_TRUE(FireAnimationEvent(c.event, *m_Stepper, nullptr));
        EXPECT_EQ(Heard(), c.heard);
        const std::vector<ScriptLogEntry> errors = LogsContaining(kUnsupported);
        if (!c.refused)
        {
            EXPECT_TRUE(errors.empty());
            continue;
        }
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_EQ(errors[0].message, std::string("Failed to call AnimationEvent ") +
                                         c.event.functionName.c_str() + " of class Stepper.\n" +
                                         kUnsupported);
        EXPECT_EQ(errors[0].instanceID, m_Stepper->GetInstanceID());
    }
}

// An inactive object fires nothing; an enumerator runs on as a coroutine; nothing is destroyed immediately
// inside an event function.
TEST_F(AnimationEventFiringTest, InactiveObjectsRoutinesAndImmediateDestruction)
{
    m_Object->SetActive(false);
    EXPECT_FALSE(FireAnimationEvent(Event("OnPlain"), *m_Listener, nullptr));
    EXPECT_TRUE(Heard().empty());
    m_Object->SetActive(true);

    EXPECT_TRUE(FireAnimationEvent(Event("OnRoutine"), *m_Stepper, nullptr));
    EXPECT_EQ(Heard(), std::vector<std::string>{"OnRoutine 1"});
    EXPECT_NE(m_Stepper->GetFirstCoroutine(), nullptr);
    RunFrame();
    EXPECT_EQ(Heard(), (std::vector<std::string>{"OnRoutine 1", "OnRoutine 2"}));

    Heard().clear();
    Orvel::GameObject* other = MakeObject("Other");
    s_ToDestroy = other;
    EXPECT_FALSE(IsDestroyImmediateDisallowed());
    EXPECT_TRUE(FireAnimationEvent(Event("OnDestroyObject"), *m_Stepper, nullptr));
    EXPECT_EQ(Heard(), std::vector<std::string>{"OnDestroyObject(kept)"});
    EXPECT_FALSE(IsDestroyImmediateDisallowed()) << "restored after the call";
    s_ToDestroy = nullptr;
}

// The clip's dispatcher reaches the scripts of a component target.
TEST_F(AnimationEventFiringTest, TheClipDispatcherFiresOnAComponentTarget)
{
    DispatchAnimationEvent(Event("OnInt", 0.0f, 4), m_Object->GetTransform(), nullptr, nullptr, nullptr);
    DispatchAnimationEvent(Event("OnInt", 0.0f, 5), m_Object, nullptr, nullptr, nullptr);
    DispatchAnimationEvent(Event("OnInt", 0.0f, 6), nullptr, nullptr, nullptr, nullptr);
    EXPECT_EQ(Heard(), std::vector<std::string>{"OnInt(4)"}) << "a game object is no component";
}
// A clip of a curve over [0, length] and events (time, function, int argument), and a state playing it
// in the wrap mode, driven from the fixture's scripts.
class LegacyEventWalkTest : public AnimationEventFiringTest
{
protected:
    struct Mark
    {
        float time;
        const char* function;
        int32_t value;
    };
    AnimationState& Play(int32_t wrapMode, float length, std::initializer_list<Mark> marks)
    {
        m_Clip = static_cast<AnimationClip*>(
            Object::Produce(AnimationClip::kClassID, 0, kMemBaseObject, kCreationModeNormal));
        m_Clip->m_Legacy = true;
        ClipFloatCurve record;
        record.attribute = String("m_Dummy");
        record.curve.GetKeys().push_back(Keyframe(0.0f, 0.0f));
        if (length > 0.0f)
            record.curve.GetKeys().push_back(Keyframe(length, 1.0f));
        m_Clip->m_FloatCurves.push_back(record);
        for (const Mark& mark : marks)
        {
            AnimationEvent event = Event(mark.function, 0.0f, mark.value);
            event.time = mark.time;
            m_Clip->m_Events.push_back(event);
        }
        m_Clip->MarkModified(false);
        m_State.Init(String("Steps"), m_Clip, wrapMode, false, 0.0);
        m_State.SetEnabled(true);
        s_Driven = &m_State;
        Heard().clear();
        return m_State;
    }
    // Updates in steps of dt up to time, every step's calls appended to one list.
    std::vector<std::string> Run(double& clock, double dt, int steps)
    {
        for (int i = 0; i < steps; ++i)
        {
            clock += dt;
            m_State.UpdateTime(clock, m_Stepper);
        }
        return Heard();
    }
    void TearDown() override
    {
        s_Driven = nullptr;
        m_State.Init(String(""), nullptr, 0, false, 0.0);
        AnimationEventFiringTest::TearDown();
    }

    AnimationState m_State;
    AnimationClip* m_Clip = nullptr;
};

std::vector<std::string> Ints(std::initializer_list<int> values)
{
    std::vector<std::string> calls;
    for (int value : values)
        calls.push_back("OnInt(" + std::to_string(value) + ")");
    return calls;
}

// The cursor's cases by wrap mode: equal times in list order forward and reversed backward, an end equal
// to an event's time firing it once, a loop's start event once per loop, a ping-pong stop event once per
// bounce.
TEST_F(LegacyEventWalkTest, EventsFireOnceEachAsThePlayheadCrossesThem)
{
    const struct
    {
        const char* name;
        int32_t wrapMode;
        float speed;
        double startTime;
        double dt;
        int steps;
        std::vector<std::string> heard;
    } cases[] = {
        {"forward, equal times", kWrapDefault, 1.0f, 0.0, 0.25, 3, Ints({0, 1, 2})},
        {"backward, equal times reversed", kWrapDefault, -1.0f, 1.0, 0.25, 4, Ints({2, 1, 0})},
        {"loop, the start event once per loop", kWrapLoop, 1.0f, 0.0, 0.25, 8, Ints({0, 1, 2, 0, 1, 2, 0})},
        {"clamped beyond the end", kWrapClampForever, 1.0f, 0.0, 0.5, 6, Ints({0, 1, 2})},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        AnimationState& state =
            Play(c.wrapMode, 1.0f, {{0.0f, "OnInt", 0}, {0.5f, "OnInt", 1}, {0.5f, "OnInt", 2}});
        state.SetSpeed(c.speed);
        state.SetTime(c.startTime);
        double clock = 0.0;
        EXPECT_EQ(Run(clock, c.dt, c.steps), c.heard);
    }

    AnimationState& state = Play(kWrapPingPong, 1.0f, {{0.25f, "OnInt", 0}, {1.0f, "OnInt", 1}});
    double clock = 0.0;
    // Forward to the stop (its event once), back to the start, forward to the stop again.
    EXPECT_EQ(Run(clock, 0.25, 12), Ints({0, 1, 0, 0, 1}));
    EXPECT_FLOAT_EQ(state.GetWrappedTime(), 1.0f);
}

// A function that sets the speed to 0 parks the cursor on its event; a positive speed then goes on with
// the next event. One that turns the state around plays back from where its event was crossed.
TEST_F(LegacyEventWalkTest, FunctionsThatStopOrTurnTheStateMoveTheCursorWithIt)
{
    AnimationState& parked = Play(kWrapDefault, 1.0f, {{0.2f, "OnPark", 0}, {0.3f, "OnInt", 1}});
    double clock = 0.0;
    EXPECT_EQ(Run(clock, 0.5, 1), std::vector<std::string>{"OnPark()"});
    EXPECT_EQ(parked.GetCursorMode(), AnimationState::kCursorParked);
    EXPECT_FLOAT_EQ(parked.GetWrappedTime(), 0.2f) << "where the event was crossed";
    EXPECT_EQ(Run(clock, 0.5, 2), std::vector<std::string>{"OnPark()"}) << "no step at speed 0";
    parked.SetSpeed(1.0f);
    EXPECT_EQ(Run(clock, 0.3, 1), (std::vector<std::string>{"OnPark()", "OnInt(1)"}));
    EXPECT_NEAR(parked.GetTime(), 0.5, 1e-6);

    AnimationState& turned =
        Play(kWrapDefault, 1.0f, {{0.2f, "OnInt", 0}, {0.4f, "OnReverse", 0}, {0.6f, "OnInt", 2}});
    clock = 0.0;
    Run(clock, 0.5, 1);
    EXPECT_NEAR(turned.GetTime(), 0.4, 1e-6);
    Run(clock, 0.3, 1);
    EXPECT_EQ(Heard(), (std::vector<std::string>{"OnInt(0)", "OnReverse()", "OnInt(0)"}));
    EXPECT_NEAR(turned.GetTime(), 0.1, 1e-6);
}

// A loop or ping-pong over a range of no length plays as wrap mode 1 at its start; an unknown wrap mode
// logs at every update and fires nothing; without a target nothing fires.
TEST_F(LegacyEventWalkTest, EmptyRangesUnknownModesAndNoTarget)
{
    for (int32_t mode : {int32_t(kWrapLoop), int32_t(kWrapPingPong)})
    {
        SCOPED_TRACE(mode);
        AnimationState& state = Play(mode, 0.0f, {{0.0f, "OnInt", 0}});
        double clock = 0.0;
        EXPECT_EQ(Run(clock, 0.25, 3), Ints({0}));
        EXPECT_EQ(state.GetWrappedTime(), 0.0f);
    }

    AnimationState& odd = Play(3, 1.0f, {{0.1f, "OnInt", 0}});
    m_Log.clear();
    double clock = 0.0;
    EXPECT_TRUE(Run(clock, 0.25, 2).empty());
    EXPECT_EQ(LogsContaining("Unknown wrapMode").size(), 2u);
    EXPECT_NEAR(odd.GetWrappedTime(), 0.5f, 1e-6f) << "left unwrapped";

    Play(kWrapDefault, 1.0f, {{0.1f, "OnInt", 0}});
    m_State.UpdateTime(0.5);
    EXPECT_TRUE(Heard().empty());
}
// Through the component: a looping clip's events reach the scripts of the animated object at the frames
// that cross them, again after the loop, and not while the object is inactive.
TEST_F(LegacyEventWalkTest, TheComponentFiresItsPlayingClipsEventsOnItsObjectsScripts)
{
    Play(kWrapLoop, 1.0f, {{0.05f, "OnInt", 1}, {0.55f, "OnInt", 2}});
    m_Clip->SetName("Steps");
    m_Clip->m_WrapMode = kWrapLoop;
    std::string error;
    auto* animation = static_cast<Animation*>(AddComponent(*m_Object, Animation::kClassID, error));
    ASSERT_NE(animation, nullptr) << error;
    animation->m_Animations.push_back(PPtr<AnimationClip>(m_Clip->GetInstanceID()));
    ASSERT_TRUE(animation->Play("Steps", Animation::kPlayStopSameLayer));
    std::vector<int> frames;
    for (int frame = 1; frame <= 36; ++frame)
    {
        const size_t before = Heard().size();
        animation->UpdateAnimation(frame / 30.0);
        if (Heard().size() != before)
            frames.push_back(frame);
    }
    EXPECT_EQ(Heard(), Ints({1, 2, 1}));
    EXPECT_EQ(frames, (std::vector<int>{2, 17, 32})) << "0.05 s, 0.55 s and 1.05 s";

    m_Object->SetActive(false);
    Heard().clear();
    for (int frame = 37; frame <= 60; ++frame)
        animation->UpdateAnimation(frame / 30.0);
    EXPECT_TRUE(Heard().empty());
}

// An AnimationEvent parameter gets every field of the event and its source: the legacy state that sent
// it, else the animator's state and clip information (a clip gone by now reads as instance ID 0), else none.
TEST_F(AnimationEventFiringTest, ARecordParameterGetsTheWholeEventAndItsSender)
{
    AnimationEvent event = Event("OnRecord", 2.5f, 7, "left", m_Object->GetTransform()->GetInstanceID());
    event.time = 0.55f;
    event.messageOptions = 1;
    AnimationState sender;
    sender.SetName(String("Steps"));
    ClipEventInfo animatorClip;
    animatorClip.stateInfo.ids[2] = -1624498838;
    animatorClip.clipInstanceID = m_Object->GetInstanceID();
    animatorClip.weight = 0.25f;
    ClipEventInfo goneClip = animatorClip;
    goneClip.clipInstanceID = 0x7FFFFFF0;
    EXPECT_TRUE(FireAnimationEvent(event, *m_Stepper, &sender));
    EXPECT_TRUE(FireAnimationEvent(event, *m_Stepper, nullptr, &animatorClip));
    EXPECT_TRUE(FireAnimationEvent(event, *m_Stepper, nullptr, &goneClip));
    EXPECT_TRUE(FireAnimationEvent(event, *m_Stepper, nullptr));
    const std::string animator = "OnRecord(0.55 OnRecord left object 2.5 7 1 animator -1624498838 ";
    EXPECT_EQ(Heard(), (std::vector<std::string>{
                           "OnRecord(0.55 OnRecord left object 2.5 7 1 legacy Steps)",
                           animator + std::to_string(m_Object->GetInstanceID()) + " 0.25)",
                           animator + "0 0.25)", "OnRecord(0.55 OnRecord left object 2.5 7 1 none)"}));
    EXPECT_TRUE(LogsContaining("Failed to call AnimationEvent").empty());
    ScriptingObjectPtr managed = sender.GetScriptingObject();
    ASSERT_NE(managed, nullptr);
    sender.ReleaseScriptingObject();
    EXPECT_EQ(Raised([&] { static_cast<E::AnimationState*>(managed)->get_time(); }),
              "System.NullReferenceException: GetRef");
}
} // namespace
