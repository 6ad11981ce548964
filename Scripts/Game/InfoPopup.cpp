/*
 * Looks a picture id up in the scene's catalogue and puts the sprite and the looked-up text on the
 * pop-up's widgets. The search runs in list order and stops at the first entry with the id, so a
 * later duplicate has no effect.
 */
#include "Scripts/Game/InfoPopup.h"

#include "Scripts/Game/TextTable.h"
#include "Scripts/WidgetKit/Core/UILabel.h"
#include "Scripts/WidgetKit/Core/UISprite.h"

using calvex::Ref;

namespace TouchGame
{
void InfoPictureEntry::Reflect(calvex::ClassBuilder<InfoPictureEntry>& r)
{
    r.Field("id", &InfoPictureEntry::id, calvex::FA::Public);
    r.Field("spriteName", &InfoPictureEntry::spriteName, calvex::FA::Public);
}

void InfoPictureCatalog::Reflect(calvex::ClassBuilder<InfoPictureCatalog>& r)
{
    r.Field("entries", &InfoPictureCatalog::entries, calvex::FA::Public);
}

void InfoPopup::Reflect(calvex::ClassBuilder<InfoPopup>& r)
{
    r.Field("picture", &InfoPopup::picture, calvex::FA::Public);
    r.Field("textLabel", &InfoPopup::textLabel, calvex::FA::Public);
    r.Field("pictureCatalog", &InfoPopup::pictureCatalog, calvex::FA::Public);
    r.Method("Show", &InfoPopup::Show);
}

void InfoPopup::Show(const Ref<calvex::String>& pictureId, const Ref<calvex::String>& textKey)
{
    if (!pictureCatalog)
        return;
    Ref<calvex::String> shown = pictureId;
    // A null id becomes the empty text here, so the comparison in the loop needs no null case. The
    // loop's own test of pictureId then keeps a null id from matching an entry whose id is empty.
    const std::string id = pictureId.IsNull() ? std::string() : pictureId->ToUtf8();
    const int32_t count = pictureCatalog->entries ? pictureCatalog->entries->Count() : 0;
    for (int32_t i = 0; i < count; ++i)
    {
        const Ref<InfoPictureEntry> entry = pictureCatalog->entries->At(i);
        if (!entry.IsNull() && !entry->id.IsNull() && entry->id->ToUtf8() == id && !pictureId.IsNull())
        {
            picture->SetSpriteName(entry->spriteName);
            shown = TextTable::GetInstance()->GetText(textKey);
            break;
        }
    }
    textLabel->SetText(shown);
}
} // namespace TouchGame
