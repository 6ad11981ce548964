/*
 * Builds the parser's two kinds of error: a plain one carrying a reason, and a wrapper whose
 * message joins a line number with that reason.
 */
#include "Scripts/CharacterModel/Runtime/JsonException.h"

#include "Scripts/CharacterModel/CharacterTexts.h"

#include <cstdio>
#include <string>

namespace Puppet
{
void JsonException::Reflect(calvex::ClassBuilder<JsonException>& r)
{
    using Plain = void (JsonException::*)();
    using WithMessage = void (JsonException::*)(calvex::Ref<calvex::String>);
    r.Method(".ctor", static_cast<Plain>(&JsonException::Ctor));
    r.Method(".ctor", static_cast<WithMessage>(&JsonException::Ctor));
}

void RaiseJsonError(const char* message)
{
    calvex::Raise(calvex::NewException(calvex::ClassOf<JsonException>(), message));
}

void RaiseJsonErrorAtLine(int32_t line, const calvex::Ref<calvex::Exception>& inner)
{
    // A missing error or message becomes an empty reason, so the format always gets a valid
    // string.
    const std::string reason =
        inner.IsNull() || inner->_message.IsNull() ? std::string() : inner->_message->ToUtf8();
    // The first call only measures. The second may write size + 1 characters, because its
    // terminator falls on the string's own.
    const int size = std::snprintf(nullptr, 0, kJsonAtLineFormat, line, reason.c_str());
    std::string message(static_cast<size_t>(size), '\0');
    std::snprintf(message.data(), message.size() + 1, kJsonAtLineFormat, line, reason.c_str());
    calvex::Ref<calvex::Exception> wrapped =
        calvex::NewException(calvex::ClassOf<JsonException>(), message.c_str());
    wrapped->_innerException = inner;
    calvex::Raise(wrapped);
}
} // namespace Puppet
