#pragma once

#include "Scripts/EngineAPI/Core/Debug.h"

#include <string_view>

// The samples log plain texts; Debug takes any object as the message.
namespace SampleLog
{
inline calvex::Ref<calvex::MObject> Text(std::string_view text)
{
    return calvex::Ref<calvex::MObject>(calvex::NewString(text));
}
inline void Log(std::string_view text)
{
    OrvelEngine::Debug::Log(Text(text));
}
} // namespace SampleLog
