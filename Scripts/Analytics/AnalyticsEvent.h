#pragma once

#include "Platform/Calvex/Calvex.h"
#include "Platform/Calvex/Decimal.h"
#include "Scripts/EngineAPI/JsonText.h"

#include <cstdint>

namespace OrvelEngine::Analytics
{
// One reported happening: its type name and time (milliseconds since 1970
// UTC) first, then the fields of its kind, written as one JSON object; flag
// bit 0 closes the cloud service's block after it, bit 1 writes the block to
// disk at once. The kinds are made by the static makers below; a field given
// as null or 0 where the kind makes it optional is left out.
class AnalyticsEvent : public calvex::MObject
{
    CALVEX_CLASS(AnalyticsEvent, calvex::MObject);

public:
    using Fields = JsonText::Object;

    void Ctor(const char* typeName, int32_t flags);
    void Add(const char* key, calvex::Ref<calvex::MObject> value);
    std::string ToJson() const;
    bool IsHighPriority() const { return (m_Flags & 1) != 0; }
    bool IsCachedImmediately() const { return (m_Flags & 2) != 0; }

    static calvex::Ref<AnalyticsEvent> RunningTime(int64_t seconds, int64_t secondCounter,
                                                   int64_t firstCounter);
    static calvex::Ref<AnalyticsEvent> SessionBegin();
    static calvex::Ref<AnalyticsEvent> Named(calvex::Ref<calvex::String> name,
                                             calvex::Ref<Fields> parameters);
    static calvex::Ref<AnalyticsEvent> DeviceProfile();
    static calvex::Ref<AnalyticsEvent> Amount(calvex::Ref<calvex::String> item, calvex::Decimal amount,
                                              calvex::Ref<calvex::String> unit,
                                              calvex::Ref<calvex::String> firstExtra,
                                              calvex::Ref<calvex::String> secondExtra, int64_t sequence);
    // Exactly one user value: a text or choice text under its key, or a number.
    static calvex::Ref<AnalyticsEvent> UserAttribute(const char* key, calvex::Ref<calvex::MObject> value);

    calvex::Ref<Fields> m_Fields;
    int32_t m_Flags;
};
} // namespace OrvelEngine::Analytics
