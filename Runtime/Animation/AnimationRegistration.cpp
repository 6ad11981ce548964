#include "Runtime/Animation/AnimationRegistration.h"

#include "Runtime/Animation/Avatar.h"
#include "Runtime/BaseClasses/Object.h"

void RegisterAnimationSubsystem()
{
    Object::AddClassRegistration(Avatar::kClassID, &RegisterClass_Avatar, &InitializeAvatarClass, nullptr,
                                 nullptr);
}
