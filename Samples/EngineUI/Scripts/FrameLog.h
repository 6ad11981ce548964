#pragma once

#include "Runtime/Core/Utilities/Format.h"
#include "Scripts/EngineAPI/Core/Debug.h"
#include "Scripts/EngineAPI/Core/Time.h"

#include <string>

namespace UISample
{
// Logs "frame N: TEXT", the form the engine UI checks match their expected lines in.
inline void Write(const std::string& text)
{
    const int32_t frame = OrvelEngine::Time::get_frameCount();
    const std::string line = Format("frame %d: %s", frame, text.c_str());
    OrvelEngine::Debug::Log(calvex::Ref<calvex::MObject>(calvex::NewString(std::string_view(line)).Get()));
}
} // namespace UISample
