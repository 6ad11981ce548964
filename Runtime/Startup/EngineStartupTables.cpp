#include "Runtime/Startup/EngineStartupTables.h"

#include "Runtime/Core/Callbacks/StartupTables.h"
#include "Runtime/Scripting/Bindings/IncludedInternalCalls.h"
#include "Runtime/Startup/IncludedClasses.h"
#include "Runtime/Startup/LinkedModules.h"

void InstallEngineStartupTables()
{
    SetStartupTables(
        StartupTables{&RegisterIncludedClasses, &RegisterLinkedModules, &RegisterIncludedInternalCalls});
}
