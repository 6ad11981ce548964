/*
 * Registers the two error classes of model reading and provides the functions that raise them, so
 * callers need not build an exception themselves.
 */
#include "Scripts/CharacterModel/Runtime/ModelFormatException.h"

#include "Scripts/CharacterModel/CharacterTexts.h"

#include <cstdarg>

namespace Puppet
{
void ModelFormatException::Reflect(calvex::ClassBuilder<ModelFormatException>& r)
{
    using Plain = void (ModelFormatException::*)();
    using WithMessage = void (ModelFormatException::*)(calvex::Ref<calvex::String>);
    // Ctor is overloaded, so its address alone is ambiguous; the cast to a member pointer type
    // picks the overload.
    r.Method(".ctor", static_cast<Plain>(&ModelFormatException::Ctor));
    r.Method(".ctor", static_cast<WithMessage>(&ModelFormatException::Ctor));
}

void EndOfModelStreamException::Reflect(calvex::ClassBuilder<EndOfModelStreamException>&)
{
}

// The arguments follow printf rules, and the format attribute in the header lets the compiler
// check them.
void RaiseModelFormatError(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    calvex::RaiseFormattedV(calvex::ClassOf<ModelFormatException>(), format, args);
}

void RaiseEndOfModelStream()
{
    calvex::Raise(calvex::NewException(calvex::ClassOf<EndOfModelStreamException>(), kEndOfStreamMessage));
}
} // namespace Puppet
