/*
 * Turns call stacks into text for the log. It formats the runtime's live frames, joins an
 * exception's trace with those of its inner exceptions, and cleans raw stack text into the same
 * line shape. Formatting and clean-up share the project folder, which both cut from file paths.
 * SetProjectFolder must run with a non-empty folder before PostprocessStacktrace cleans a line, or
 * that call raises ArgumentException; formatting live frames works without it.
 */
#include "Scripts/EngineAPI/Core/StackTraceUtility.h"

#include <string_view>
#include <vector>

using calvex::MObject;
using calvex::Ref;
using calvex::MA::Public;
using calvex::MA::Static;

namespace OrvelEngine
{
namespace
{
using calvex::String;

// The pieces of a formatted frame line:
// "Namespace.Type:Method(Param,Param) (at file:line)".
constexpr std::string_view kLineEnd = "\n";
constexpr std::string_view kNamespaceSeparator = ".";
// Also stands between the file and its line number.
constexpr std::string_view kMemberSeparator = ":";
constexpr std::string_view kParametersOpen = "(";
constexpr std::string_view kParameterSeparator = ",";
constexpr std::string_view kParametersClose = ")";
constexpr std::string_view kLocationOpen = " (at ";
constexpr std::string_view kLocationClose = ")";

constexpr std::string_view kMessageSeparator = ": ";
constexpr std::string_view kRethrowPrefix = "Rethrow as ";

// The engine's logging and stack-trace classes and the runtime's stack
// capture: frames that stand between a script and the log.
constexpr std::string_view kSystemPrefixes[] = {
    "OrvelEngine.Debug:",
    "OrvelEngine.DebugLogHandler:",
    "OrvelEngine.StackTraceUtility:",
    "OrvelEngine.UnhandledExceptionHandler:",
    "System.Environment:",
    "System.Diagnostics.",
};

// Classes whose frames never show a file: their lines are the same in every trace.
struct TypeName
{
    std::string_view name;
    std::string_view nameSpace;
};
// Matched by exact name and namespace, apart from the prefix list above; a logging class added to
// one list may need an entry in the other.
constexpr TypeName kTypesWithoutLocation[] = {
    {"Debug", "OrvelEngine"},
    {"DebugLogHandler", "OrvelEngine"},
    {"StackTraceUtility", "OrvelEngine"},
    {"UnhandledExceptionHandler", "OrvelEngine"},
};

// What the clean-up of a raw stack text recognises.
constexpr std::string_view kNativeFramePrefix = "(native)";
// The engine's by-name call into scripts: nothing after it is the script's.
constexpr std::string_view kStopPrefix = "OrvelEngine.SetupCoroutine:";
constexpr std::string_view kWrapperMarkers[] = {"(thunk)", "<Module>:", "<unknown method>"};
constexpr std::string_view kBracketOpen = "[";
constexpr std::string_view kBracketClose = "]";
constexpr std::string_view kFramePrefix = "at ";
constexpr std::string_view kOffsetMarker = " [offset ";
// Begins with the same text as kInFile, so it has to be removed before that marker is looked for.
constexpr std::string_view kUnknownFile = " in: <unknown>:0";
constexpr std::string_view kInFile = " in: ";
static_assert(kFramePrefix.size() == 3 && kInFile.size() == 5, "the clean-up removes these lengths");

constexpr std::string_view kWhiteSpace = " \t\n\v\f\r";

// Written once by the engine before its first clean-up.
std::string s_ProjectFolder;

// Null reads as empty, so an exception without a message or trace needs no test at the call.
std::string Utf8(const Ref<String>& text)
{
    return text.IsNull() ? std::string() : text->ToUtf8();
}

// The result is a view into text, which must outlive it. For "  ab " the first index is 2 and the
// last 3, so the length is 3 - 2 + 1 = 2.
std::string_view Trimmed(std::string_view text)
{
    const size_t first = text.find_first_not_of(kWhiteSpace);
    if (first == std::string_view::npos)
        return {};
    return text.substr(first, text.find_last_not_of(kWhiteSpace) - first + 1);
}

// The colon that ends a class prefix keeps "OrvelEngine.Debug:" from matching DebugLogHandler;
// "System.Diagnostics." ends in a dot and so covers the whole namespace.
bool StartsWithSystemPrefix(std::string_view line)
{
    for (std::string_view prefix : kSystemPrefixes)
        if (line.starts_with(prefix))
            return true;
    return false;
}

bool ShowsLocation(const calvex::ClassInfo& type)
{
    for (const TypeName& excluded : kTypesWithoutLocation)
        if (type.name == excluded.name && type.nameSpace == excluded.nameSpace)
            return false;
    return true;
}

// Gives the bare class name, with "&" for a by-reference parameter, as in "Int32&". An unknown
// type gives an empty name, and the commas around it remain.
std::string ParameterTypeName(const calvex::TypeInfo* type)
{
    if (type == nullptr || type->klass == nullptr)
        return {};
    return type->kind == calvex::kTypeByRef ? type->klass->name + "&" : type->klass->name;
}

// The stack below the utility's own frame, when the utility was called as a
// managed method; the whole stack otherwise.
const calvex::StackFrame* CallerFrames(std::string_view ownMethod)
{
    // The frame is recognised by class and method name, so ownMethod must equal the name
    // registered in Reflect; after a rename on one side only, the utility would show up in its own
    // traces.
    const calvex::StackFrame* top = calvex::CurrentStackFrame();
    if (top != nullptr && top->method != nullptr &&
        top->method->klass == calvex::ClassOf<StackTraceUtility>() && top->method->name == ownMethod)
        return top->previous;
    return top;
}

// The search resumes where the text was cut, so back-to-back matches go too: "ababc" without "ab"
// becomes "c". An empty what would match forever without removing anything, so callers must rule
// it out.
void RemoveAll(std::string& text, std::string_view what)
{
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at))
        text.erase(at, what.size());
}

