#pragma once

#include "Platform/Calvex/AsyncCall.h"
#include "Platform/Calvex/Delegate.h"

// A callback with no parameters and no result. A combined one calls its
// earlier entries first, in the order they were combined; it begins and ends
// asynchronously through calvex::DelegateBeginInvoke and DelegateEndInvoke.
namespace OrvelEngine
{
using ParameterlessCallback = calvex::Delegate<void()>;
} // namespace OrvelEngine
