/*
 * Looks the managed text classes up on the first request and keeps them in one heap record until
 * the scripting class cache is released or rebuilt.
 */
#include "Runtime/Text/TextScriptingClasses.h"

#include "Runtime/Mono/CommonScriptingClasses.h"

namespace
{
constexpr const char* kAssembly = "OrvelEngine.dll";
constexpr const char* kNameSpace = "OrvelEngine";

TextScriptingClasses* s_Classes = nullptr;

void Release(CommonScriptingClasses&)
{
    delete s_Classes;
    s_Classes = nullptr;
}

// Only drops the record; the next request does the lookups again, so a reference obtained before a
// reload must not be kept.
void Rebuild(CommonScriptingClasses& classes)
{
    Release(classes);
}
} // namespace

const TextScriptingClasses& GetTextScriptingClasses()
{
    if (s_Classes != nullptr)
        return *s_Classes;
    // Outlives the record, so building it again after a reload does not register the callbacks
    // twice.
    static bool s_Registered = false;
    if (!s_Registered)
    {
        RegisterScriptingClassCacheCallbacks(&Rebuild, &Release);
        s_Registered = true;
    }
    // The record is kept whatever the lookups give: a failed one is not retried until the next
    // release.
    s_Classes = new TextScriptingClasses();
    s_Classes->characterInfo = FindScriptingClassOrLog(kAssembly, kNameSpace, "CharacterInfo");
    s_Classes->invokeTextureRebuilt =
        FindScriptingMethodOrLog(kAssembly, kNameSpace, "Font", "InvokeTextureRebuilt_Internal");
    s_Classes->textGenerator = FindScriptingClassOrLog(kAssembly, kNameSpace, "TextGenerator");
    s_Classes->uiCharInfo = FindScriptingClassOrLog(kAssembly, kNameSpace, "UICharInfo");
    s_Classes->uiLineInfo = FindScriptingClassOrLog(kAssembly, kNameSpace, "UILineInfo");
    s_Classes->uiVertex = FindScriptingClassOrLog(kAssembly, kNameSpace, "UIVertex");
    return *s_Classes;
}
