/*
 * Keeps a map from font object to the texts using it and relays the engine's rebuild notice to
 * them. TrackText and UntrackText add and drop entries, and the first and last entry switch the
 * subscription on and off.
 */
#include "Scripts/EngineUI/Core/FontUpdateTracker.h"

#include "Scripts/EngineUI/Core/PooledLists.h"
#include "Scripts/EngineUI/Core/Text.h"

#include <algorithm>

using calvex::Ref;

namespace OrvelEngine::UI
{
namespace
{
Font::RebuildHandler Handler()
{
    return Font::RebuildHandler::Bind<&FontUpdateTracker::RebuildForFont>();
}
} // namespace

FontUpdateTracker& FontUpdateTracker::instance()
{
    // Allocated once and never deleted, so no destructor runs on the map at program exit.
    static FontUpdateTracker* tracker = new FontUpdateTracker();
    return *tracker;
}

void FontUpdateTracker::TrackText(const Ref<Text>& text)
{
    const Ref<Font> font = text->get_font();
    if (font == nullptr)
        return;
    FontUpdateTracker& tracker = instance();
    auto found = tracker.m_Tracked.find(font.Object());
    if (found == tracker.m_Tracked.end())
    {
        // Tested before the emplace; afterwards the map is never empty and the handler would not
        // be added.
        if (tracker.m_Tracked.empty())
            Font::AddRebuildHandler(Handler());
        found = tracker.m_Tracked.emplace(font.Object(), Entry{font, {}}).first;
    }
    std::vector<Ref<Text>>& texts = found->second.texts;
    if (std::find(texts.begin(), texts.end(), text) == texts.end())
        texts.push_back(text);
}

void FontUpdateTracker::UntrackText(const Ref<Text>& text)
{
    // Looks under the text's current font, so a text must be untracked before its font is changed.
    const Ref<Font> font = text->get_font();
    if (font == nullptr)
        return;
    FontUpdateTracker& tracker = instance();
    const auto found = tracker.m_Tracked.find(font.Object());
    if (found == tracker.m_Tracked.end())
        return;
    std::erase(found->second.texts, text);
    if (!found->second.texts.empty())
        return;
    tracker.m_Tracked.erase(found);
    if (tracker.m_Tracked.empty())
        Font::RemoveRebuildHandler(Handler());
}

void FontUpdateTracker::RebuildForFont(Ref<Font> font)
{
    FontUpdateTracker& tracker = instance();
    const auto found = tracker.m_Tracked.find(font.Object());
    if (found == tracker.m_Tracked.end())
        return;
    // After this copy `found` is not used again, since a callback may erase the entry it points
    // to.
    const PooledList<Ref<Text>> texts;
    for (const Ref<Text>& text : found->second.texts)
        texts->Add(text);
    for (int32_t i = 0; i < texts->Count(); ++i)
        texts->At(i)->OnFontTextureRebuilt();
}

size_t FontUpdateTracker::TrackedCount(const Ref<Font>& font)
{
    const auto found = instance().m_Tracked.find(font.Object());
    return found == instance().m_Tracked.end() ? 0 : found->second.texts.size();
}
} // namespace OrvelEngine::UI