bool ContainsWrapperMarker(std::string_view line)
{
    for (std::string_view marker : kWrapperMarkers)
        if (line.find(marker) != std::string_view::npos)
            return true;
    return false;
}

// One line of a raw stack text past the skip and strip tests, cleaned.
void CleanLine(std::string& line)
{
    // With the folder "C:\p\", "at A:B () [offset 12] in: C:\p\s\x.cs:7" becomes "A:B () (at
    // s/x.cs:7)". The steps depend on their order.
    if (line.starts_with(kFramePrefix))
        line.erase(0, kFramePrefix.size());
    const size_t offset = line.find(kOffsetMarker);
    if (offset != std::string::npos)
    {
        // Searching from the marker skips brackets earlier in the line; an offset that is never
        // closed is left in place.
        const size_t close = line.find(kBracketClose, offset);
        if (close != std::string::npos && close > offset)
            line.erase(offset, close - offset + 1);
    }
    RemoveAll(line, kUnknownFile);
    // RemoveAll would not end on an empty folder. The test runs for each cleaned line, even one
    // that names no file.
    if (s_ProjectFolder.empty())
        calvex::RaiseFormatted(calvex::SystemExceptionClass("ArgumentException"), "%s",
                               "String cannot be of zero length.\nParameter name: oldValue");
    // Runs before the backslashes are turned, so the folder must use the same separators as the
    // raw paths.
    RemoveAll(line, s_ProjectFolder);
    for (char& c : line)
        if (c == '\\')
            c = '/';
    // Takes the last marker, since the location ends the line; that is also why the closing
    // bracket can simply be appended.
    const size_t inFile = line.rfind(kInFile);
    if (inFile != std::string::npos)
    {
        line.replace(inFile, kInFile.size(), kLocationOpen);
        line += kLocationClose;
    }
}
} // namespace

void StackTraceUtility::Reflect(calvex::ClassBuilder<StackTraceUtility>& r)
{
    r.Method("SetProjectFolder", &StackTraceUtility::SetProjectFolder, Public | Static);
    r.Method("ExtractStackTrace", &StackTraceUtility::ExtractStackTrace, Public | Static);
    r.Method("IsSystemStacktraceType", &StackTraceUtility::IsSystemStacktraceType, Public | Static);
    r.Method("ExtractStringFromExceptionInternal", &StackTraceUtility::ExtractStringFromExceptionInternal,
             Public | Static);
    r.Method("PostprocessStacktrace", &StackTraceUtility::PostprocessStacktrace, Public | Static);
}

// Stored exactly as given. The folder should end with a separator, or "C:/p/a.cs" is shortened to
// "/a.cs". Null clears it.
void StackTraceUtility::SetProjectFolder(Ref<String> folder)
{
    s_ProjectFolder = Utf8(folder);
}

Ref<String> StackTraceUtility::ExtractStackTrace()
{
    return calvex::NewString(std::string_view(ExtractFormattedStackTrace(CallerFrames("ExtractStackTrace"))));
}

// A non-null object that is not a string raises InvalidCastException, and null raises
// NullReferenceException. The prefix must open the line, so leading blanks or "at " make the
// answer false.
bool StackTraceUtility::IsSystemStacktraceType(Ref<MObject> line)
{
    if (!line.IsNull() && !calvex::IsInstanceOf(line.Get(), calvex::ClassOf<String>()))
        calvex::RaiseInvalidCast(line->GetClass(), calvex::ClassOf<String>());
    if (line.IsNull())
        calvex::RaiseNullReference();
    return StartsWithSystemPrefix(static_cast<String*>(line.Get())->ToUtf8());
}

