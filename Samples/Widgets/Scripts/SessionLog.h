#pragma once

#include "Scripts/EngineAPI/Core/Debug.h"

#include <string>
#include <string_view>

namespace Widgets
{
// Writes "SESSION: FRAME: LINE" to the player's log: check-widgets.sh takes each session's lines by their
// prefix and compares them with the session's expected file.
inline void WriteSessionLine(std::string_view session, int32_t frame, std::string_view line)
{
    std::string text(session);
    text += ": " + std::to_string(frame) + ": ";
    text += line;
    OrvelEngine::Debug::Log(calvex::Ref<calvex::MObject>(calvex::NewString(std::string_view(text))));
}
} // namespace Widgets
