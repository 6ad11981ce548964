#pragma once

// The managed engine classes scripts build on, in the engine API assembly
// "OrvelEngine.dll", one header per class; this header gathers the core ones
// and declares the assembly's registration. An engine object's wrapper keeps
// its native object's instance ID and address behind the header; calls that
// need the native object raise NullReferenceException once it is gone.
#include "Scripts/EngineAPI/Core/Behaviour.h"
#include "Scripts/EngineAPI/Core/Component.h"
#include "Scripts/EngineAPI/Core/Coroutine.h"
#include "Scripts/EngineAPI/Core/GameObject.h"
#include "Scripts/EngineAPI/Core/MonoBehaviour.h"
#include "Scripts/EngineAPI/Core/Object.h"
#include "Scripts/EngineAPI/Core/OrvelException.h"
#include "Scripts/EngineAPI/Core/ScriptableObject.h"
#include "Scripts/EngineAPI/Core/SetupCoroutine.h"
#include "Scripts/EngineAPI/Core/Transform.h"
#include "Scripts/EngineAPI/Core/UnhandledExceptionHandler.h"
#include "Scripts/EngineAPI/Core/WaitInstruction.h"
#include "Scripts/EngineAPI/Loading/AsyncOperation.h"

class MonoBehaviour;

// Registers "OrvelEngine.dll" with the scripting layer's assembly builder.
void RegisterEngineAPIAssembly(calvex::AssemblyBuilder& assembly);
// The table entry of the engine API assembly.
calvex::AssemblyEntry GetEngineAPIAssemblyEntry();
