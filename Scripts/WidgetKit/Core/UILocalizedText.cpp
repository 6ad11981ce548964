/*
 * Looks the key up in Localization and hands the result to one target on the same object: a label
 * if there is one, otherwise a sprite. Start, later enables and the localize message all run
 * Localize, which passes the text on to SetValue.
 */
#include "Scripts/WidgetKit/Core/UILocalizedText.h"

#include "Scripts/WidgetKit/Core/ControlHooks.h"
#include "Scripts/WidgetKit/Core/KitTexts.h"
#include "Scripts/WidgetKit/Core/Localization.h"
#include "Scripts/WidgetKit/Core/UIInput.h"
#include "Scripts/WidgetKit/Core/UILabel.h"
#include "Scripts/WidgetKit/Core/UISprite.h"
#include "Scripts/WidgetKit/Core/WidgetTools.h"

using calvex::Ref;

namespace WidgetKit
{
namespace
{
bool IsEmpty(const Ref<calvex::String>& text)
{
    return text.IsNull() || text->Length() == 0;
}
} // namespace

void UILocalizedText::Reflect(calvex::ClassBuilder<UILocalizedText>& r)
{
    r.Field("key", &UILocalizedText::key, calvex::FA::Public);
    // Not stored, so a loaded object begins untranslated and waits for Start.
    r.Field("started", &UILocalizedText::started, calvex::FA::Private | calvex::FA::NotSerialized);
    r.Method("SetValue", &UILocalizedText::SetValue);
    r.Method("Localize", &UILocalizedText::Localize);
    r.Method(kLocalizeMessage, &UILocalizedText::Localize);
    r.Method<&UILocalizedText::OnEnable>("OnEnable");
    r.Method<&UILocalizedText::Start>("Start");
}

void UILocalizedText::SetValue(const Ref<calvex::String>& value)
{
    if (IsEmpty(value))
        return;
    if (Ref<UILabel> label = GetComponent<UILabel>(); !label.IsNull())
    {
        // A field's own label shows the field's text; the translation is what it shows when empty.
        Ref<UIInput> input = WidgetTools::FindUpward<UIInput>(label->get_gameObject());
        // Only the field's own label is redirected; another label below the same field gets the
        // text directly.
        if (!input.IsNull() && input->label.Get() == label.Get())
            input->SetDefaultText(value);
        else
            label->SetText(value);
        return;
    }
    Ref<UISprite> sprite = GetComponent<UISprite>();
    if (sprite.IsNull())
        return;
    const ControlHooks& hooks = GetControlHooks();
    // The button must learn the new name too, or its next state change could bring back the old
    // sprite.
    if (hooks.setButtonNormalSprite != nullptr)
        hooks.setButtonNormalSprite(sprite->get_gameObject(), value);
    sprite->SetSpriteName(value);
    sprite->SnapToPixels();
}

void UILocalizedText::Localize()
{
    // The label's text is adopted once; from then on the key is set and translated text cannot
    // replace it.
    if (IsEmpty(key))
        if (Ref<UILabel> label = GetComponent<UILabel>(); !label.IsNull())
            key = label->GetText();
    if (!IsEmpty(key))
        SetValue(Localization::Get(key));
}

void UILocalizedText::OnEnable()
{
    // Before Start has run, an enable does nothing, so the first translation is left to Start.
    if (started)
        Localize();
}

void UILocalizedText::Start()
{
    started = true;
    Localize();
}
} // namespace WidgetKit
