#pragma once

#include "Scripts/EngineAPI/EngineAPI.h"

// What an animator or a legacy animation plays, as scripts see it: the base of
// clips. It adds nothing to Object yet.
namespace OrvelEngine
{
class Motion : public Object
{
    CALVEX_CLASS(Motion, Object);

public:
    void Ctor() {}
};
} // namespace OrvelEngine
