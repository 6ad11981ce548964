#pragma once

#include "Scripts/EngineAPI/EngineAPI.h"

// Script logging: every message goes to the engine's log as an entry marked
// as coming from a script, with the context object's instance ID.
namespace OrvelEngine
{
enum class LogType : int32_t
{
    Error = 0,
    Assert = 1,
    Warning = 2,
    Log = 3,
    Exception = 4,
};

// Writes entries into the engine's log.
class DebugLogHandler : public calvex::MObject
{
    CALVEX_CLASS(DebugLogHandler, calvex::MObject);
    // Types outside the enumeration log as asserts.
    static void Internal_Log(LogType type, calvex::Ref<calvex::String> message, calvex::Ref<Object> context);
};

class Debug : public calvex::MObject
{
    CALVEX_CLASS(Debug, calvex::MObject);
    // A string message is logged as it is, any other object by its class
    // name, null as "Null".
    static void Log(calvex::Ref<calvex::MObject> message);
    static void LogWarning(calvex::Ref<calvex::MObject> message);
    static void LogWarning(calvex::Ref<calvex::MObject> message, calvex::Ref<Object> context);
    static void LogError(calvex::Ref<calvex::MObject> message);
    static void LogError(calvex::Ref<calvex::MObject> message, calvex::Ref<Object> context);
};
} // namespace OrvelEngine
