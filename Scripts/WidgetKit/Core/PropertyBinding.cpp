/*
 * Copies a value between two member references, with MemberReference::GetValue and SetValue doing
 * the reading, conversion and writing. Start makes one copy whatever the timing; after that
 * Update, LateUpdate and FixedUpdate each call UpdateTarget only when timing names them. The
 * two-way mode alone uses lastValue, the value last seen on both sides, to tell which side has
 * changed.
 */
#include "Scripts/WidgetKit/Core/PropertyBinding.h"

#include "Platform/Calvex/Boxed.h"
#include "Platform/Calvex/Runtime.h"

#include <cstring>

using calvex::MObject;
using calvex::Ref;

namespace WidgetKit
{
namespace
{
// Object.Equals as the values have it: the same bytes of one value type, the
// same text, else the same object.
bool SameValue(const Ref<MObject>& a, const Ref<MObject>& b)
{
    if (a.Get() == b.Get())
        return true;
    if (a.IsNull() || b.IsNull() || a->GetClass() != b->GetClass())
        return false;
    const calvex::ClassInfo* klass = a->GetClass();
    // Two reads of an unchanged number may give two separate boxes, so the contents are compared.
    // Being a byte comparison, it takes 0.0 and -0.0 as different.
    if (klass->valueType)
        return std::memcmp(calvex::Unbox(a.Get()), calvex::Unbox(b.Get()),
                           static_cast<size_t>(calvex::ValueSizeOf(klass))) == 0;
    if (klass == calvex::ClassOf<calvex::String>())
        return calvex::StringEquals(static_cast<calvex::String*>(a.Get()),
                                    static_cast<calvex::String*>(b.Get()));
    return false;
}
} // namespace

void PropertyBinding::Reflect(calvex::ClassBuilder<PropertyBinding>& r)
{
    using calvex::FA::Public;
    r.Field("source", &PropertyBinding::source, Public);
    r.Field("destination", &PropertyBinding::destination, Public);
    r.Field("direction", &PropertyBinding::direction, Public);
    r.Field("timing", &PropertyBinding::timing, Public);
    r.Field("lastValue", &PropertyBinding::lastValue, calvex::FA::Private | calvex::FA::NotSerialized);
    r.Method(".ctor", &PropertyBinding::Ctor);
    r.Method("UpdateTarget", &PropertyBinding::UpdateTarget);
    r.Method<&PropertyBinding::Start>("Start");
    r.Method<&PropertyBinding::Update>("Update");
    r.Method<&PropertyBinding::LateUpdate>("LateUpdate");
    r.Method<&PropertyBinding::FixedUpdate>("FixedUpdate");
    r.Method("OnValidate", &PropertyBinding::OnValidate);
}

void PropertyBinding::Ctor()
{
    direction = Direction::SourceToTarget;
    timing = UpdateTiming::EveryUpdate;
    OrvelEngine::MonoBehaviour::Ctor();
}

void PropertyBinding::UpdateTarget()
{
    if (source.IsNull() || destination.IsNull() || !source->IsValid() || !destination->IsValid())
        return;
    switch (direction)
    {
    case Direction::SourceToTarget:
        destination->SetValue(source->GetValue());
        return;
    case Direction::TargetToSource:
        source->SetValue(destination->GetValue());
        return;
    case Direction::TwoWay:
        break;
    }
    // SameValue calls values of different classes unequal, so with mixed types the two sides would
    // never appear settled.
    if (source->GetMemberType() != destination->GetMemberType())
        return;
    const Ref<MObject> forward = source->GetValue();
    // With lastValue 3, a source of 4 and a destination of 5, the source wins and 4 is written
    // across. While lastValue is null, as on the first run, the source is copied too.
    if (lastValue.IsNull() || !SameValue(lastValue, forward))
    {
        lastValue = forward;
        destination->SetValue(forward);
        return;
    }
    // Reached only when the source is unchanged: with lastValue 3, source 3 and destination 5, the
    // 5 goes back to the source.
    const Ref<MObject> backward = destination->GetValue();
    if (!SameValue(backward, lastValue))
    {
        lastValue = backward;
        source->SetValue(backward);
    }
}

void PropertyBinding::Start()
{
    UpdateTarget();
    if (timing == UpdateTiming::OnceAtStart)
        set_enabled(false);
}

void PropertyBinding::Update()
{
    if (timing == UpdateTiming::EveryUpdate)
        UpdateTarget();
}

void PropertyBinding::LateUpdate()
{
    if (timing == UpdateTiming::EveryLateUpdate)
        UpdateTarget();
}

void PropertyBinding::FixedUpdate()
{
    if (timing == UpdateTiming::EveryFixedUpdate)
        UpdateTarget();
}

// The references' public fields can be written without going through SetComponent or
// SetMemberName, so their cached members are dropped here and looked up again on the next access.
void PropertyBinding::OnValidate()
{
    if (!source.IsNull())
        source->ForgetCache();
    if (!destination.IsNull())
        destination->ForgetCache();
}
} // namespace WidgetKit
