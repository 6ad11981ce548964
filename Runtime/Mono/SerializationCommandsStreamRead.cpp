#include "Runtime/Mono/SerializationCommandHandlers.h"

// The handlers of the pass whose functor is BinaryStreamReader.
const SerializationPassHandlers& GetStreamReadHandlers()
{
    static const SerializationPassHandlers s_Handlers = MakePassHandlers<BinaryStreamReader>(kPassStreamRead);
    return s_Handlers;
}
