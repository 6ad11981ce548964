#pragma once

#include <cstdint>

// The callback of the reference-remap pass: given a reference's instance ID
// and the meta flags in force, answers the ID the reference should hold.
class GenerateIDFunctor
{
public:
    virtual ~GenerateIDFunctor() = default;
    virtual int32_t GenerateInstanceID(int32_t oldInstanceID, uint32_t metaFlags) = 0;
};
