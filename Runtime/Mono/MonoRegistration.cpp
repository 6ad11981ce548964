#include "Runtime/Mono/MonoRegistration.h"

#include "Runtime/BaseClasses/Object.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoScript.h"

void RegisterMonoSubsystem()
{
    Object::AddClassRegistration(MonoBehaviour::kClassID, &RegisterClass_MonoBehaviour, nullptr, nullptr,
                                 nullptr);
    Object::AddClassRegistration(MonoScript::kClassID, &RegisterClass_MonoScript, nullptr, nullptr, nullptr);
}
