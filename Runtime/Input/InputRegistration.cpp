#include "Runtime/Input/InputRegistration.h"

#include "Runtime/BaseClasses/Object.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Input/TimeManager.h"

void RegisterInputSubsystem()
{
    Object::AddClassRegistration(TimeManager::kClassID, &RegisterClass_TimeManager, nullptr, nullptr,
                                 nullptr);
    Object::AddClassRegistration(InputManager::kClassID, &RegisterClass_InputManager, nullptr, nullptr,
                                 nullptr);
}
