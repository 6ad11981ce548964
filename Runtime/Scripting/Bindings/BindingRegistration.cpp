#include "Runtime/Scripting/Bindings/BindingRegistration.h"

#include <map>
#include <mutex>

namespace
{
std::mutex s_NamesLock;
std::map<std::string, int>& Names()
{
    static std::map<std::string, int> s_Names;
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
    return names;
}

std::map<std::string, int> RegisteredBindingCounts()
{
    std::lock_guard<std::mutex> lock(s_NamesLock);
    return Names();
}

void ForgetRegisteredBindings()
{
    std::lock_guard<std::mutex> lock(s_NamesLock);
    Names().clear();
}
