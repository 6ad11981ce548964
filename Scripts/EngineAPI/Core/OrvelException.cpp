/*
 * Fills in the engine's exception through a chain of managed constructors: the plain one supplies
 * a default text, the message one adds a null inner exception, and the two-argument one stores the
 * fields.
 */
#include "Scripts/EngineAPI/Core/OrvelException.h"

using calvex::MObject;
using calvex::Ref;
using calvex::String;

namespace OrvelEngine
{
void OrvelException::Reflect(calvex::ClassBuilder<OrvelException>& r)
{
    using Plain = void (OrvelException::*)();
    using WithMessage = void (OrvelException::*)(Ref<calvex::String>);
    using WithInner = void (OrvelException::*)(Ref<calvex::String>, Ref<calvex::Exception>);
    using Serialized = void (OrvelException::*)(Ref<calvex::SerializationInfo>, calvex::StreamingContext);
    r.Method(".ctor", static_cast<Plain>(&OrvelException::Ctor));
    r.Method(".ctor", static_cast<WithMessage>(&OrvelException::Ctor));
    r.Method(".ctor", static_cast<WithInner>(&OrvelException::Ctor));
    // The cast picks the overload; this constructor alone is registered as Family, so only the
    // class and its derived classes may call it.
    r.Method(".ctor", static_cast<Serialized>(&OrvelException::Ctor), calvex::FA::Family);
}

void OrvelException::Ctor()
{
    Ctor(calvex::NewString(std::string_view("An engine error occurred.")));
}

void OrvelException::Ctor(Ref<calvex::String> message)
{
    Ctor(std::move(message), nullptr);
}

void OrvelException::Ctor(Ref<calvex::String> message, Ref<calvex::Exception> inner)
{
    _message = std::move(message);
    _innerException = std::move(inner);
    // As a signed 32-bit number the code is -2147467261.
    _HResult = kHResult;
}

void OrvelException::Ctor(Ref<calvex::SerializationInfo> info, calvex::StreamingContext)
{
    if (info.IsNull())
        calvex::RaiseFormatted(calvex::SystemExceptionClass("ArgumentNullException"), "%s",
                               "Value cannot be null.\nParameter name: info");
    // This constructor does not pass through the two-argument one, so it sets the result code
    // itself.
    _HResult = kHResult;
}
} // namespace OrvelEngine
