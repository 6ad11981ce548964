#pragma once

#include "Scripts/EngineAPI/Core/Debug.h"

#include <string_view>

namespace Tour
{
// The tour logs plain texts; Debug takes any object as the message, so the text goes in a string.
inline void Log(std::string_view text)
{
    OrvelEngine::Debug::Log(calvex::Ref<calvex::MObject>(calvex::NewString(text)));
}
} // namespace Tour
