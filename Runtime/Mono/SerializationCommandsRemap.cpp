#include "Runtime/Mono/SerializationCommandHandlers.h"

// The handlers of the pass whose functor is PPtrRemapper.
const SerializationPassHandlers& GetRemapHandlers()
{
    static const SerializationPassHandlers s_Handlers = MakePassHandlers<PPtrRemapper>(kPassRemap);
    return s_Handlers;
}
