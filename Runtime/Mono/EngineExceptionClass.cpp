#include "Runtime/Mono/EngineExceptionClass.h"

#include "Platform/Calvex/Runtime.h"

ScriptingClassPtr GetEngineExceptionClass()
{
    return calvex::FindClassInImage(calvex::FindImage("OrvelEngine.dll"), "OrvelEngine", "OrvelException");
}
