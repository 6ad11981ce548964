#include "Runtime/Scripting/Bindings/BindingRegistration.h"

#include <mutex>
#include <set>

namespace
{
std::mutex s_NamesLock;
std::set<std::string>& Names()
{
    static std::set<std::string> s_Names;
    return s_Names;
}
} // namespace

void NoteRegisteredBinding(const char* name)
{
    std::lock_guard<std::mutex> lock(s_NamesLock);
    Names().insert(name);
}

std::vector<std::string> RegisteredBindingNames()
{
    std::lock_guard<std::mutex> lock(s_NamesLock);
    return std::vector<std::string>(Names().begin(), Names().end());
}
