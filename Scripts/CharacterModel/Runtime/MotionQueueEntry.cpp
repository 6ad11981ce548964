/*
 * Holds the timing state of one playing motion and numbers it. The constructor leaves the three
 * times unset and draws a serial from a counter shared by all queues; afterwards the times are
 * changed through the setters, the public fields or StartFadeout, which can only bring a set end
 * forward.
 */
#include "Scripts/CharacterModel/Runtime/MotionQueueEntry.h"

#include "Scripts/CharacterModel/Runtime/ModelClock.h"
#include "Scripts/CharacterModel/Runtime/PuppetMotion.h"

#include <limits>

namespace Puppet
{
int32_t MotionQueueEntry::s_NextSerial = 0;

void MotionQueueEntry::Reflect(calvex::ClassBuilder<MotionQueueEntry>& r)
{
    using calvex::FA::Public;
    r.StaticField("nextSerial", &MotionQueueEntry::s_NextSerial, calvex::FA::Private);
    r.Field("motion", &MotionQueueEntry::motion, Public);
    r.Field("available", &MotionQueueEntry::available, Public);
    r.Field("finished", &MotionQueueEntry::finished, Public);
    r.Field("startMillis", &MotionQueueEntry::startMillis, Public);
    r.Field("fadeInStartMillis", &MotionQueueEntry::fadeInStartMillis, Public);
    r.Field("endMillis", &MotionQueueEntry::endMillis, Public);
    r.Field("serial", &MotionQueueEntry::serial, Public);
    r.Method(".ctor", &MotionQueueEntry::Ctor);
    r.Method("StartFadeout", &MotionQueueEntry::StartFadeout);
    r.Method("IsFinished", &MotionQueueEntry::IsFinished);
    r.Method("SetFinished", &MotionQueueEntry::SetFinished);
    r.Method("IsAvailable", &MotionQueueEntry::IsAvailable);
    r.Method("GetSerial", &MotionQueueEntry::GetSerial);
    r.Method("GetStartMillis", &MotionQueueEntry::GetStartMillis);
    r.Method("SetStartMillis", &MotionQueueEntry::SetStartMillis);
    r.Method("GetFadeInStartMillis", &MotionQueueEntry::GetFadeInStartMillis);
    r.Method("SetFadeInStartMillis", &MotionQueueEntry::SetFadeInStartMillis);
    r.Method("GetEndMillis", &MotionQueueEntry::GetEndMillis);
    r.Method("SetEndMillis", &MotionQueueEntry::SetEndMillis);
}

void MotionQueueEntry::Ctor(const calvex::Ref<PuppetMotion>& played)
{
    motion = played;
    available = true;
    finished = false;
    // Model time 0 could be a real start, so "not yet set" needs a negative value; StartFadeout
    // tests endMillis for it with < 0.
    startMillis = kUnset;
    fadeInStartMillis = kUnset;
    endMillis = kUnset;
    serial = s_NextSerial;
    // Wraps to 0 rather than through the negatives, so no entry is numbered -1.
    s_NextSerial = s_NextSerial == std::numeric_limits<int32_t>::max() ? 0 : s_NextSerial + 1;
}

void MotionQueueEntry::StartFadeout(int64_t millis)
{
    // With the clock at 1000 and an end of 1500, a fade-out of 300 moves the end to 1300, while
    // one of 800 would give 1800 and leaves 1500. Repeated calls therefore don't prolong a motion
    // that is already fading out.
    const int64_t end = ModelClock::GetTimeMillis() + millis;
    if (endMillis < 0 || end < endMillis)
        endMillis = end;
}
} // namespace Puppet