// Writes one line per frame from top outwards, such as "Game.Player:Hit(Int32,String&) (at
// Assets/Player.cs:12)", each ended by a line break. A null top gives an empty text.
std::string StackTraceUtility::ExtractFormattedStackTrace(const calvex::StackFrame* top)
{
    std::string text;
    text.reserve(255);
    for (const calvex::StackFrame* frame = top; frame != nullptr; frame = frame->previous)
    {
        const calvex::MethodInfo* method = frame->method;
        // A frame without a method or class has nothing to name and leaves no line.
        if (method == nullptr || method->klass == nullptr)
            continue;
        const calvex::ClassInfo& type = *method->klass;
        if (!type.nameSpace.empty())
        {
            text += type.nameSpace;
            text += kNamespaceSeparator;
        }
        text += type.name;
        text += kMemberSeparator;
        text += method->name;
        text += kParametersOpen;
        for (size_t i = 0; i < method->parameters.size(); ++i)
        {
            if (i > 0)
                text += kParameterSeparator;
            text += ParameterTypeName(method->parameters[i]);
        }
        text += kParametersClose;
        if (frame->file != nullptr && frame->file[0] != '\0' && ShowsLocation(type))
        {
            std::string_view file = frame->file;
            // Only a leading folder is cut. An empty folder matches and removes nothing, so this
            // path needs no check for it.
            if (file.starts_with(s_ProjectFolder))
                file.remove_prefix(s_ProjectFolder.size());
            text += kLocationOpen;
            text += file;
            text += kMemberSeparator;
            text += std::to_string(frame->line);
            text += kLocationClose;
        }
        text += kLineEnd;
    }
    return text;
}

// Both outputs are assigned at the very end, so they keep their old values when a check raises.
void StackTraceUtility::ExtractStringFromExceptionInternal(Ref<MObject> exception, Ref<String>& message,
                                                           Ref<String>& stackTrace)
{
    if (exception.IsNull())
        calvex::RaiseFormatted(calvex::SystemExceptionClass("ArgumentException"),
                               "ExtractStringFromExceptionInternal called with null exception");
    if (!calvex::IsInstanceOf(exception.Get(), calvex::ClassOf<calvex::Exception>()))
        calvex::RaiseFormatted(
            calvex::SystemExceptionClass("ArgumentException"),
            "ExtractStringFromExceptionInternal called with an exception that was not of type "
            "System.Exception");
    std::string trace;
    std::string innermost;
    // Walks from the outer exception inwards and puts each trace in front, so the innermost comes
    // first. If A ("a", trace TA) wraps B ("b", trace TB), the text is TB, then "Rethrow as A: a",
    // then TA, and the message is "B: b".
    for (auto* current = static_cast<calvex::Exception*>(exception.Get()); current != nullptr;
         current = current->_innerException.Get())
    {
        const std::string own = Utf8(current->_stackTrace);
        trace = trace.empty() ? own : own + std::string(kLineEnd) + trace;
        innermost = current->GetClass()->name;
        const std::string said = Utf8(current->_message);
        // A message of blanks counts as none and leaves just the class name; any other is appended
        // untrimmed.
        if (!Trimmed(said).empty())
            innermost += std::string(kMessageSeparator) + said;
        if (!current->_innerException.IsNull())
            trace = std::string(kRethrowPrefix) + innermost + std::string(kLineEnd) + trace;
    }
    std::string text;
    text.reserve(trace.size() + 512);
    text += trace;
    text += kLineEnd;
    // The stack of the code that asked for the text follows the exception's own trace.
    text += ExtractFormattedStackTrace(CallerFrames("ExtractStringFromExceptionInternal"));
    message = calvex::NewString(std::string_view(innermost));
    stackTrace = calvex::NewString(std::string_view(text));
}

// Without strip, system frames and bracketed lines stay, but empty lines, native frames and
// wrapper frames are dropped either way.
Ref<String> StackTraceUtility::PostprocessStacktrace(Ref<String> trace, bool strip)
{
    if (trace.IsNull())
        return calvex::NewString(std::string_view());
    const std::string raw = trace->ToUtf8();
    std::vector<std::string_view> lines;
    // The views point into raw, which must stay unchanged while lines is in use. The last piece is
    // added before the loop ends: there end is npos, and substr limits the oversized count to the
    // text that is left. Trimming also takes the "\r" of a "\r\n" break.
    for (size_t start = 0;;)
    {
        const size_t end = raw.find('\n', start);
        lines.push_back(Trimmed(std::string_view(raw).substr(start, end - start)));
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
    std::string text;
    text.reserve(raw.size());
    for (size_t i = 0; i < lines.size(); ++i)
    {
        std::string line(lines[i]);
        if (line.empty() || line.starts_with(kNativeFramePrefix))
            continue;
        if (strip)
        {
            // Ends the whole loop, so this line and everything after it are left out.
            if (line.starts_with(kStopPrefix))
                break;
            // Of a run of system frames only the last stays, without its location. For
            // DebugLogHandler, Debug, then Game.Player, the first is dropped, Debug keeps its name
            // only and Player is untouched. The final entry has no successor to compare with and
            // is left alone.
            if (i + 1 < lines.size() && StartsWithSystemPrefix(line))
            {
                if (StartsWithSystemPrefix(lines[i + 1]))
                    continue;
                const size_t location = line.find(kLocationOpen);
                if (location != std::string::npos)
                    line.erase(location);
            }
        }
        // Tested on the raw line, before CleanLine rewrites it.
        if (ContainsWrapperMarker(line) ||
            (strip && line.starts_with(kBracketOpen) && line.ends_with(kBracketClose)))
            continue;
        CleanLine(line);
        text += line;
        text += kLineEnd;
    }
    return calvex::NewString(std::string_view(text));
}
} // namespace OrvelEngine
