/*
 * Adds the text asset, script component, script asset and script manager classes to the object
 * system's registration list, each with the function that registers it.
 */
#include "Runtime/Mono/MonoRegistration.h"

#include "Runtime/BaseClasses/Object.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Mono/TextAsset.h"

void RegisterMonoSubsystem()
{
    Object::AddClassRegistration(TextAsset::kClassID, &RegisterClass_TextAsset, nullptr, nullptr, nullptr);
    // Of the four, only this class also passes an initialize and a clean-up callback.
    Object::AddClassRegistration(MonoBehaviour::kClassID, &RegisterClass_MonoBehaviour,
                                 &InitializeMonoBehaviourClass, nullptr, &CleanupMonoBehaviourClass);
    Object::AddClassRegistration(MonoScript::kClassID, &RegisterClass_MonoScript, nullptr, nullptr, nullptr);
    Object::AddClassRegistration(MonoManager::kClassID, &RegisterClass_MonoManager, nullptr, nullptr,
                                 nullptr);
}
