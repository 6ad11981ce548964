/*
 * Converts a runtime string to UTF-8; null gives empty text.
 */
#include "Scripts/EngineUI/EventSystem/UIText.h"

namespace OrvelEngine::UI
{
std::string TextOf(const calvex::Ref<calvex::String>& text)
{
    return text.IsNull() ? std::string() : text->ToUtf8();
}
} // namespace OrvelEngine::UI
