/*
 * Looks a class up through the scripting manager when one exists, whose answer is final even if
 * null, and otherwise through the core library and then the loaded images, first match winning.
 */
#include "Runtime/Mono/LoadedAssemblyClassLookup.h"

#include "Platform/Calvex/Runtime.h"
#include "Runtime/Mono/MonoManager.h"

ScriptingClassPtr FindClassInLoadedAssemblies(const char* nameSpace, const char* name)
{
    if (MonoManager* manager = GetMonoManagerIfExists())
        return manager->FindClass("", nameSpace, name);
    if (ScriptingClassPtr klass = calvex::FindClassInImage(calvex::CorlibImage(), nameSpace, name))
        return klass;
    for (const calvex::Image* image : calvex::LoadedImages())
        if (ScriptingClassPtr klass = calvex::FindClassInImage(image, nameSpace, name))
            return klass;
    return nullptr;
}
