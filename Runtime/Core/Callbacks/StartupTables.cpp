#include "Runtime/Core/Callbacks/StartupTables.h"

#include <cstdio>
#include <cstdlib>

namespace
{
StartupTables s_Tables;

void Run(StartupList list, const char* name)
{
    if (list == nullptr)
    {
        // The engine is not up yet, so neither is its log.
        fprintf(stderr,
                "The engine was started without its %s: the program must call InstallEngineStartupTables() "
                "(Runtime/Startup/EngineStartupTables.h) before it starts the engine.\n",
                name);
        abort();
    }
    list();
}
} // namespace

void SetStartupTables(const StartupTables& tables)
{
    s_Tables = tables;
}

void RunClassRegistrationList()
{
    Run(s_Tables.registerClasses, "class list");
}

void RunModuleRegistrationList()
{
    Run(s_Tables.registerModules, "module list");
}

void RunInternalCallRegistrationList()
{
    Run(s_Tables.registerInternalCalls, "internal-call list");
}
