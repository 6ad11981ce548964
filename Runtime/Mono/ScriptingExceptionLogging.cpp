#include "Runtime/Mono/ScriptingExceptionLogging.h"

#include "Platform/Calvex/Exception.h"
#include "Runtime/Core/Logging/LogString.h"
#include "Runtime/Mono/ScriptingStackTraces.h"
#include "Runtime/Mono/ScriptingStrings.h"

#include <string>

void LogScriptingException(ScriptingExceptionPtr exception, int32_t instanceID)
{
    if (exception == nullptr)
        return;
    ScriptingExceptionInfo info;
    ExtractScriptingExceptionInfo(exception, info);
    if (info.message.empty())
    {
        // Without the engine API's formatter, the exception's own class, message and stack text.
        auto* managed = static_cast<calvex::Exception*>(exception);
        const std::string text = std::string(exception->GetClass()->name) + ": " +
                                 ScriptingStringToUtf8(managed->_message.Get()).c_str() + "\n" +
                                 ScriptingStringToUtf8(managed->_stackTrace.Get()).c_str();
        info.message = String(std::string_view(text));
    }
    LogString(info.message.c_str(), 0, info.file.c_str(), info.line, kLogModeError, instanceID, 0, nullptr);
}
