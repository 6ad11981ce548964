/*
 * Compares the internal calls that were registered with the table of calls the API declares, and
 * words each mismatch as one line of text. An index from registered form to table row is built on
 * first use and shared by later checks. The check first walks the registrations, which finds
 * unknown, pending and repeated names, and walks the table only if some bound row was not seen. At
 * start-up the problems are logged as errors, in debug builds only.
 */
#include "Runtime/Core/Logging/LogString.h"
#include "Runtime/Scripting/Bindings/BindingRegistration.h"
#include "Runtime/Scripting/Bindings/InternalCallTable.h"

#include <string_view>
#include <unordered_map>

namespace
{
std::string_view RegisteredForm(const char* managedForm)
{
    const std::string_view name = managedForm;
    // Cuts at the first parenthesis: "A::F(int)" becomes "A::F". Without one, find returns npos
    // and the whole name is kept.
    return name.substr(0, name.find('('));
}

// Each registered form of the table to its row, additions to null: the check
// runs at every start-up, so the index is built once.
struct TableIndex
{
    // The keys are views into the strings of the table and the additions, so those strings must
    // live as long as this static index.
    std::unordered_map<std::string_view, const InternalCallRow*> rows;
    // Number of rows that must be registered, which counts the Zero rows as well as the Bound
    // ones.
    size_t boundRows = 0;
};

const TableIndex& GetTableIndex()
{
    static const TableIndex s_Index = []
    {
        TableIndex index;
        for (const InternalCallRow& row : InternalCallTable())
        {
            // emplace keeps the first entry for a key, so the index relies on each registered form
            // being unique across rows and additions.
            index.rows.emplace(RegisteredForm(row.managedForm), &row);
            index.boundRows += row.state != InternalCallState::Pending;
        }
        for (const char* addition : InternalCallAdditions())
            index.rows.emplace(addition, nullptr);
        return index;
    }();
    return s_Index;
}

std::string TimesProblem(const std::string& name, int times)
{
    return "internal call registered " + std::to_string(times) + " times: " + name;
}
} // namespace

const char* InternalCallOwnerName(InternalCallOwner owner)
{
    // Indexed by the enum's value, so the order must be that of InternalCallOwner: Objects is 0
    // and reads the first name, AnalyticsClient is 19 and reads the last. A new owner needs its
    // name at the same position.
    static constexpr const char* kNames[] = {
        "objects and components",
        "script logging",
        "value types",
        "drawing API",
        "application",
        "cameras and input",
        "text layout",
        "canvas",
        "immediate-mode GUI",
        "GUI layout",
        "events, social and Java",
        "physics contacts and ray casts",
        "2D physics callbacks",
        "audio clips and sources",
        "legacy states and script API",
        "director playable graphs",
        "web requests",
        "legacy networking",
        "cloud service",
        "analytics client",
    };
    return kNames[static_cast<int>(owner)];
}

std::vector<std::string> CheckInternalCallRegistrations(const RegistrationCounts& registrations)
{
    const TableIndex& index = GetTableIndex();
    std::vector<std::string> problems;
    size_t boundSeen = 0;
    for (const auto& [name, times] : registrations)
    {
        const auto found = index.rows.find(name);
        if (found == index.rows.end())
            problems.push_back("internal call in no table: " + name);
        else if (found->second != nullptr && found->second->state == InternalCallState::Pending)
            problems.push_back("pending internal call is registered: " + name);
        else
        {
            // A row counts once however often it was registered, because the map holds each name
            // once; additions have no row and do not count. With 3 bound rows and 2 seen, the
            // totals differ and the table is searched for the missing one.
            boundSeen += found->second != nullptr;
            if (times != 1)
                problems.push_back(TimesProblem(name, times));
        }
    }
    // Only a bound row registered by no group is left to find.
    if (boundSeen != index.boundRows)
        for (const InternalCallRow& row : InternalCallTable())
        {
            const std::string name(RegisteredForm(row.managedForm));
            if (row.state != InternalCallState::Pending && registrations.count(name) == 0)
                problems.push_back(TimesProblem(name, 0));
        }
    return problems;
}

void CheckInternalCallTableAtStartup()
{
#ifndef NDEBUG
    // With NDEBUG defined the body is empty, so release builds do no checking at start-up.
    for (const std::string& problem : CheckInternalCallRegistrations(RegisteredBindingCounts()))
        LogString(problem.c_str(), 0, "", 0, kLogModeError, 0, 0, nullptr);
#endif
}
