#include "Runtime/Audio/AudioRegistration.h"

#include "Runtime/Audio/AudioManager.h"
#include "Runtime/BaseClasses/Object.h"

void RegisterAudioSubsystem()
{
    Object::AddClassRegistration(AudioManager::kClassID, &RegisterClass_AudioManager, nullptr, nullptr,
                                 nullptr);
}
