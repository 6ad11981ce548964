#pragma once

#include "Runtime/Scripting/Bindings/BindingRegistration.h"

#include <span>
#include <string>
#include <vector>

// The engine API's internal-call table: one row per internal call the API
// declares, under its managed-form name, with the issue that owes its body
// and its state. Callers may rely on each registered form (the name without
// its parameter list) naming one row or one addition, never both.
enum class InternalCallState
{
    Bound,   // a registration group registers the body
    Zero,    // a generated body returns the zero of the result type
    Pending, // not registered: its slot raises MissingMethodException naming it
};

enum class InternalCallOwner
{
    Objects,
    ScriptLogging,
    ValueTypes,
    DrawingAPI,
    Application,
    CamerasAndInput,
    TextLayout,
    Canvas,
    ImmediateModeGUI,
    GUILayout,
    EventsSocialJava,
    Physics,
    Physics2D,
    Audio,
    LegacyAnimation,
    Director,
    WebRequests,
    Networking,
    CloudService,
    AnalyticsClient,
};

struct InternalCallRow
{
    const char* managedForm;
    int section; // the API chapter that lists the call
    InternalCallOwner owner;
    InternalCallState state;
};

std::span<const InternalCallRow> InternalCallTable();

// Registered calls no chapter lists, under their registered form.
std::span<const char* const> InternalCallAdditions();

const char* InternalCallOwnerName(InternalCallOwner owner);

// The table's problems with the given registrations (registered form to the
// number of times it was registered), one text per problem naming the call:
// a bound or zero row registered never or twice, a registered pending row, a
// registered name in neither list.
std::vector<std::string> CheckInternalCallRegistrations(const RegistrationCounts& registrations);

// In debug builds, logs each problem of the start-up list's registrations.
void CheckInternalCallTableAtStartup();
