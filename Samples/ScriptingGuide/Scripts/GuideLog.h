#pragma once

#include "Scripts/EngineAPI/Core/Debug.h"

#include <string_view>

namespace Guide
{
// Debug::Log takes any object and logs its text form: a plain text goes in a string.
inline void Log(std::string_view text)
{
    OrvelEngine::Debug::Log(calvex::Ref<calvex::MObject>(calvex::NewString(text)));
}
} // namespace Guide
