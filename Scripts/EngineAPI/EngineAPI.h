#pragma once

// The managed engine classes scripts build on, in the engine API assembly
// "OrvelEngine.dll", one header per class; this header gathers the core ones
// and declares the assembly's registration. An engine object's wrapper keeps
// its native object's instance ID and address behind the header; calls that
// need the native object raise NullReferenceException once it is gone.
#include "Scripts/EngineAPI/AsyncOperation.h"
#include "Scripts/EngineAPI/Behaviour.h"
#include "Scripts/EngineAPI/Component.h"
#include "Scripts/EngineAPI/Coroutine.h"
#include "Scripts/EngineAPI/GameObject.h"
#include "Scripts/EngineAPI/MonoBehaviour.h"
#include "Scripts/EngineAPI/Object.h"
#include "Scripts/EngineAPI/OrvelException.h"
#include "Scripts/EngineAPI/ScriptableObject.h"
#include "Scripts/EngineAPI/SetupCoroutine.h"
#include "Scripts/EngineAPI/Transform.h"
#include "Scripts/EngineAPI/UnhandledExceptionHandler.h"
#include "Scripts/EngineAPI/WaitInstruction.h"

class MonoBehaviour;

// Registers "OrvelEngine.dll" with the scripting layer's assembly builder.
void RegisterEngineAPIAssembly(calvex::AssemblyBuilder& assembly);
// The table entry of the engine API assembly.
calvex::AssemblyEntry GetEngineAPIAssemblyEntry();
