/*
 * Default answers for sources and sinks that are not one contiguous range: they log an error and
 * return null, so callers must check.
 */
#include "Runtime/Core/Logging/LogString.h"
#include "Runtime/Transfer/CacheReaderBase.h"
#include "Runtime/Transfer/CacheWriterBase.h"

const uint8_t* CacheReaderBase::GetAddressOfMemory()
{
    ORVEL_LOG_ERROR("GetAddressOfMemory called on CacheReaderBase which does not support it");
    return nullptr;
}

uint8_t* CacheWriterBase::GetAddressOfMemory()
{
    ORVEL_LOG_ERROR("GetAddressOfMemory called on CacheWriterBase which does not support it");
    return nullptr;
}
