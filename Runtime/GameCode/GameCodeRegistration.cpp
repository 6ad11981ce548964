/*
 * Gives the object system the delayed-call manager's class ID and the function that registers that
 * class.
 */
#include "Runtime/GameCode/GameCodeRegistration.h"

#include "Runtime/BaseClasses/Object.h"
#include "Runtime/GameCode/DelayedCallManager.h"

void RegisterGameCodeSubsystem()
{
    Object::AddClassRegistration(DelayedCallManager::kClassID, &RegisterClass_DelayedCallManager, nullptr,
                                 nullptr, nullptr);
}
