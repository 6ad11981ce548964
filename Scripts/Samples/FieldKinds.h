#pragma once

#include "Scripts/EngineAPI/EngineAPI.h"

#include <cstdint>
#include <string>

// A script with a field of every kind a scene can set. In Start it logs the
// checksum of its values' text ("field checksum: 1a2b3c4d"), which a run
// compares with the checksum of the values its manifest gives.
enum class Weather : int32_t
{
    Clear = 0,
    Rain = 2,
    Storm = 5,
};

// A serializable record held by value in a field and in a list.
class Waypoint : public calvex::MObject
{
    CALVEX_CLASS(Waypoint, calvex::MObject);

public:
    int32_t index;
    calvex::Ref<calvex::String> label;
};

class FieldKinds : public OrvelEngine::MonoBehaviour
{
    CALVEX_CLASS(FieldKinds, OrvelEngine::MonoBehaviour);

public:
    bool flag;
    char16_t letter;
    int8_t tiny;
    uint8_t octet;
    int16_t shortValue;
    uint16_t wideValue;
    int32_t count;
    uint32_t mask;
    int64_t big;
    uint64_t huge;
    float ratio;
    double precise;
    calvex::Ref<calvex::String> title;
    Weather weather;
    calvex::Ref<Waypoint> waypoint;
    calvex::Ref<calvex::List<int32_t>> scores;
    calvex::Ref<calvex::Array<calvex::Ref<calvex::String>>> names;
    calvex::Ref<calvex::List<calvex::Ref<Waypoint>>> route;
    calvex::Ref<OrvelEngine::GameObject> target;

    void Start();
    // The "name=value" lines the checksum is taken over.
    std::string ValuesText();
};

// How the sample's checker reads each field from a manifest, in field order.
enum class FieldKind : uint8_t
{
    kBool,
    kChar,
    kSigned,
    kUnsigned,
    kSingle,
    kDouble,
    kString,
    kRecord,
    kSignedList,
    kStringArray,
    kRecordList,
    kObjectReference,
};

struct FieldKindsEntry
{
    const char* name;
    FieldKind kind;
};

inline constexpr FieldKindsEntry kFieldKindsLayout[] = {
    {"flag", FieldKind::kBool},
    {"letter", FieldKind::kChar},
    {"tiny", FieldKind::kSigned},
    {"octet", FieldKind::kUnsigned},
    {"shortValue", FieldKind::kSigned},
    {"wideValue", FieldKind::kUnsigned},
    {"count", FieldKind::kSigned},
    {"mask", FieldKind::kUnsigned},
    {"big", FieldKind::kSigned},
    {"huge", FieldKind::kUnsigned},
    {"ratio", FieldKind::kSingle},
    {"precise", FieldKind::kDouble},
    {"title", FieldKind::kString},
    {"weather", FieldKind::kSigned},
    {"waypoint", FieldKind::kRecord},
    {"scores", FieldKind::kSignedList},
    {"names", FieldKind::kStringArray},
    {"route", FieldKind::kRecordList},
    {"target", FieldKind::kObjectReference},
};
