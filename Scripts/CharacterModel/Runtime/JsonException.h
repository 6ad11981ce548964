#pragma once

#include "Platform/Calvex/Calvex.h"

// The error JsonParser raises for a text it refuses: its message names the
// line, its inner error (of the same class) what was wrong there.
namespace Puppet
{
class JsonException : public calvex::Exception
{
    CALVEX_CLASS(JsonException, calvex::Exception);

    void Ctor() {}
    void Ctor(calvex::Ref<calvex::String> message) { _message = std::move(message); }
};

[[noreturn]] void RaiseJsonError(const char* message);
// Raises a new error naming the line, with the caught error inside.
[[noreturn]] void RaiseJsonErrorAtLine(int32_t line, const calvex::Ref<calvex::Exception>& inner);
} // namespace Puppet
