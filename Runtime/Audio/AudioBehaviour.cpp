#include "Runtime/Audio/AudioBehaviour.h"

void RegisterClass_AudioBehaviour()
{
    if (Object::ClassIDToClassInfo(Behaviour::kClassID) == nullptr)
        RegisterClass_Behaviour();
    Object::RegisterClass(AudioBehaviour::kClassID, Behaviour::kClassID, "AudioBehaviour",
                          sizeof(AudioBehaviour), &ProduceNothing, true);
}
