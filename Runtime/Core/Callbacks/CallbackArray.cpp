#include "Runtime/Core/Callbacks/CallbackArray.h"

#include "Runtime/Core/Logging/LogString.h"

void ReportCallbackArrayFull()
{
    ORVEL_LOG_ERROR("Callback registration failed. Increase kMaxCallback.");
}
