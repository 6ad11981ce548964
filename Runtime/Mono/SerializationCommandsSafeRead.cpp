#include "Runtime/Mono/SerializationCommandHandlers.h"

// The handlers of the pass whose functor is TolerantBinaryReader.
const SerializationPassHandlers& GetSafeReadHandlers()
{
    static const SerializationPassHandlers s_Handlers = MakePassHandlers<TolerantBinaryReader>(kPassSafeRead);
    return s_Handlers;
}
