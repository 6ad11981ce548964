/*
 * Hands Object the class ID and registration function of each audio class, along with a class
 * initializer for the two classes that have one.
 */
#include "Runtime/Audio/AudioRegistration.h"

#include "Runtime/Audio/AudioBehaviour.h"
#include "Runtime/Audio/AudioClip.h"
#include "Runtime/Audio/AudioListener.h"
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/Audio/AudioSource.h"
#include "Runtime/BaseClasses/Object.h"

void RegisterAudioSubsystem()
{
    Object::AddClassRegistration(AudioManager::kClassID, &RegisterClass_AudioManager, nullptr, nullptr,
                                 nullptr);
    Object::AddClassRegistration(AudioBehaviour::kClassID, &RegisterClass_AudioBehaviour, nullptr, nullptr,
                                 nullptr);
    Object::AddClassRegistration(SampleClip::kClassID, &RegisterClass_SampleClip, nullptr, nullptr, nullptr);
    Object::AddClassRegistration(AudioClip::kClassID, &RegisterClass_AudioClip, nullptr, nullptr, nullptr);
    Object::AddClassRegistration(AudioListener::kClassID, &RegisterClass_AudioListener,
                                 &InitializeAudioListenerClass, nullptr, nullptr);
    // The source's initializer subscribes the class to the added-component message; without it, a
    // script filter added to a live source would not be attached until a later play.
    Object::AddClassRegistration(AudioSource::kClassID, &RegisterClass_AudioSource,
                                 &InitializeAudioSourceClass, nullptr, nullptr);
}
