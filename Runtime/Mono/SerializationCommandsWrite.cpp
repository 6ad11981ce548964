#include "Runtime/Mono/SerializationCommandHandlers.h"

// The handlers of the pass whose functor is BinaryStreamWriter.
const SerializationPassHandlers& GetWriteHandlers()
{
    static const SerializationPassHandlers s_Handlers = MakePassHandlers<BinaryStreamWriter>(kPassWrite);
    return s_Handlers;
}
