#pragma once

#include "Scripts/EngineAPI/EngineAPI.h"

#include <string>

// The text of managed stack traces for the engine's log: the current stack
// formatted one frame a line ("Namespace.Type:Method(Param,Param)" and, where
// the frame knows its file, " (at file:line)"), the message and stack text of
// an exception chain, and the clean-up of a raw stack text. The engine calls
// these by name; none of them keeps state but the project folder.
namespace OrvelEngine
{
class StackTraceUtility : public calvex::MObject
{
    CALVEX_CLASS(StackTraceUtility, calvex::MObject);

    // The folder cut from the front of file names and removed from raw
    // stack texts; the engine sets it once, before its first clean-up.
    static void SetProjectFolder(calvex::Ref<calvex::String> folder);
    // The caller's stack, formatted, without this method's own frame.
    static calvex::Ref<calvex::String> ExtractStackTrace();
    // Whether a frame line belongs to the engine's logging and stack-trace
    // classes or to the runtime's stack capture. A non-string raises
    // InvalidCastException, null NullReferenceException.
    static bool IsSystemStacktraceType(calvex::Ref<calvex::MObject> line);
    // The class name and message of the innermost exception of the chain,
    // and the chain's stack texts, innermost first, each outer one preceded
    // by a "Rethrow as" line with its own message, then the caller's stack.
    // Null or a non-exception raises ArgumentException.
    static void ExtractStringFromExceptionInternal(calvex::Ref<calvex::MObject> exception,
                                                   calvex::Ref<calvex::String>& message,
                                                   calvex::Ref<calvex::String>& stackTrace);
    // A raw stack text cleaned line by line; with strip, runs of the
    // engine's own frames shrink to the one nearest the script and bracketed
    // lines go. An empty project folder raises ArgumentException at the
    // first line that gets that far.
    static calvex::Ref<calvex::String> PostprocessStacktrace(calvex::Ref<calvex::String> trace, bool strip);

    // The formatted text of a frame chain, innermost first; frames without a
    // method (internal calls) are left out. The runtime has no stack-trace
    // object, so its shadow-stack frames stand for one.
    static std::string ExtractFormattedStackTrace(const calvex::StackFrame* top);
};
} // namespace OrvelEngine
