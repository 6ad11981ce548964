#pragma once

#include "Platform/Calvex/Calvex.h"
#include <cstdint>

namespace OrvelEngine
{
// The engine's own exception; every constructor, and so every native raise,
// sets the result code 0x80004003.
class OrvelException : public calvex::Exception
{
    CALVEX_CLASS(OrvelException, calvex::Exception);
    static constexpr int32_t kHResult = static_cast<int32_t>(0x80004003u);
    // A fixed default message.
    void Ctor();
    void Ctor(calvex::Ref<calvex::String> message);
    void Ctor(calvex::Ref<calvex::String> message, calvex::Ref<calvex::Exception> inner);
    // A null info raises ArgumentNullException, as System.Exception's does.
    void Ctor(calvex::Ref<calvex::SerializationInfo> info, calvex::StreamingContext context);
};
} // namespace OrvelEngine
