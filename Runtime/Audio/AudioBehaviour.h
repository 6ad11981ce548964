#pragma once

#include "Runtime/BaseClasses/Behaviour.h"

// The abstract base of the audio components (class 180): the audio source
// and the audio listener, which join and leave the audio manager's lists as
// they are enabled and disabled. It adds no stored fields.
class AudioBehaviour : public Behaviour
{
public:
    static constexpr int32_t kClassID = 180;

    AudioBehaviour(int32_t label, CreationMode mode) : Behaviour(label, mode) {}
    ~AudioBehaviour() override = default;

    int32_t GetClassID() const override { return kClassID; }
};

// Registers class 180 (abstract) under Behaviour, registered first when it is not yet.
void RegisterClass_AudioBehaviour();
