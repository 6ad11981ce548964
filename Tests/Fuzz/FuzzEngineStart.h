#pragma once

// The start of the fuzz targets that read engine objects: the quiet start of
// every target, then the engine's classes registered and set up as the player
// does at start-up, so that every class's read runs as it does in a game.
#include "Runtime/BaseClasses/MessageDispatchTable.h"
#include "Runtime/BaseClasses/Object.h"
#include "Runtime/BaseClasses/ObjectRegistry.h"
#include "Runtime/Core/Callbacks/InitializeAndCleanup.h"
#include "Runtime/Player/ObjectRegistryStartup.h"
#include "Runtime/Startup/IncludedClasses.h"
#include "Tests/Fuzz/FuzzSupport.h"

inline void StartQuietFuzzingWithEngineClasses()
{
    StartQuietFuzzing();
    ExecuteInitializations();
    InitializeObjectRegistry();
    RegisterIncludedClasses();
    Object::SetUpClassRegistry();
    CreateMessageDispatchTable();
    InitializeObjectClasses();
    PostInitializeObjectClasses();
}
