#include "Runtime/Core/Callbacks/GlobalCallbacks.h"

// Constant-initialised so that registrations from other static constructors
// never see it before it exists.
static constinit GlobalCallbacks s_GlobalCallbacks;

GlobalCallbacks& GetCallbackRegistry()
{
    return s_GlobalCallbacks;
}
