/*
 * A managed exception that carries a Java error's text and stack trace, and shows the Java trace
 * ahead of the managed one.
 */
#include "Scripts/EngineAPI/Platform/JavaException.h"

namespace OrvelEngine
{
void JavaException::Reflect(calvex::ClassBuilder<JavaException>& r)
{
    r.Field("mJavaStackTrace", &JavaException::mJavaStackTrace, calvex::FA::Private);
    r.Method(".ctor", &JavaException::Ctor);
    r.Method("get_StackTrace", &JavaException::get_StackTrace, calvex::MA::Public | calvex::MA::Virtual);
}

void JavaException::Ctor(calvex::Ref<calvex::String> message, calvex::Ref<calvex::String> javaStackTrace)
{
    _message = std::move(message);
    mJavaStackTrace = std::move(javaStackTrace);
}

// Either trace may be null and then adds nothing; with both null the result is an empty string. No
// separator is put between them.
calvex::Ref<calvex::String> JavaException::get_StackTrace() const
{
    std::string text = mJavaStackTrace.IsNull() ? std::string() : mJavaStackTrace->ToUtf8();
    if (!_stackTrace.IsNull())
        text += _stackTrace->ToUtf8();
    return calvex::NewString(std::string_view(text));
}
} // namespace OrvelEngine
