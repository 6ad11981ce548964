#include "Runtime/Mono/SerializationCommandHandlers.h"

// The handlers of the pass whose functor is SwappedBinaryStreamReader.
const SerializationPassHandlers& GetSwappedReadHandlers()
{
    static const SerializationPassHandlers s_Handlers =
        MakePassHandlers<SwappedBinaryStreamReader>(kPassSwappedRead);
    return s_Handlers;
}
