/*
 * Turns clock time into a fade weight and carries a queue entry from unstarted to finished.
 * UpdateParam reads the clock once per step, so the start time, both fades and the end test agree
 * on the same instant. Start and end times live in the entry, while fade lengths and weight live
 * in the motion.
 */
#include "Scripts/CharacterModel/Runtime/PuppetMotion.h"

#include "Scripts/CharacterModel/Runtime/ModelClock.h"
#include "Scripts/CharacterModel/Runtime/MotionQueueEntry.h"
#include "Scripts/CharacterModel/Runtime/PuppetMath.h"

#include <cmath>

namespace Puppet
{
void PuppetMotion::Reflect(calvex::ClassBuilder<PuppetMotion>& r)
{
    using calvex::FA::Public;
    r.Field("fadeInMillis", &PuppetMotion::fadeInMillis, Public);
    r.Field("fadeOutMillis", &PuppetMotion::fadeOutMillis, Public);
    r.Field("weight", &PuppetMotion::weight, Public);
    r.Method(".ctor", &PuppetMotion::Ctor);
    r.Method("SetFadeIn", &PuppetMotion::SetFadeIn);
    r.Method("SetFadeOut", &PuppetMotion::SetFadeOut);
    r.Method("GetFadeIn", &PuppetMotion::GetFadeIn);
    r.Method("GetFadeOut", &PuppetMotion::GetFadeOut);
    r.Method("SetWeight", &PuppetMotion::SetWeight);
    r.Method("GetWeight", &PuppetMotion::GetWeight);
    r.Method("GetDurationMillis", &PuppetMotion::GetDurationMillis);
    r.Method("UpdateParamExe", &PuppetMotion::UpdateParamExe);
    r.Method<&PuppetMotion::UpdateParam>("UpdateParam");
}

void PuppetMotion::Ctor()
{
    fadeInMillis = kDefaultFadeMillis;
    fadeOutMillis = kDefaultFadeMillis;
    weight = 1.0f;
}

int32_t PuppetMotion::GetDurationMillis()
{
    return kEndless;
}

void PuppetMotion::UpdateParamExe(const calvex::Ref<PuppetModel>&, int64_t, float,
                                  const calvex::Ref<MotionQueueEntry>&)
{
}

float PuppetMotion::Ease(float t)
{
    // Both clamps are needed because the cosine would swing back: t = 1.5 would give 0.5 instead
    // of 1.
    if (t < 0.0f)
        return 0.0f;
    if (t > 1.0f)
        return 1.0f;
    return 0.5f - 0.5f * std::cos(PuppetMath::kPi * t);
}

float PuppetMotion::FadeInWeight(const MotionQueueEntry& entry, int64_t now) const
{
    // Also keeps the division below from having a zero divisor.
    if (fadeInMillis == 0)
        return 1.0f;
    // 250 ms into a 1000 ms fade, t is 0.25 and the factor about 0.15.
    return Ease(static_cast<float>(now - entry.fadeInStartMillis) / static_cast<float>(fadeInMillis));
}

float PuppetMotion::FadeOutWeight(const MotionQueueEntry& entry, int64_t now) const
{
    if (fadeOutMillis == 0 || entry.endMillis == MotionQueueEntry::kUnset)
        return 1.0f;
    // Counts down to the end: further away than the fade time, the ratio exceeds 1 and clamps to
    // 1; past the end it is negative and gives 0.
    return Ease(static_cast<float>(entry.endMillis - now) / static_cast<float>(fadeOutMillis));
}

void PuppetMotion::UpdateParam(const calvex::Ref<PuppetModel>& model,
                               const calvex::Ref<MotionQueueEntry>& entry)
{
    MotionQueueEntry& e = *entry;
    if (!e.available || e.finished)
        return;
    const int64_t now = ModelClock::GetTimeMillis();
    if (e.startMillis == MotionQueueEntry::kUnset)
    {
        e.startMillis = now;
        e.fadeInStartMillis = now;
        const int32_t duration = GetDurationMillis();
        // An end time set before the first step is kept. A duration below 1, kEndless included,
        // leaves the end unset.
        if (e.endMillis == MotionQueueEntry::kUnset)
            e.endMillis = duration < 1 ? MotionQueueEntry::kUnset : e.startMillis + duration;
    }
    // Applied before the end test, so the step that finishes the entry still reaches the model.
    UpdateParamExe(model, now, weight * FadeInWeight(e, now) * FadeOutWeight(e, now), entry);
    if (e.endMillis > 0 && e.endMillis < now)
        e.finished = true;
}
} // namespace Puppet
