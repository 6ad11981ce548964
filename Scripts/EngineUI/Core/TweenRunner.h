#pragma once

#include "Scripts/EngineAPI/Core/Debug.h"
#include "Scripts/EngineAPI/Core/GameObject.h"
#include "Scripts/EngineAPI/Core/MonoBehaviour.h"
#include "Scripts/EngineUI/Core/ColorTween.h"
#include "Scripts/EngineUI/Core/UITexts.h"

#include <memory>

// Runs one tween at a time (a ColorTween or a FloatTween) as a coroutine on a host component. A new tween
// replaces the running one, which stops where it was. On a host whose object is inactive the new tween
// jumps to its end at once. The first step runs inside StartTween and already adds that frame's delta
// time; the step that reaches the duration applies progress 1, and the next applies exactly 1 again and
// ends the coroutine.
namespace OrvelEngine::UI
{
// The coroutine of one tween, which it owns. Not a template, so that its frame is compiled once.
calvex::Enumerator RunTween(std::unique_ptr<ITween> tween);

template <class T> class TweenRunner : public calvex::MObject
{
    CALVEX_CLASS(TweenRunner, calvex::MObject)
    {
        r.Field("m_CoroutineContainer", &TweenRunner::coroutineHost, calvex::FA::Private);
        r.Field("m_Tween", &TweenRunner::runningTween, calvex::FA::Private);
        r.Method(".ctor", &TweenRunner::Ctor);
    }

public:
    void Ctor() {}

    void Init(calvex::Ref<MonoBehaviour> host) { coroutineHost = std::move(host); }

    void StartTween(const T& tween)
    {
        if (coroutineHost == nullptr)
        {
            Debug::LogWarning(calvex::Ref<calvex::MObject>(calvex::NewString(kTweenWithoutHost).Get()));
            return;
        }
        if (!runningTween.IsNull())
        {
            coroutineHost->StopCoroutine(Running());
            runningTween = nullptr;
        }
        if (!coroutineHost->get_gameObject()->get_activeInHierarchy())
        {
            tween.ApplyProgress(1.0f);
            return;
        }
        calvex::Enumerator routine = Run(tween);
        runningTween = calvex::Ref<calvex::MObject>::FromObject(routine.Object().Object());
        coroutineHost->StartCoroutine(routine);
    }

    // The coroutine of one tween; it holds its own copy of the value.
    static calvex::Enumerator Run(const T& tween) { return RunTween(std::make_unique<T>(tween)); }

    calvex::Ref<MonoBehaviour> coroutineHost;
    calvex::Ref<calvex::MObject> runningTween;

private:
    calvex::Enumerator Running() const
    {
        return calvex::Enumerator(calvex::Ref<calvex::EnumeratorObject>(
            static_cast<calvex::EnumeratorObject*>(runningTween.Get())));
    }
};
} // namespace OrvelEngine::UI
