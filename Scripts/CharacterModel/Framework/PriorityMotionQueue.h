#pragma once

#include "Scripts/CharacterModel/Runtime/MotionQueue.h"

#include <cstdint>

// A motion queue with priorities (0 none, 1 idle, 2 normal, 3 forced): the
// priority of the motion running (current) and of one being prepared
// (reserved). A reservation succeeds only above both; starting the reserved
// priority clears the reservation, and the first update that finds the
// queue empty sets current back to 0. A forced start sets the reservation
// without a test.
namespace Puppet
{
class PriorityMotionQueue : public MotionQueue
{
    CALVEX_CLASS(PriorityMotionQueue, MotionQueue);

public:
    int32_t currentPriority;
    int32_t reservePriority;

    void Ctor();

    int32_t GetCurrentPriority() const { return currentPriority; }
    int32_t GetReservePriority() const { return reservePriority; }
    // False when the reserved or the current priority is at least priority.
    bool ReserveMotion(int32_t priority);
    void SetReservePriority(int32_t priority) { reservePriority = priority; }
    // The entry's number, as MotionQueue::StartMotion gives it.
    int32_t StartMotionPrio(const calvex::Ref<PuppetMotion>& motion, int32_t priority);
    bool UpdateParam(const calvex::Ref<PuppetModel>& model) override;
};
} // namespace Puppet
