/*
 * Puts a priority check in front of a motion queue. A caller reserves a priority, prepares the
 * motion, then starts it at the same priority, which frees the reservation. UpdateParam lets go of
 * the current priority once the queue has run out.
 */
#include "Scripts/CharacterModel/Framework/PriorityMotionQueue.h"

namespace Puppet
{
void PriorityMotionQueue::Reflect(calvex::ClassBuilder<PriorityMotionQueue>& r)
{
    using calvex::FA::Public;
    r.Field("currentPriority", &PriorityMotionQueue::currentPriority, Public);
    r.Field("reservePriority", &PriorityMotionQueue::reservePriority, Public);
    r.Method(".ctor", &PriorityMotionQueue::Ctor);
    r.Method("GetCurrentPriority", &PriorityMotionQueue::GetCurrentPriority);
    r.Method("GetReservePriority", &PriorityMotionQueue::GetReservePriority);
    r.Method("ReserveMotion", &PriorityMotionQueue::ReserveMotion);
    r.Method("SetReservePriority", &PriorityMotionQueue::SetReservePriority);
    r.Method("StartMotionPrio", &PriorityMotionQueue::StartMotionPrio);
}

void PriorityMotionQueue::Ctor()
{
    MotionQueue::Ctor();
    currentPriority = 0;
    reservePriority = 0;
}

bool PriorityMotionQueue::ReserveMotion(int32_t priority)
{
    // Equal priority is refused as well: with 2 running and nothing reserved, 2 fails and 3
    // succeeds.
    if (reservePriority >= priority || currentPriority >= priority)
        return false;
    reservePriority = priority;
    return true;
}

int32_t PriorityMotionQueue::StartMotionPrio(const calvex::Ref<PuppetMotion>& motion, int32_t priority)
{
    // Starting at 3 while 2 is reserved leaves the 2 in place.
    if (priority == reservePriority)
        reservePriority = 0;
    currentPriority = priority;
    return StartMotion(motion, false);
}

bool PriorityMotionQueue::UpdateParam(const calvex::Ref<PuppetModel>& model)
{
    const bool updated = MotionQueue::UpdateParam(model);
    // Tested after the base update, which may have just ended the last motion.
    if (IsFinished())
        currentPriority = 0;
    return updated;
}
} // namespace Puppet
