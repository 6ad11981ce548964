#include "Runtime/Mono/ScriptingClassForClassID.h"

ScriptingClassPtr GetScriptingClassForClassID(int32_t /*classID*/)
{
    return nullptr;
}
