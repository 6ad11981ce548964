/*
 * Finds a text by key with a linear scan over the rows and picks the column for a language number.
 * Null means that no row could be matched, whereas an empty string can mean that a row matched
 * without a text in that column; TextTable warns on the first and stays silent on the second.
 */
#include "Scripts/Game/TextTableAsset.h"

namespace TouchGame
{
void TextTableEntry::Reflect(calvex::ClassBuilder<TextTableEntry>& r)
{
    using calvex::FA::Public;
    r.Field("key", &TextTableEntry::key, Public);
    r.Field("chineseText", &TextTableEntry::chineseText, Public);
    r.Field("englishText", &TextTableEntry::englishText, Public);
    r.Field("japaneseText", &TextTableEntry::japaneseText, Public);
}

void TextTableAsset::Reflect(calvex::ClassBuilder<TextTableAsset>& r)
{
    r.Field("entries", &TextTableAsset::entries, calvex::FA::Public);
}

calvex::Ref<calvex::String> TextTableAsset::Lookup(const calvex::Ref<calvex::String>& key,
                                                   int32_t language) const
{
    if (entries.IsNull() || key.IsNull())
        return {};
    const std::u16string_view wanted = key->View();
    for (int32_t i = 0; i < entries->Count(); ++i)
    {
        const calvex::Ref<TextTableEntry>& entry = entries->At(i);
        // Rows that are null or have no key are passed over. The comparison is exact, so keys that
        // differ in case are different keys.
        if (entry.IsNull() || entry->key.IsNull() || entry->key->View() != wanted)
            continue;
        // Language 41 reads chineseText, 22 reads japaneseText, and 10, like other numbers not
        // listed, reads englishText.
        const calvex::Ref<calvex::String>& text = language == 6 || language == 40 || language == 41
                                                      ? entry->chineseText
                                                  : language == 22 ? entry->japaneseText
                                                                   : entry->englishText;
        return text.IsNull() ? calvex::NewString(std::u16string_view()) : text;
    }
    return {};
}
} // namespace TouchGame
