/*
 * Returns milliseconds from one shared stopwatch, or the override while one is set.
 */
#include "Scripts/CharacterModel/Runtime/ModelClock.h"

namespace Puppet
{
calvex::Ref<calvex::Stopwatch> ModelClock::s_Watch;
int64_t ModelClock::s_Override = ModelClock::kNoOverride;

void ModelClock::Reflect(calvex::ClassBuilder<ModelClock>& r)
{
    r.StaticField("watch", &ModelClock::s_Watch, calvex::FA::Private);
    r.StaticField("timeOverride", &ModelClock::s_Override, calvex::FA::Private);
    r.Method("GetTimeMillis", &ModelClock::GetTimeMillis);
    r.Method("SetOverride", &ModelClock::SetOverride);
    r.Method("GetOverride", &ModelClock::GetOverride);
}

int64_t ModelClock::GetTimeMillis()
{
    if (s_Override != kNoOverride)
        return s_Override;
    // The override is tested first, so the watch is not created while one is set. Once started it
    // runs on behind an override, and clearing the override returns to its own elapsed time.
    if (s_Watch.IsNull())
        s_Watch = calvex::Stopwatch::StartNew();
    return s_Watch->get_ElapsedMilliseconds();
}

void ModelClock::SetOverride(int64_t millis)
{
    s_Override = millis;
}
} // namespace Puppet
