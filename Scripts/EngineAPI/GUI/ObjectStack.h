#pragma once

#include "Platform/Calvex/Calvex.h"
#include "Platform/Calvex/Collections.h"

// The runtime's last-in, first-out object stack under an engine name, for the
// immediate-mode GUI's layout groups. A new stack is empty; Clear empties it in place.
namespace OrvelEngine
{
class ObjectStack : public calvex::Stack
{
    CALVEX_CLASS(ObjectStack, calvex::Stack);

public:
    void Ctor() {}
    void Clear()
    {
        while (get_Count() > 0)
            (void)Pop();
    }
};
} // namespace OrvelEngine
