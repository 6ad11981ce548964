/*
 * Keeps a process-wide map from class names to factories behind one mutex.
 */
#include "Classes/ShellClassRegistry.h"

#include <map>
#include <mutex>

namespace
{
std::mutex s_Mutex;

// Built on first use, so a registration made during another source's static initialisation finds
// the map ready.
std::map<std::string, ShellObjectFactory>& Factories()
{
    static std::map<std::string, ShellObjectFactory> s_Factories;
    return s_Factories;
}
} // namespace

void RegisterShellClass(const std::string& name, ShellObjectFactory factory)
{
    const std::lock_guard<std::mutex> lock(s_Mutex);
    Factories()[name] = factory;
}

void RegisterDefaultShellClass(const std::string& name, ShellObjectFactory factory)
{
    const std::lock_guard<std::mutex> lock(s_Mutex);
    Factories().emplace(name, factory);
}

std::unique_ptr<ShellObject> CreateShellObject(const std::string& name)
{
    ShellObjectFactory factory = nullptr;
    {
        const std::lock_guard<std::mutex> lock(s_Mutex);
        const auto found = Factories().find(name);
        if (found != Factories().end())
            factory = found->second;
    }
    // The factory runs after the lock is released, so it may itself register or create shell
    // objects without deadlocking.
    return factory != nullptr ? factory() : nullptr;
}
