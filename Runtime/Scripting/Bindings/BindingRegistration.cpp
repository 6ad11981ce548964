/*
 * Keeps a tally of binding names behind one mutex: each registration adds one to its name's count,
 * the queries return copies that outlive the lock, and a reset empties the tally.
 */
#include "Runtime/Scripting/Bindings/BindingRegistration.h"

#include <algorithm>
#include <mutex>

namespace
{
std::mutex s_NamesLock;
RegistrationCounts& Names()
{
    // Built on first call, and reached only with the lock held.
    static RegistrationCounts s_Names;
    return s_Names;
}
} // namespace

void NoteRegisteredBinding(const char* name)
{
    std::lock_guard<std::mutex> lock(s_NamesLock);
    ++Names()[name];
}

std::vector<std::string> RegisteredBindingNames()
{
    std::lock_guard<std::mutex> lock(s_NamesLock);
    std::vector<std::string> names;
    for (const auto& [name, times] : Names())
        names.push_back(name);
    std::sort(names.begin(), names.end());
    return names;
}

RegistrationCounts RegisteredBindingCounts()
{
    std::lock_guard<std::mutex> lock(s_NamesLock);
    return Names();
}

void ForgetRegisteredBindings()
{
    std::lock_guard<std::mutex> lock(s_NamesLock);
    Names().clear();
}
