#pragma once

#include "Platform/Calvex/Calvex.h"

#include <cstdint>

// One motion playing on a queue. Its times are model-clock milliseconds,
// kUnset until its first update (start, fade-in start) or until a fade-out
// or the motion's duration sets the end. Its number comes from a
// process-wide counter that starts at 0. Main thread only.
namespace Puppet
{
class PuppetMotion;

class MotionQueueEntry : public calvex::MObject
{
    CALVEX_CLASS(MotionQueueEntry, calvex::MObject);

public:
    static constexpr int64_t kUnset = -1;

    calvex::Ref<PuppetMotion> motion;
    bool available;
    bool finished;
    int64_t startMillis;
    int64_t fadeInStartMillis;
    int64_t endMillis;
    int32_t serial;

    void Ctor(const calvex::Ref<PuppetMotion>& played);

    // End = now + millis, unless an earlier end is already set.
    void StartFadeout(int64_t millis);
    bool IsFinished() const { return finished; }
    void SetFinished(bool value) { finished = value; }
    bool IsAvailable() const { return available; }
    int32_t GetSerial() const { return serial; }
    int64_t GetStartMillis() const { return startMillis; }
    void SetStartMillis(int64_t value) { startMillis = value; }
    int64_t GetFadeInStartMillis() const { return fadeInStartMillis; }
    void SetFadeInStartMillis(int64_t value) { fadeInStartMillis = value; }
    int64_t GetEndMillis() const { return endMillis; }
    void SetEndMillis(int64_t value) { endMillis = value; }

private:
    static int32_t s_NextSerial;
};
} // namespace Puppet
