#include "Runtime/Mono/SerializationCommandHandlers.h"

// The handlers of the pass whose functor is TypeTreeBuilder.
const SerializationPassHandlers& GetTypeTreeHandlers()
{
    static const SerializationPassHandlers s_Handlers = MakePassHandlers<TypeTreeBuilder>(kPassTypeTree);
    return s_Handlers;
}
