/*
 * Adds the cloud web service and network internal calls, then passes the start-up tables the
 * functions that register classes, modules and internal calls, without calling those three itself.
 */
#include "Runtime/Startup/EngineStartupTables.h"

#include "Runtime/CloudWebService/CloudWebServiceRegistration.h"
#include "Runtime/Core/Callbacks/StartupTables.h"
#include "Runtime/Network/NetworkRegistration.h"
#include "Runtime/Scripting/Bindings/IncludedInternalCalls.h"
#include "Runtime/Startup/IncludedClasses.h"
#include "Runtime/Startup/LinkedModules.h"

void InstallEngineStartupTables()
{
    AddCloudWebServiceInternalCalls();
    AddNetworkInternalCalls();
    SetStartupTables(
        StartupTables{&RegisterIncludedClasses, &RegisterLinkedModules, &RegisterIncludedInternalCalls});
}
