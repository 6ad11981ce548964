#include "Runtime/Core/Callbacks/ModuleLifecycle.h"
#include "Runtime/Core/Callbacks/StartupTables.h"
#include "Runtime/Mono/ScriptingRuntimeStartup.h"
#include "Runtime/Player/ObjectRegistryStartup.h"

#include <gtest/gtest.h>

namespace
{
void StartObjectModel()
{
    SetUpObjectClasses();
}
void StartModules()
{
    // Modules register once per process; the death test's process may inherit that they did.
    GetModuleLifecycleCallbacks().registered = false;
    EnsureModulesRegistered();
}
void StartScripting()
{
    InitializeScriptingRuntime(String(), String(), 0, nullptr);
}

// A program that starts the engine without installing the lists stops at the
// first layer that runs one, naming the list and the call it forgot, instead
// of running an engine without classes, modules or internal calls.
TEST(EngineStartupTablesDeathTest, StartingWithoutTheListsStopsNamingTheMissingOne)
{
    const struct
    {
        void (*start)();
        const char* message;
    } cases[] = {
        {&StartObjectModel, "without its class list: the program must call InstallEngineStartupTables\\(\\)"},
        {&StartModules, "without its module list: the program must call InstallEngineStartupTables\\(\\)"},
        {&StartScripting,
         "without its internal-call list: the program must call InstallEngineStartupTables\\(\\)"},
    };
    for (const auto& c : cases)
        EXPECT_DEATH(
            {
                SetStartupTables(StartupTables{});
                c.start();
            },
            c.message);
}
} // namespace
