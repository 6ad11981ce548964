#include "Scripts/CharacterModel/Runtime/DrawingException.h"

#include <string_view>

namespace Puppet
{
void DrawingException::Reflect(calvex::ClassBuilder<DrawingException>& r)
{
    r.Field("idText", &DrawingException::idText, calvex::FA::Public);
    r.Field("messageText", &DrawingException::messageText, calvex::FA::Public);
    r.Method(".ctor", &DrawingException::Ctor);
}

void DrawingException::Ctor(const calvex::Ref<calvex::String>& id, const calvex::Ref<calvex::String>& message)
{
    // The engine's log prints an exception's message: an empty one, never a missing one.
    _message = calvex::NewString(std::string_view());
    idText = id;
    messageText = message;
}
} // namespace Puppet
