/*
 * Start hands Blink to the engine as a coroutine, which then toggles target between timed waits.
 */
#include "Blinker.h"
#include "GuideLog.h"

using namespace OrvelEngine;

namespace Guide
{
void Blinker::Start()
{
    StartCoroutine(Blink());
}

calvex::Enumerator Blinker::Blink()
{
    co_yield nullptr; // the next frame
    Log("blinking");
    // An unset target ends the coroutine here, after the log line.
    while (!target.IsNull())
    {
        co_yield calvex::New<WaitForSeconds>(0.5f);
        target->SetActive(!target->get_activeSelf());
    }
}

void Blinker::Reflect(calvex::ClassBuilder<Blinker>& r)
{
    r.Field("target", &Blinker::target, calvex::FA::Public);
    r.Method("Start", &Blinker::Start);
}
} // namespace Guide
