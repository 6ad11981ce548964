/*
 * Sends the logger one message of each kind: plain entries, a boxed number, null, formatted text,
 * filtered messages and exceptions. Start runs the whole sequence once, unless crash is set; then
 * it only creates a FailingFinalizer, whose finalizer raises an exception. The helpers turn C
 * strings into managed objects, and the exceptions are built as chains of inner causes.
 */
#include "TourLogs.h"

#include "Scripts/EngineAPI/Core/ScriptLogger.h"

using calvex::MObject;
using calvex::Ref;
using OrvelEngine::Debug;
using OrvelEngine::LogType;

namespace Tour
{
namespace
{
Ref<MObject> Text(const char* text)
{
    return Ref<MObject>(calvex::NewString(std::string_view(text)).Get());
}

template <class... A> Ref<MObject> Formatted(const char* format, A... values)
{
    // Needs at least one value, since C++ has no array of length zero; each value must already be
    // a reference to an object, so numbers are boxed by the caller.
    const Ref<MObject> arguments[] = {values...};
    return Ref<MObject>(calvex::FormatComposite(calvex::Utf8ToUtf16(format), arguments, sizeof...(A)).Get());
}

Ref<calvex::Exception> Exception(const char* className, const char* message, Ref<calvex::Exception> inner)
{
    Ref<calvex::Exception> exception = calvex::NewException(calvex::SystemExceptionClass(className), message);
    // A null inner exception ends the chain.
    exception->_innerException = std::move(inner);
    return exception;
}

void LogFilter()
{
    Ref<OrvelEngine::ScriptLogger> logger = Debug::get_logger();
    logger->set_filterLogType(LogType::Warning);
    Debug::Log(Text("tour: dropped by the warning filter"));
    Debug::LogWarning(Text("tour: kept by the warning filter"));
    // Put back because the filter belongs to the logger Debug hands out, not to this function;
    // left at Warning, it would drop the plain log entries that follow.
    logger->set_filterLogType(LogType::Log);
}

// The native raise of an engine exception, caught here.
void LogEngineException(OrvelEngine::Transform& transform)
{
    try
    {
        // Valid indices end at the child count minus one, so this is out of range for any
        // transform: with no children it asks for child 0.
        transform.GetChild(transform.get_childCount());
    }
    catch (const calvex::ManagedThrow& thrown)
    {
        // The X format writes the code in hexadecimal, so a negative one such as -2147467261 reads
        // 80004003.
        Debug::Log(Formatted("tour: {0} says \"{1}\" with code {2:X}",
                             Text(calvex::FullNameOf(thrown.exception->GetClass()).c_str()),
                             Ref<MObject>(thrown.exception->_message.Get()),
                             Ref<MObject>(calvex::Boxed<int32_t>::New(thrown.exception->_HResult).Get())));
    }
}
} // namespace

void TourLogs::Start()
{
    if (crash)
    {
        // Its last reference goes at once; the finalizer runs at the next safe point.
        calvex::New<FailingFinalizer>();
        return;
    }
    Debug::Log(Text("tour: a log entry"));
    Debug::LogWarning(Text("tour: a warning"));
    Debug::LogError(Text("tour: an error"));
    Debug::Log(Ref<MObject>(calvex::Boxed<int32_t>::New(42).Get()));
    Debug::Log(nullptr);
    // The first value is rounded to two decimals and padded to six characters, the second padded
    // with zeros to three digits, which gives "tour:   3.14|007|end".
    Debug::Log(Formatted("tour: {0,6:F2}|{1:D3}|{2}", Ref<MObject>(calvex::Boxed<float>::New(3.14159f).Get()),
                         Ref<MObject>(calvex::Boxed<int32_t>::New(7).Get()), Text("end")));
    LogFilter();
    // Three levels deep, so the log has to show an exception, its cause and the cause of that.
    Debug::LogException(Exception(
        "Exception", "outer",
        Exception("InvalidOperationException", "middle", Exception("ArgumentException", "inner", nullptr))));
    LogEngineException(*get_transform().Get());
}

void TourLogs::Update()
{
}

void TourLogs::Reflect(calvex::ClassBuilder<TourLogs>& r)
{
    r.Field("crash", &TourLogs::crash, calvex::FA::Public);
    r.Method("Start", &TourLogs::Start);
    r.Method("Update", &TourLogs::Update);
}

void FailingFinalizer::Finalize()
{
    // Raised with two inner causes as well, so a failure inside a finalizer is reported with a
    // full chain.
    calvex::Raise(Exception("Exception", "the tour's finalizer failed",
                            Exception("InvalidOperationException", "its cause",
                                      Exception("ArgumentException", "the first cause", nullptr))));
}

void FailingFinalizer::Reflect(calvex::ClassBuilder<FailingFinalizer>& r)
{
    // Registered as the finalizer, not as a method by name, so the runtime calls it once the
    // object is unreachable.
    r.Finalizer(&FailingFinalizer::Finalize);
}
} // namespace Tour
