#pragma once

#include "Scripts/EngineAPI/Core/MonoBehaviour.h"
#include "Scripts/Game/TextTableAsset.h"

#include <set>
#include <string>

namespace TouchGame
{
// The game's one text table, on a persistent object of its own made on first use: it loads the table
// asset from the resources when it wakes and answers texts by key in the settings' language, each at
// sign turned into a line feed. A missing table, or a resource of another type, is logged once and
// every text is empty; a key no row holds gives the empty text and one warning naming it.
class TextTable : public OrvelEngine::MonoBehaviour
{
    CALVEX_CLASS(TextTable, OrvelEngine::MonoBehaviour);

public:
    calvex::Ref<TextTableAsset> asset;
    static inline calvex::Ref<TextTable> instance;

    // The live table, made (with its object kept across scene loads) when there is none.
    static calvex::Ref<TextTable> GetInstance();
    calvex::Ref<calvex::String> GetText(const calvex::Ref<calvex::String>& key);

    void Awake();
    void OnDestroy();

private:
    std::set<std::u16string> m_WarnedKeys;
};
} // namespace TouchGame
