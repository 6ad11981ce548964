#pragma once

// The engine's classes brought up as the player does before a scene loads:
// the start-up table, the object registry, every included class registered,
// set up and initialised, the message dispatch table built. `between` runs
// once the included classes are registered and before the registry is set
// up: a benchmark's own classes and interfaces go there. Later calls do nothing.
#include "Runtime/BaseClasses/MessageDispatchTable.h"
#include "Runtime/BaseClasses/Object.h"
#include "Runtime/BaseClasses/ObjectRegistry.h"
#include "Runtime/Core/Callbacks/InitializeAndCleanup.h"
#include "Runtime/Startup/IncludedClasses.h"

template <class Between = void (*)()> void StartEngineClasses(Between between = [] {})
{
    static bool started = false;
    if (started)
        return;
    started = true;
    ExecuteInitializations();
    InitializeObjectRegistry();
    RegisterIncludedClasses();
    between();
    Object::SetUpClassRegistry();
    CreateMessageDispatchTable();
    Object::CallClassInitializers();
    BuildMessageDispatchTable();
}
