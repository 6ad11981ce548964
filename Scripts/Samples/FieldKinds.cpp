/*
 * Renders the fields of a component as text and logs a checksum of it, so one line stands for all
 * the values. The data flows from Start through ValuesText, which passes each field to a formatter
 * for its kind, and on to Checksum. Null references become the same text as empty or default
 * values along the way. Reflect registers the fields under the names used in the text.
 */
#include "Scripts/Samples/FieldKinds.h"

#include "Scripts/Samples/FieldText.h"
#include "Scripts/Samples/SampleLog.h"

using calvex::FA::Public;

namespace
{
std::string Text(const calvex::Ref<calvex::String>& text)
{
    return text.IsNull() ? std::string() : text->ToUtf8();
}

// A null waypoint renders like one with index 0 and no label, so the two cannot be told apart in
// the checksum.
std::string WaypointText(const calvex::Ref<Waypoint>& waypoint)
{
    if (waypoint.IsNull())
        return FieldText::Record({FieldText::Signed(0), ""});
    return FieldText::Record({FieldText::Signed(waypoint->index), Text(waypoint->label)});
}

// Works for both lists and arrays, as it needs only At; the caller gives the count because the two
// name it differently. The scores 3 and 5 give "[3,5]".
template <class T, class Render> std::string Elements(T* sequence, int64_t count, Render render)
{
    std::string text = "[";
    for (int64_t i = 0; i < count; ++i)
    {
        if (i != 0)
            text += ',';
        text += render(sequence->At(i));
    }
    return text + "]";
}
} // namespace

// The order of the lines is part of the result: moving, renaming or dropping one changes the text
// that is checksummed.
std::string FieldKinds::ValuesText()
{
    std::string text;
    FieldText::AppendLine(text, "flag", FieldText::Bool(flag));
    // Rendered as its numeric code, not as a character.
    FieldText::AppendLine(text, "letter", FieldText::Unsigned(letter));
    FieldText::AppendLine(text, "tiny", FieldText::Signed(tiny));
    FieldText::AppendLine(text, "octet", FieldText::Unsigned(octet));
    FieldText::AppendLine(text, "shortValue", FieldText::Signed(shortValue));
    FieldText::AppendLine(text, "wideValue", FieldText::Unsigned(wideValue));
    FieldText::AppendLine(text, "count", FieldText::Signed(count));
    FieldText::AppendLine(text, "mask", FieldText::Unsigned(mask));
    FieldText::AppendLine(text, "big", FieldText::Signed(big));
    FieldText::AppendLine(text, "huge", FieldText::Unsigned(huge));
    FieldText::AppendLine(text, "ratio", FieldText::Single(ratio));
    FieldText::AppendLine(text, "precise", FieldText::Double(precise));
    FieldText::AppendLine(text, "title", Text(title));
    FieldText::AppendLine(text, "weather", FieldText::Signed(static_cast<int32_t>(weather)));
    FieldText::AppendLine(text, "waypoint", WaypointText(waypoint));
    // A null list passes a count of 0, so its null pointer is never read and the text is "[]".
    FieldText::AppendLine(text, "scores",
                          Elements(scores.Get(), scores.IsNull() ? 0 : scores->Count(),
                                   [](int32_t score) { return FieldText::Signed(score); }));
    FieldText::AppendLine(text, "names",
                          Elements(names.Get(), names.IsNull() ? 0 : names->Length(),
                                   [](const calvex::Ref<calvex::String>& name) { return Text(name); }));
    FieldText::AppendLine(text, "route",
                          Elements(route.Get(), route.IsNull() ? 0 : route->Count(),
                                   [](const calvex::Ref<Waypoint>& point) { return WaypointText(point); }));
    // The target contributes only its name; without one the value is empty.
    FieldText::AppendLine(text, "target", target ? Text(target->get_name()) : std::string());
    return text;
}

void FieldKinds::Start()
{
    SampleLog::Log("field checksum: " + FieldText::Checksum(ValuesText()));
}

void Waypoint::Reflect(calvex::ClassBuilder<Waypoint>& r)
{
    // Waypoint appears in FieldKinds as a field and as list elements; the flag marks the type
    // itself as serializable.
    r.Flags(calvex::TA::Serializable);
    r.Field("index", &Waypoint::index, Public);
    r.Field("label", &Waypoint::label, Public);
}

void FieldKinds::Reflect(calvex::ClassBuilder<FieldKinds>& r)
{
    r.Field("flag", &FieldKinds::flag, Public);
    r.Field("letter", &FieldKinds::letter, Public);
    r.Field("tiny", &FieldKinds::tiny, Public);
    r.Field("octet", &FieldKinds::octet, Public);
    r.Field("shortValue", &FieldKinds::shortValue, Public);
    r.Field("wideValue", &FieldKinds::wideValue, Public);
    r.Field("count", &FieldKinds::count, Public);
    r.Field("mask", &FieldKinds::mask, Public);
    r.Field("big", &FieldKinds::big, Public);
    r.Field("huge", &FieldKinds::huge, Public);
    r.Field("ratio", &FieldKinds::ratio, Public);
    r.Field("precise", &FieldKinds::precise, Public);
    r.Field("title", &FieldKinds::title, Public);
    r.Field("weather", &FieldKinds::weather, Public);
    r.Field("waypoint", &FieldKinds::waypoint, Public);
    r.Field("scores", &FieldKinds::scores, Public);
    r.Field("names", &FieldKinds::names, Public);
    r.Field("route", &FieldKinds::route, Public);
    r.Field("target", &FieldKinds::target, Public);
    r.Method("Start", &FieldKinds::Start);
}
