#include "Runtime/Player/PlayerLoopCallbacks.h"

namespace
{
// Constant-initialised, so modules may fill it from static constructors.
constinit PlayerLoopCallbacks s_Callbacks = {};
} // namespace

PlayerLoopCallbacks& GetPlayerLoopCallbacks()
{
    return s_Callbacks;
}
