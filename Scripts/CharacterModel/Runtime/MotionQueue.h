#pragma once

#include "Platform/Calvex/Calvex.h"
#include "Platform/Calvex/List.h"
#include "Scripts/CharacterModel/Runtime/MotionQueueEntry.h"

#include <cstdint>

// The motions playing on a model for one purpose (main motions,
// expressions), in start order: each update applies them all, the newest
// last, so it wins as the older ones fade out. Starting a motion fades out
// every entry already there with its own motion's fade-out time. An entry
// whose application raises is logged once and finished, so the queue
// always empties. With the debug flag set, starts, fade-outs and removals
// are logged. Main thread only.
namespace Puppet
{
class PuppetModel;
class PuppetMotion;

class MotionQueue : public calvex::MObject
{
    CALVEX_CLASS(MotionQueue, calvex::MObject);

public:
    using Entries = calvex::List<calvex::Ref<MotionQueueEntry>>;

    calvex::Ref<Entries> entries;
    bool debug;

    void Ctor();

    // The new entry's number; −1 for a null motion, which still fades out
    // the others. The auto-delete flag changes nothing: finished entries are
    // always removed.
    int32_t StartMotion(const calvex::Ref<PuppetMotion>& motion, bool autoDelete);
    // Applies every entry and removes the finished ones; true when at least
    // one entry was applied (or raised).
    virtual bool UpdateParam(const calvex::Ref<PuppetModel>& model);
    // True when no entry is still running; entries without a motion are
    // removed on the way.
    bool IsFinished();
    void StopAllMotions();
    void SetMotionDebugMode(bool value) { debug = value; }
    int32_t GetEntryCount() const { return entries->Count(); }
};
} // namespace Puppet
