#pragma once

#include "Scripts/CharacterModel/Runtime/MotionParam.h"
#include "Scripts/CharacterModel/Runtime/PuppetMotion.h"

#include "Platform/Calvex/List.h"

#include <cstdint>

// A motion read from a motion file (MotionFileParser): one line of frame
// values per parameter at a frame rate (30 unless the file sets one). Its
// duration is the frames' length; a looping motion restarts at its end and
// has no duration. A frame blends between its two neighbouring values
// unless they jump by more than 0.4 of the parameter's range; a visibility
// line is written unweighted, a layout line not at all, a line without
// values applies nothing. Main thread only.
namespace Puppet
{
class KeyframeMotion : public PuppetMotion
{
    CALVEX_CLASS(KeyframeMotion, PuppetMotion);

public:
    using Params = calvex::List<calvex::Ref<MotionParam>>;
    using Bytes = calvex::Array<uint8_t>;

    static constexpr float kDefaultFps = 30.0f;

    calvex::Ref<Params> params;
    float fps;
    int32_t frameCount;
    int32_t durationMillis;
    bool loop;
    float lastWeight;
    int32_t serial;
    // Per line, for cachedState while its initialisation count is
    // cachedInitCount: the parameter index (−1 for lines that are not
    // parameters) and the step between frames above which values jump, 0.4
    // of the parameter's range. Whether any line has its own fades.
    calvex::Ref<calvex::MObject> cachedState;
    int32_t cachedInitCount;
    calvex::Ref<calvex::Array<int32_t>> paramIndices;
    calvex::Ref<calvex::Array<float>> jumpLimits;
    bool ownFades;

    void Ctor();

    // Parses motion-file bytes; a null array raises NullReferenceException.
    static calvex::Ref<KeyframeMotion> Load(const calvex::Ref<Bytes>& bytes);

    // kEndless while looping, else the parsed duration.
    int32_t GetDurationMillis() override;
    void UpdateParamExe(const calvex::Ref<PuppetModel>& model, int64_t now, float fadeWeight,
                        const calvex::Ref<MotionQueueEntry>& entry) override;

    // The own fade of the first line of that name; no such line changes nothing.
    void SetParamFadeIn(const calvex::Ref<calvex::String>& name, int32_t millis);
    void SetParamFadeOut(const calvex::Ref<calvex::String>& name, int32_t millis);
    void SetLoop(bool value) { loop = value; }
    bool IsLoop() const { return loop; }
    float GetFps() const { return fps; }
    int32_t GetFrameCount() const { return frameCount; }
    float GetLastWeight() const { return lastWeight; }
    int32_t GetParamCount() const { return params->Count(); }
    calvex::Ref<MotionParam> GetParam(int32_t index) { return params->At(index); }

private:
    // Refreshes paramIndices when the model's state is another or was rebuilt.
    void CacheIndices(PuppetModel& model);

    static int32_t s_NextSerial;
};
} // namespace Puppet
