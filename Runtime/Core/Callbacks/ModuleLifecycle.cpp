#include "Runtime/Core/Callbacks/ModuleLifecycle.h"

#include "Runtime/Core/Callbacks/InitializeAndCleanup.h"
#include "Runtime/Core/Callbacks/RuntimeStatic.h"
#include "Runtime/Core/Callbacks/StartupTables.h"

ModuleLifecycleCallbacks& GetModuleLifecycleCallbacks()
{
    // Held in a function so that modules may reach it from any static constructor.
    static RuntimeStatic<ModuleLifecycleCallbacks> s_Holder(kMemManager, 16, "", "",
                                                            kRuntimeStaticCreateOnDemand);
    return *s_Holder.Get();
}

void EnsureModulesRegistered()
{
    ModuleLifecycleCallbacks& callbacks = GetModuleLifecycleCallbacks();
    if (callbacks.registered)
        return;
    RunModuleRegistrationList();
    ExecuteInitializations();
    callbacks.firstStep.Invoke();
    callbacks.registered = true;
}

void RunModuleCreation()
{
    EnsureModulesRegistered();
    GetModuleLifecycleCallbacks().create.Invoke();
}

void RunModuleDestruction()
{
    EnsureModulesRegistered();
    GetModuleLifecycleCallbacks().destroy.Invoke();
}
