#pragma once

#include "Platform/Calvex/Calvex.h"

#include <cstdint>

// The base of every motion a queue plays: fade-in and fade-out times
// (milliseconds, 1000 unless set; 0 means no fade) and a weight (1). The
// queue calls UpdateParam once a frame for each of its entries; it starts
// the entry's clock on its first call, takes the fade weight from the two
// ease curves and hands the result to UpdateParamExe, the subclass's
// per-frame application, then finishes the entry once its end time has
// passed. Main thread only.
namespace Puppet
{
class MotionQueueEntry;
class PuppetModel;

class PuppetMotion : public calvex::MObject
{
    CALVEX_CLASS(PuppetMotion, calvex::MObject);

public:
    static constexpr int32_t kDefaultFadeMillis = 1000;
    // Duration of a motion that does not end by time.
    static constexpr int32_t kEndless = -1;

    int32_t fadeInMillis;
    int32_t fadeOutMillis;
    float weight;

    void Ctor();

    void SetFadeIn(int32_t millis) { fadeInMillis = millis; }
    void SetFadeOut(int32_t millis) { fadeOutMillis = millis; }
    int32_t GetFadeIn() const { return fadeInMillis; }
    int32_t GetFadeOut() const { return fadeOutMillis; }
    void SetWeight(float value) { weight = value; }
    float GetWeight() const { return weight; }

    // Milliseconds from the entry's start to its end; kEndless here.
    virtual int32_t GetDurationMillis();
    // One frame of the motion at clock time now with the fade weight.
    virtual void UpdateParamExe(const calvex::Ref<PuppetModel>& model, int64_t now, float fadeWeight,
                                const calvex::Ref<MotionQueueEntry>& entry);

    // The queue's per-frame step for one entry (skipped when the entry is
    // unavailable or finished).
    void UpdateParam(const calvex::Ref<PuppetModel>& model, const calvex::Ref<MotionQueueEntry>& entry);

    // The fade-in and fade-out factors of the entry at clock time now: 1
    // without a fade (time 0, or no end yet for the fade-out).
    float FadeInWeight(const MotionQueueEntry& entry, int64_t now) const;
    float FadeOutWeight(const MotionQueueEntry& entry, int64_t now) const;

    // 0 below 0, 1 above 1, else 0.5 − 0.5 cos(π t).
    static float Ease(float t);
};
} // namespace Puppet
