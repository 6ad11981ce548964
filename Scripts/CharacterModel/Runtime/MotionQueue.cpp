/*
 * Plays overlapping motions by keeping one entry for each in a list. StartMotion sets an end time
 * on the entries already there and appends the new one; UpdateParam then lets each entry's motion
 * write to the model in list order and drops the entries marked finished. Removal happens while
 * walking the list, so the loops step forward only past an entry that stays.
 */
#include "Scripts/CharacterModel/Runtime/MotionQueue.h"

#include "Scripts/CharacterModel/CharacterTexts.h"
#include "Scripts/CharacterModel/Runtime/PuppetLog.h"
#include "Scripts/CharacterModel/Runtime/PuppetModel.h"
#include "Scripts/CharacterModel/Runtime/PuppetMotion.h"

namespace Puppet
{
namespace
{
calvex::Ref<calvex::MObject> Boxed(int32_t value)
{
    return calvex::Boxed<int32_t>::New(value);
}
} // namespace

void MotionQueue::Reflect(calvex::ClassBuilder<MotionQueue>& r)
{
    using calvex::FA::Public;
    r.Field("entries", &MotionQueue::entries, Public);
    r.Field("debug", &MotionQueue::debug, Public);
    r.Method(".ctor", &MotionQueue::Ctor);
    r.Method("StartMotion", &MotionQueue::StartMotion);
    r.Method<&MotionQueue::UpdateParam>("UpdateParam");
    r.Method("IsFinished", &MotionQueue::IsFinished);
    r.Method("StopAllMotions", &MotionQueue::StopAllMotions);
    r.Method("SetMotionDebugMode", &MotionQueue::SetMotionDebugMode);
    r.Method("GetEntryCount", &MotionQueue::GetEntryCount);
}

void MotionQueue::Ctor()
{
    entries = Entries::New();
    debug = false;
}

int32_t MotionQueue::StartMotion(const calvex::Ref<PuppetMotion>& motion, bool)
{
    for (int32_t i = 0; i < entries->Count(); ++i)
    {
        MotionQueueEntry& entry = *entries->At(i);
        if (entry.motion.IsNull())
            continue;
        entry.StartFadeout(entry.motion->GetFadeOut());
        if (debug)
            PuppetLog::Log(kMotionFadingTemplate, {Boxed(entries->Count()), Boxed(entry.serial)});
    }
    // Tested after the loop, so a null motion serves to fade out whatever is playing. The -1 can't
    // be mistaken for an entry, as serials are never negative.
    if (motion.IsNull())
        return -1;
    const calvex::Ref<MotionQueueEntry> entry = calvex::New<MotionQueueEntry>(motion);
    entries->Add(entry);
    if (debug)
        PuppetLog::Log(kMotionStartedTemplate, {Boxed(entries->Count()), Boxed(entry->serial)});
    return entry->serial;
}

bool MotionQueue::UpdateParam(const calvex::Ref<PuppetModel>& model)
{
    bool updated = false;
    int32_t i = 0;
    while (i < entries->Count())
    {
        // A counted reference of its own, not a reference into the list: the entry is still needed
        // for the log after RemoveAt has taken it out.
        const calvex::Ref<MotionQueueEntry> entry = entries->At(i);
        if (entry->motion.IsNull())
        {
            // The next entry moves into position i, so i must not advance or that entry would miss
            // this update.
            entries->RemoveAt(i);
            continue;
        }
        try
        {
            entry->motion->UpdateParam(model, entry);
        }
        catch (const calvex::ManagedThrow& thrown)
        {
            // Left running, the entry would raise every frame and keep the queue from emptying.
            PuppetLog::Log(kMotionFailedTemplate, {thrown.exception->_message});
            entry->finished = true;
        }
        // Also reached after a raise, so a queue whose only entry failed still reports an update.
        updated = true;
        if (!entry->finished)
        {
            ++i;
            continue;
        }
        entries->RemoveAt(i);
        if (debug)
            PuppetLog::Log(kMotionRemovedTemplate, {Boxed(entries->Count()), Boxed(entry->serial)});
    }
    return updated;
}

bool MotionQueue::IsFinished()
{
    int32_t i = 0;
    while (i < entries->Count())
    {
        const MotionQueueEntry& entry = *entries->At(i);
        if (entry.motion.IsNull())
        {
            entries->RemoveAt(i);
            continue;
        }
        // The walk ends at the first running entry, so entries without a motion behind it stay for
        // a later call. Finished ones are passed over here and left for UpdateParam to remove.
        if (!entry.finished)
            return false;
        ++i;
    }
    return true;
}

void MotionQueue::StopAllMotions()
{
    entries->Clear();
}
} // namespace Puppet
