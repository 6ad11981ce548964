/*
 * Plays a motion by writing its lines into the parameter values of a model's state. Each update
 * turns the time since the queue entry's start into a frame and a fraction, blends every
 * applicable line towards its value there, and at the end restarts the entry or marks it finished.
 * Parameter indices and jump limits are looked up by CacheIndices and reused until the state
 * changes or is initialised again. Playback times live in the queue entry, while the cache and
 * last weight belong to the motion.
 */
#include "Scripts/CharacterModel/Runtime/KeyframeMotion.h"

#include "Scripts/CharacterModel/Runtime/MotionFileParser.h"
#include "Scripts/CharacterModel/Runtime/MotionQueueEntry.h"
#include "Scripts/CharacterModel/Runtime/PuppetModel.h"
#include "Scripts/CharacterModel/Runtime/PuppetState.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace Puppet
{
int32_t KeyframeMotion::s_NextSerial = 0;

namespace
{
// Frames past the int range (a clock far ahead) stay at its end.
int32_t FrameOf(double t)
{
    // Converting a double beyond the int range is undefined, so the cap is tested before the cast.
    // A time before the start gives frame 0.
    return t >= static_cast<double>(std::numeric_limits<int32_t>::max())
               ? std::numeric_limits<int32_t>::max()
               : static_cast<int32_t>(std::max(t, 0.0));
}

// A negative own time means the line has none and follows the motion's weight; zero means no fade,
// which also avoids dividing by zero. Otherwise, an own time of 500 with 125 elapsed yields
// Ease(0.25). For a fade-out the caller passes the time remaining, so the weight falls as the end
// nears.
float FadeWeight(int32_t ownMillis, float motionWeight, int64_t elapsed)
{
    if (ownMillis < 0)
        return motionWeight;
    if (ownMillis == 0)
        return 1.0f;
    return PuppetMotion::Ease(static_cast<float>(elapsed) / static_cast<float>(ownMillis));
}
} // namespace

void KeyframeMotion::Reflect(calvex::ClassBuilder<KeyframeMotion>& r)
{
    using calvex::FA::Private;
    using calvex::FA::Public;
    r.StaticField("nextSerial", &KeyframeMotion::s_NextSerial, Private);
    r.Field("params", &KeyframeMotion::params, Public);
    r.Field("fps", &KeyframeMotion::fps, Public);
    r.Field("frameCount", &KeyframeMotion::frameCount, Public);
    r.Field("durationMillis", &KeyframeMotion::durationMillis, Public);
    r.Field("loop", &KeyframeMotion::loop, Public);
    r.Field("lastWeight", &KeyframeMotion::lastWeight, Public);
    r.Field("serial", &KeyframeMotion::serial, Public);
    r.Field("cachedState", &KeyframeMotion::cachedState, Private);
    r.Field("cachedInitCount", &KeyframeMotion::cachedInitCount, Private);
    r.Field("paramIndices", &KeyframeMotion::paramIndices, Private);
    r.Field("jumpLimits", &KeyframeMotion::jumpLimits, Private);
    r.Field("ownFades", &KeyframeMotion::ownFades, Private);
    r.Method(".ctor", &KeyframeMotion::Ctor);
    r.Method("Load", &KeyframeMotion::Load);
    r.Method("SetParamFadeIn", &KeyframeMotion::SetParamFadeIn);
    r.Method("SetParamFadeOut", &KeyframeMotion::SetParamFadeOut);
    r.Method("SetLoop", &KeyframeMotion::SetLoop);
    r.Method("IsLoop", &KeyframeMotion::IsLoop);
    r.Method("GetFps", &KeyframeMotion::GetFps);
    r.Method("GetFrameCount", &KeyframeMotion::GetFrameCount);
    r.Method("GetLastWeight", &KeyframeMotion::GetLastWeight);
    r.Method("GetParamCount", &KeyframeMotion::GetParamCount);
    r.Method("GetParam", &KeyframeMotion::GetParam);
}

void KeyframeMotion::Ctor()
{
    PuppetMotion::Ctor();
    params = Params::New();
    fps = kDefaultFps;
    frameCount = 0;
    durationMillis = kEndless;
    loop = false;
    lastWeight = 0.0f;
    serial = s_NextSerial;
    // Starts again at 0 after the largest int, as signed overflow would be undefined; serials can
    // therefore repeat after a full round.
    s_NextSerial = s_NextSerial == std::numeric_limits<int32_t>::max() ? 0 : s_NextSerial + 1;
    cachedInitCount = -1;
}

calvex::Ref<KeyframeMotion> KeyframeMotion::Load(const calvex::Ref<Bytes>& bytes)
{
    return MotionFileParser::Parse(bytes);
}

int32_t KeyframeMotion::GetDurationMillis()
{
    return loop ? kEndless : durationMillis;
}

void KeyframeMotion::SetParamFadeIn(const calvex::Ref<calvex::String>& name, int32_t millis)
{
    for (int32_t i = 0; i < params->Count(); ++i)
        if (params->At(i)->name == name)
        {
            params->At(i)->fadeInMillis = millis;
            return;
        }
}

void KeyframeMotion::SetParamFadeOut(const calvex::Ref<calvex::String>& name, int32_t millis)
{
    for (int32_t i = 0; i < params->Count(); ++i)
        if (params->At(i)->name == name)
        {
            params->At(i)->fadeOutMillis = millis;
            return;
        }
}

void KeyframeMotion::CacheIndices(PuppetModel& model)
{
    PuppetState& state = *model.state;
    // The length test comes last because paramIndices is first created below; it also catches
    // lines added or removed since.
    if (cachedState.Get() == &state && cachedInitCount == state.initCount &&
        paramIndices->GetLength() == params->Count())
        return;
    const int32_t count = params->Count();
    paramIndices = calvex::Array<int32_t>::New(count);
    jumpLimits = calvex::Array<float>::New(count);
    ownFades = false;
    for (int32_t i = 0; i < count; ++i)
    {
        const MotionParam& param = *params->At(i);
        ownFades = ownFades || param.fadeInMillis >= 0 || param.fadeOutMillis >= 0;
        // Such a line gets -1, which the update skips, so its jump limit is never read.
        if (param.type != MotionParam::kParameter && param.type != MotionParam::kVisibility)
        {
            (*paramIndices)[i] = -1;
            continue;
        }
        // A parameter ranging from -30 to 30 gets a jump limit of 24.
        const int32_t index = model.GetParamIndex(param.name);
        (*paramIndices)[i] = index;
        (*jumpLimits)[i] = 0.4f * (state.GetParamMax(index) - state.GetParamMin(index));
    }
    cachedState = model.state;
    cachedInitCount = state.initCount;
}

void KeyframeMotion::UpdateParamExe(const calvex::Ref<PuppetModel>& model, int64_t now, float fadeWeight,
                                    const calvex::Ref<MotionQueueEntry>& entry)
{
    CacheIndices(*model);
    PuppetState& state = *model->state;
    MotionQueueEntry& e = *entry;
    // At 30 frames per second, 1050 ms after the start gives 31.5: frame 31 and fraction 0.5.
    const double t = static_cast<double>(fps) * static_cast<double>(now - e.startMillis) / 1000.0;
    const int32_t frame = FrameOf(t);
    const float fraction = static_cast<float>(t - frame);
    // The motion's own fades are needed separately just for lines with fades of their own, so they
    // are computed only if there is such a line.
    const float motionFadeIn = ownFades ? FadeInWeight(e, now) : 1.0f;
    const float motionFadeOut = ownFades ? FadeOutWeight(e, now) : 1.0f;
    const int32_t* indices = paramIndices->Elements();
    const float* jumps = jumpLimits->Elements();
    const int32_t lineCount = params->Count();
    // An empty list has no backing array yet.
    const calvex::Ref<MotionParam>* lines = lineCount == 0 ? nullptr : params->Elements();
    // The state's parallel arrays, written directly: a frame of many lines
    // is a hot loop. Every cached index lies below their common length.
    float* current = state.values->Elements();
    const float* minimums = state.minimums->Elements();
    const float* maximums = state.maximums->Elements();
    const int32_t capacity = state.GetParamCapacity();
    for (int32_t k = 0; k < lineCount; ++k)
    {
        const int32_t index = indices[k];
        if (index < 0 || index >= capacity)
            continue;
        const MotionParam& param = *lines[k].Get();
        const calvex::Array<float>* line = param.values.Get();
        const int32_t count = line == nullptr ? 0 : line->GetLength();
        if (count == 0)
            continue;
        const float* values = line->Elements();
        // A line shorter than the motion holds its last value.
        const float value = values[std::min(frame, count - 1)];
        if (param.type == MotionParam::kVisibility)
        {
            current[index] = PuppetState::ClampParam(value, minimums[index], maximums[index]);
            continue;
        }
        // Added in 64 bits because `frame` may already be the largest int. At the end of the line
        // both values are the same, so the step is 0.
        const float nextValue =
            values[std::min(static_cast<int64_t>(frame) + 1, static_cast<int64_t>(count) - 1)];
        const float step = nextValue - value;
        // With a limit of 24, a step from 0 to 30 stays at 0 until the next frame, while one from
        // 0 to 20 passes through 10 halfway.
        const float v = std::fabs(step) > jumps[k] ? value : value + fraction * step;
        float w = fadeWeight;
        // A line with either fade set replaces the passed weight by its own product; the side it
        // leaves negative comes from the motion's fade.
        if (param.fadeInMillis >= 0 || param.fadeOutMillis >= 0)
        {
            const float in = FadeWeight(param.fadeInMillis, motionFadeIn, now - e.fadeInStartMillis);
            // Until an end is set there is no remaining time to measure, so an own fade-out counts
            // as full weight.
            const float out = e.endMillis == MotionQueueEntry::kUnset && param.fadeOutMillis >= 0
                                  ? 1.0f
                                  : FadeWeight(param.fadeOutMillis, motionFadeOut, e.endMillis - now);
            w = out * in * weight;
        }
        // Moves from the value already in the state, so what was written before shows through: 10
        // towards 20 at weight 0.25 gives 12.5.
        const float was = current[index];
        current[index] = PuppetState::ClampParam(was + (v - was) * w, minimums[index], maximums[index]);
    }
    // Tested after the lines are written, so the closing values are applied even on the finishing
    // update. A loop restarts from `now`, dropping any time past the end, and its fade-in begins
    // anew.
    if (frame >= frameCount)
    {
        if (loop)
        {
            e.startMillis = now;
            e.fadeInStartMillis = now;
        }
        else
            e.finished = true;
    }
    lastWeight = weight;
}
} // namespace Puppet
