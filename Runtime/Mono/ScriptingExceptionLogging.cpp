#include "Runtime/Mono/ScriptingExceptionLogging.h"

#include "Platform/Calvex/Exception.h"
#include "Runtime/Core/Logging/LogString.h"
#include "Runtime/Mono/ScriptingStackTraces.h"
#include "Runtime/Mono/ScriptingStrings.h"

#include <string>

void LogScriptingException(ScriptingExceptionPtr exception, int32_t instanceID, const char* prefix)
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
    else if (!info.processedStackTrace.empty())
    {
        // The log entry has no stack-trace arguments: the trace follows the message.
        info.message += "\n";
        info.message += info.processedStackTrace.view();
    }
    if (prefix != nullptr && prefix[0] != '\0')
        info.message = String(std::string_view(std::string(prefix) + info.message.c_str()));
    // An exception entry (its own mode bit), with the error and script-error bits.
    constexpr uint32_t kExceptionLogMode = 0x20104;
    LogString(info.message.c_str(), 0, info.file.c_str(), info.line, kExceptionLogMode, instanceID, 0,
              nullptr);
}
