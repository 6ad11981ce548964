#pragma once

#include "Runtime/BaseClasses/ScriptingHandles.h"

#include <cstdint>

class Object;

// What binding an object to its managed wrapper asks of the scripting layer:
// a strong handle that keeps the wrapper alive while bound, and the wrapper's
// native-pointer field. The script binding installs the
// table before it makes any wrapper (scripting start-up, the script
// component's class initialization); it stays installed for the life of the
// process. Until then no wrapper can exist: binding records the wrapper
// without a handle and unbinding only forgets it.
struct ScriptingWrapperHooks
{
    // 0 for null.
    ScriptingGCHandle (*newHandle)(ScriptingObjectPtr wrapper);
    // A handle that is not live is ignored.
    void (*freeHandle)(ScriptingGCHandle handle);
    void (*setNativePointer)(ScriptingObjectPtr wrapper, Object* native);
};

void SetScriptingWrapperHooks(const ScriptingWrapperHooks* hooks);
// Null until installed.
const ScriptingWrapperHooks* GetScriptingWrapperHooks();
