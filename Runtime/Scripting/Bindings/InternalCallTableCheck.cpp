#include "Runtime/Core/Logging/LogString.h"
#include "Runtime/Scripting/Bindings/BindingRegistration.h"
#include "Runtime/Scripting/Bindings/InternalCallTable.h"

#include <set>

namespace
{
std::string RegisteredForm(const char* managedForm)
{
    const std::string name = managedForm;
    return name.substr(0, name.find('('));
}
} // namespace

const char* InternalCallOwnerName(InternalCallOwner owner)
{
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
        "networking round",
    };
    return kNames[static_cast<int>(owner)];
}

std::vector<std::string> CheckInternalCallRegistrations(const std::map<std::string, int>& registrations)
{
    std::vector<std::string> problems;
    std::set<std::string> listed(InternalCallAdditions().begin(), InternalCallAdditions().end());
    for (const InternalCallRow& row : InternalCallTable())
    {
        const std::string name = RegisteredForm(row.managedForm);
        listed.insert(name);
        const auto found = registrations.find(name);
        const int times = found == registrations.end() ? 0 : found->second;
        if (row.state == InternalCallState::Pending && times > 0)
            problems.push_back("pending internal call is registered: " + name);
        else if (row.state != InternalCallState::Pending && times != 1)
            problems.push_back("internal call registered " + std::to_string(times) + " times: " + name);
    }
    for (const auto& [name, times] : registrations)
        if (listed.count(name) == 0)
            problems.push_back("internal call in no table: " + name);
    return problems;
}

void CheckInternalCallTableAtStartup()
{
#ifndef NDEBUG
    for (const std::string& problem : CheckInternalCallRegistrations(RegisteredBindingCounts()))
        LogString(problem.c_str(), 0, "", 0, kLogModeError, 0, 0, nullptr);
#endif
}
