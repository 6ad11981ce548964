#pragma once

#include "Scripts/EngineAPI/Text/Font.h"

#include <unordered_map>
#include <vector>

// Which texts use which font, so that every text on a font lays itself out again when the engine rebuilt
// that font's glyph texture. It listens to the engine's rebuild notice exactly while it tracks a font.
// Texts without a font are neither tracked nor untracked; tracking twice keeps one entry. A text may
// untrack itself (or others) while it is being told of a rebuild: the walk goes over a copy, so no text
// is skipped. Main thread only.
namespace OrvelEngine::UI
{
class Text;

class FontUpdateTracker
{
public:
    static void TrackText(const calvex::Ref<Text>& text);
    static void UntrackText(const calvex::Ref<Text>& text);
    // The engine's notice: every text tracked under the font at the moment it came is told.
    static void RebuildForFont(calvex::Ref<Font> font);

    // For tests: the texts under a font (none when it is not tracked), whether the notice is subscribed.
    static size_t TrackedCount(const calvex::Ref<Font>& font);
    static bool IsSubscribed() { return !instance().m_Tracked.empty(); }

private:
    struct Entry
    {
        calvex::Ref<Font> font;
        std::vector<calvex::Ref<Text>> texts;
    };

    static FontUpdateTracker& instance();

    std::unordered_map<const calvex::MObject*, Entry> m_Tracked;
};
} // namespace OrvelEngine::UI
