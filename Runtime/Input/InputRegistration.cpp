#include "Runtime/Input/InputRegistration.h"

#include "Runtime/BaseClasses/Object.h"
#include "Runtime/Input/TimeManager.h"

void RegisterInputSubsystem()
{
    Object::AddClassRegistration(TimeManager::kClassID, &RegisterClass_TimeManager, nullptr, nullptr,
                                 nullptr);
}
