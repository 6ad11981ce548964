/*
 * Plays, reverses and cross-fades legacy animation clips at set frame numbers while logging what
 * the animation reports. Start begins playback, and Update advances the counter that times each
 * action and labels the event and state lines. Events arrive through OnStep and OnMark and carry
 * the number of the latest Update, so their lines can be ordered against the others.
 */
#include "Scripts/Samples/LegacyDancer.h"

#include "Platform/Calvex/Exception.h"
#include "Runtime/Core/Utilities/Format.h"
#include "Scripts/EngineAPI/Core/Time.h"
#include "Scripts/Samples/SampleLog.h"

using calvex::Ref;
using OrvelEngine::Animation;
using OrvelEngine::AnimationState;

void LegacyDancer::Ctor()
{
    // Defaults are set before the base constructor runs, as C# field initialisers are. The three
    // frame numbers are public managed fields, so a scene can replace them.
    m_Frames = 0;
    reverseFrame = 45;
    waveFrame = 90;
    lastFrame = 120;
    OrvelEngine::MonoBehaviour::Ctor();
}

void LegacyDancer::Start()
{
    Ref<Animation> animation = get_gameObject()->GetComponent<Animation>();
    animation->Play(calvex::NewString("Steps"));
    // Asked after Play, and separate from it: the call only probes how a state index is answered
    // and logs the outcome.
    AskForIndexTwo();
}

void LegacyDancer::Update()
{
    ++m_Frames;
    SampleLog::Log(
        Format("legacy dancer frame %d time %.9g", m_Frames, double(OrvelEngine::Time::get_time())));
    Ref<Animation> animation = get_gameObject()->GetComponent<Animation>();
    // A speed of -1 makes the state run backwards from its current time. FindState's result is
    // used without a null check, so the component must have a state named "Steps".
    if (m_Frames == reverseFrame)
        FindState("Steps")->set_speed(-1.0f);
    if (m_Frames == waveFrame)
        animation->CrossFade(calvex::NewString("Wave"));
    // Comes after the changes above, so with the defaults the lines of frame 45 already show speed
    // -1. One condition covers all four frames, so two equal frame numbers still give one set of
    // lines.
    if (m_Frames == 1 || m_Frames == reverseFrame || m_Frames == waveFrame || m_Frames == lastFrame)
        LogStates();
}

void LegacyDancer::OnStep(int32_t step)
{
    SampleLog::Log(Format("legacy event frame %d OnStep %d", m_Frames, step));
}

void LegacyDancer::OnMark(Ref<OrvelEngine::AnimationEvent> event)
{
    Ref<AnimationState> state = event->get_animationState();
    // The event may come without a state, which is logged as "null". The temporary name string
    // lives until the whole Log call ends, so its c_str() stays valid.
    SampleLog::Log(Format("legacy event frame %d OnMark time %.9g state %s", m_Frames,
                          double(event->get_time()),
                          state.IsNull() ? "null" : state->get_name()->ToUtf8().c_str()));
}

// The component keeps its states in blending order, which a play may change: states are found by name.
Ref<AnimationState> LegacyDancer::FindState(const char* name)
{
    Ref<OrvelEngine::AnimationStateEnumerator> states =
        get_gameObject()->GetComponent<Animation>()->GetEnumerator();
    while (states->MoveNext())
    {
        Ref<AnimationState> state(static_cast<AnimationState*>(states->get_Current().Get()));
        if (state->get_name()->ToUtf8() == name)
            return state;
    }
    // No state has that name: the caller gets a null reference.
    return Ref<AnimationState>();
}

// The states as the frame's Update sees them, before this frame's animation step.
void LegacyDancer::LogStates()
{
    Ref<OrvelEngine::AnimationStateEnumerator> states =
        get_gameObject()->GetComponent<Animation>()->GetEnumerator();
    while (states->MoveNext())
    {
        auto* state = static_cast<AnimationState*>(states->get_Current().Get());
        SampleLog::Log(Format("legacy state frame %d %s time %.9g speed %.9g length %.9g", m_Frames,
                              state->get_name()->ToUtf8().c_str(), double(state->get_time()),
                              double(state->get_speed()), double(state->get_length())));
    }
}

// Logs one line either way: a fixed text if the call returns, or the message of the managed
// exception it raised. Catching it here lets Start finish normally.
void LegacyDancer::AskForIndexTwo()
{
    try
    {
        get_gameObject()->GetComponent<Animation>()->GetStateAtIndex(2);
        SampleLog::Log("legacy index 2: nothing raised");
    }
    catch (const calvex::ManagedThrow& thrown)
    {
        const auto& message = thrown.exception->_message;
        // An exception may carry no message; the line then ends after the colon.
        SampleLog::Log(std::string("legacy index 2: ") +
                       (message.IsNull() ? std::string() : message->ToUtf8()));
    }
}

void LegacyDancer::Reflect(calvex::ClassBuilder<LegacyDancer>& r)
{
    r.Field("m_Frames", &LegacyDancer::m_Frames, calvex::FA::Private);
    r.Field("reverseFrame", &LegacyDancer::reverseFrame, calvex::FA::Public);
    r.Field("waveFrame", &LegacyDancer::waveFrame, calvex::FA::Public);
    r.Field("lastFrame", &LegacyDancer::lastFrame, calvex::FA::Public);
    r.Method(".ctor", &LegacyDancer::Ctor);
    r.Method<&LegacyDancer::Start>("Start");
    r.Method<&LegacyDancer::Update>("Update");
    r.Method("OnStep", &LegacyDancer::OnStep);
    r.Method("OnMark", &LegacyDancer::OnMark);
}
