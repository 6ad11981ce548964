#pragma once

#include "Runtime/Core/Callbacks/CallbackArray.h"

// The lists through which each linked engine module creates and destroys its
// module object. Created on first use (label Manager). Main thread only.
struct ModuleLifecycleCallbacks
{
    CallbackArray create;    // each module's creation function, run at engine start-up
    CallbackArray unused;    // each module's third function; never invoked
    CallbackArray destroy;   // each module's destruction function, run at engine clean-up
    CallbackArray firstStep; // invoked once by the first start-up step
    bool registered = false; // the first start-up step has run
};

ModuleLifecycleCallbacks& GetModuleLifecycleCallbacks();

// Once per process: runs the installed module list (StartupTables.h), then
// the initialise table again for what the modules added, and invokes the
// first-step list.
void EnsureModulesRegistered();
// Called by engine start-up without graphics.
void RunModuleCreation();
// Called by engine clean-up.
void RunModuleDestruction();
