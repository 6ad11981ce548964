/*
 * Combines native class IDs with managed classes to answer script queries about components,
 * display names and tags. A class ID cannot tell one script from another, so component lookup goes
 * on to compare the class of the managed instance with the script's class. The name and tag
 * helpers also take null: one prints it, the other raises a managed exception.
 */
#include "Runtime/Mono/ScriptSceneQueries.h"

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/TagManager.h"
#include "Runtime/Core/Utilities/Format.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Mono/ScriptingClasses.h"
#include "Runtime/Mono/ScriptingExceptions.h"
#include "Runtime/Mono/ScriptingObjects.h"
#include "Runtime/Mono/ScriptingStrings.h"

Orvel::Component* GetComponentWithScript(Orvel::GameObject& gameObject, int32_t classID,
                                         const MonoScript* script)
{
    if (classID != MonoBehaviour::kClassID)
        return gameObject.FindComponentOfClass(classID);
    const ScriptingClassPtr scriptClass = script != nullptr ? script->GetClass() : nullptr;
    if (scriptClass == nullptr)
        return nullptr;
    for (size_t i = 0; i < gameObject.GetComponentCount(); ++i)
    {
        const Orvel::ComponentEntry& entry = gameObject.GetComponentEntry(i);
        // The class ID check must come before the cast to MonoBehaviour below; empty entries are
        // passed over.
        if (entry.component == nullptr || !IsDerivedFromClassID(entry.classID, MonoBehaviour::kClassID))
            continue;
        const ScriptingObjectPtr instance = static_cast<MonoBehaviour*>(entry.component)->GetInstance();
        // A component without an instance cannot match. With a script of class Enemy, an instance
        // of Boss deriving from Enemy does.
        if (instance != nullptr &&
            ScriptingClassIsSubclassOf(GetScriptingClassOfObject(instance), scriptClass))
            return entry.component;
    }
    return nullptr;
}

std::string ObjectToString(const Object* object)
{
    if (object == nullptr)
        return "null";
    if (object->IsDerivedFrom(MonoBehaviour::kClassID))
        return Format("%s (%s)", object->GetName(),
                      static_cast<const MonoBehaviour*>(object)->GetScriptFullClassName().c_str());
    return Format("%s (OrvelEngine.%s)", object->GetName(), Object::ClassNameOf(object));
}

int32_t TagNameToIDChecked(ScriptingStringPtr name)
{
    if (name == nullptr)
        RaiseNullException("Tag: tag name is null.");
    const String text = ScriptingStringToUtf8(name);
    const TagManager* tags = GetTagManagerPtr();
    // Without a tag manager the ID is -1, so the call ends in the same exception as an undefined
    // name.
    const int32_t tag = tags != nullptr ? tags->TagIDOfName(text.c_str()) : -1;
    if (tag < 0)
        RaiseOrvelException("Tag: %s is not defined.", text.c_str());
    return tag;
}
