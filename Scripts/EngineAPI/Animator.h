#pragma once

#include "Scripts/EngineAPI/EngineAPI.h"

#include <cstdint>

// The animator component as scripts see it. StringToHash turns a state or
// parameter name into the identifier animators compare: the CRC-32 of its
// UTF-8 bytes, 0 for null or the empty string.
namespace OrvelEngine
{
class Animator : public Behaviour
{
    CALVEX_CLASS(Animator, Behaviour);

public:
    void Ctor() {}
    static int32_t StringToHash(calvex::Ref<calvex::String> name);
};
} // namespace OrvelEngine
