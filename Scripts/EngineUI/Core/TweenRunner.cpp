/*
 * Drives one tween as a coroutine, one clamped step per resume, checking the target once before
 * the first step.
 */
#include "Scripts/EngineUI/Core/TweenRunner.h"

#include "Scripts/EngineAPI/Core/Time.h"
#include "Scripts/EngineAPI/Math/Mathf.h"

namespace OrvelEngine::UI
{
calvex::Enumerator RunTween(std::unique_ptr<ITween> tween)
{
    if (!tween->HasTarget())
        co_return;
    float elapsed = 0.0f;
    // A duration of zero or less skips the loop, and with it the division.
    while (elapsed < tween->GetDuration())
    {
        elapsed += tween->IgnoresTimeScale() ? Time::get_unscaledDeltaTime() : Time::get_deltaTime();
        tween->ApplyProgress(Mathf::Clamp01(elapsed / tween->GetDuration()));
        co_yield nullptr;
    }
    tween->ApplyProgress(1.0f);
}
} // namespace OrvelEngine::UI
