/*
 * Hands the animation classes to the object system as sets of function pointers: one that
 * registers the class, then optional ones for its initialization and cleanup. The function calls
 * none of them itself, and a null means the class has no such step.
 */
#include "Runtime/Animation/AnimationRegistration.h"

#include "Runtime/Animation/Animation.h"
#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/Animator.h"
#include "Runtime/Animation/AnimatorController.h"
#include "Runtime/Animation/Avatar.h"
#include "Runtime/Animation/Director/DirectorPlayer.h"
#include "Runtime/BaseClasses/Object.h"

void RegisterAnimationSubsystem()
{
    Object::AddClassRegistration(Avatar::kClassID, &RegisterClass_Avatar, &InitializeAvatarClass, nullptr,
                                 nullptr);
    // The clip registers its abstract Motion base first.
    Object::AddClassRegistration(AnimationClip::kClassID, &RegisterClass_AnimationClip,
                                 &InitializeAnimationClipClass, nullptr, nullptr);
    // The legacy component and the Animator are the two classes here that also pass a cleanup
    // function.
    Object::AddClassRegistration(Animation::kClassID, &RegisterClass_Animation, &InitializeAnimationClass,
                                 nullptr, &CleanupAnimationClass);
    // This one has neither an initializer nor a cleanup, only its registration.
    Object::AddClassRegistration(DirectorPlayer::kClassID, &RegisterClass_DirectorPlayer, nullptr, nullptr,
                                 nullptr);
    Object::AddClassRegistration(Animator::kClassID, &RegisterClass_Animator, &InitializeAnimatorClass,
                                 nullptr, &CleanupAnimatorClass);
    // The controller registers its abstract RuntimeAnimatorController base first.
    Object::AddClassRegistration(AnimatorController::kClassID, &RegisterClass_AnimatorController,
                                 &InitializeAnimatorControllerClass, nullptr, nullptr);
}
