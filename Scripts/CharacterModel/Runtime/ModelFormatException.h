#pragma once

#include "Platform/Calvex/Calvex.h"

// The errors a model file raises while it is read: a format error for a
// stream the reader refuses, and the end-of-stream error, a format error of
// its own class, for any read past the last byte. Both carry a message only.
namespace Puppet
{
class ModelFormatException : public calvex::Exception
{
    CALVEX_CLASS(ModelFormatException, calvex::Exception);

    void Ctor() {}
    void Ctor(calvex::Ref<calvex::String> message) { _message = std::move(message); }
};

class EndOfModelStreamException : public ModelFormatException
{
    CALVEX_CLASS(EndOfModelStreamException, ModelFormatException);
};

[[noreturn]] void RaiseModelFormatError(const char* format, ...) __attribute__((format(printf, 1, 2)));
[[noreturn]] void RaiseEndOfModelStream();
} // namespace Puppet
