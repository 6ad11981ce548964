/*
 * Builds the JSON payloads that the session queues. The static makers create an event through
 * Ctor, which puts in the type and the time, and then add the fields of its kind; ToJson turns the
 * collected fields into text when the session queues the event. The flags chosen by the maker do
 * not appear in that text: the session hands them over beside it.
 */
#include "Scripts/Analytics/AnalyticsEvent.h"

#include "Platform/Calvex/Boxed.h"
#include "Scripts/Analytics/AnalyticsClock.h"
#include "Scripts/Analytics/AnalyticsTexts.h"
#include "Scripts/Analytics/ValueTexts.h"

using calvex::MObject;
using calvex::Ref;
using calvex::String;

namespace OrvelEngine::Analytics
{
void AnalyticsEvent::Reflect(calvex::ClassBuilder<AnalyticsEvent>& r)
{
    r.Field("m_Fields", &AnalyticsEvent::m_Fields, calvex::FA::Private);
    r.Field("m_Flags", &AnalyticsEvent::m_Flags, calvex::FA::Private);
}

void AnalyticsEvent::Ctor(const char* typeName, int32_t flags)
{
    m_Flags = flags;
    m_Fields = Fields::New();
    Add(Texts::kKeyType, BoxText(typeName));
    // The time is taken when the event is made, not when it is queued or sent.
    Add(Texts::kKeyTime, BoxLong(NowMilliseconds()));
}

void AnalyticsEvent::Add(const char* key, Ref<MObject> value)
{
    m_Fields->Set(Text(key), value);
}

std::string AnalyticsEvent::ToJson() const
{
    return JsonText::Write(m_Fields.Get());
}

Ref<AnalyticsEvent> AnalyticsEvent::RunningTime(int64_t seconds, int64_t secondCounter, int64_t firstCounter)
{
    Ref<AnalyticsEvent> event = calvex::New<AnalyticsEvent>(Texts::kTypeRunningTime, 0);
    if (firstCounter > 0)
        event->Add(Texts::kKeyFirstCounter, BoxLong(firstCounter));
    if (secondCounter > 0)
        event->Add(Texts::kKeySecondCounter, BoxLong(secondCounter));
    // The seconds are written even when they are 0, unlike the two counters above.
    event->Add(Texts::kKeyRunningSeconds, BoxLong(seconds));
    return event;
}

Ref<AnalyticsEvent> AnalyticsEvent::SessionBegin()
{
    // Flag 1 sets only bit 0: the block is closed after this event, with no request for an
    // immediate write.
    return calvex::New<AnalyticsEvent>(Texts::kTypeSessionBegin, 1);
}

Ref<AnalyticsEvent> AnalyticsEvent::Named(Ref<String> name, Ref<Fields> parameters)
{
    Ref<AnalyticsEvent> event = calvex::New<AnalyticsEvent>(Texts::kTypeNamed, 0);
    event->Add(Texts::kKeyName, Ref<MObject>(name));
    if (!parameters.IsNull())
        event->Add(Texts::kKeyParameters, Ref<MObject>(parameters));
    return event;
}

Ref<AnalyticsEvent> AnalyticsEvent::DeviceProfile()
{
    // Flag 2 sets only bit 1, so the profile is written at once while the block stays open for
    // more events.
    return calvex::New<AnalyticsEvent>(Texts::kTypeDeviceProfile, 2);
}

Ref<AnalyticsEvent> AnalyticsEvent::Amount(Ref<String> item, calvex::Decimal amount, Ref<String> unit,
                                           Ref<String> firstExtra, Ref<String> secondExtra, int64_t sequence)
{
    Ref<AnalyticsEvent> event = calvex::New<AnalyticsEvent>(Texts::kTypeAmount, 1);
    // The nested object is made only when at least one extra is given, so the event never carries
    // an empty one. With only the second extra given, it holds just that key.
    if (!firstExtra.IsNull() || !secondExtra.IsNull())
    {
        Ref<Fields> extras = Fields::New();
        if (!firstExtra.IsNull())
            extras->Set(Text(Texts::kKeyFirstExtra), Ref<MObject>(firstExtra));
        if (!secondExtra.IsNull())
            extras->Set(Text(Texts::kKeySecondExtra), Ref<MObject>(secondExtra));
        event->Add(Texts::kKeyExtras, Ref<MObject>(extras));
    }
    event->Add(Texts::kKeyItem, Ref<MObject>(item));
    // The amount is boxed as a Decimal, with no detour through a binary floating-point number
    // here.
    event->Add(Texts::kKeyAmount, Ref<MObject>(calvex::Boxed<calvex::Decimal>::New(amount)));
    event->Add(Texts::kKeyUnit, Ref<MObject>(unit));
    event->Add(Texts::kKeyAmountSequence, BoxLong(sequence));
    return event;
}

Ref<AnalyticsEvent> AnalyticsEvent::UserAttribute(const char* key, Ref<MObject> value)
{
    Ref<AnalyticsEvent> event = calvex::New<AnalyticsEvent>(Texts::kTypeUserAttributes, 2);
    event->Add(key, value);
    return event;
}
} // namespace OrvelEngine::Analytics
