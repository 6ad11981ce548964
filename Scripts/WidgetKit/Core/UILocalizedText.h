#pragma once

#include "Scripts/EngineAPI/Core/MonoBehaviour.h"

// Shows the localized text of a key on the widget of its object: as a
// label's text, as the default text of the input field that owns the label,
// or as an atlas sprite's name (and the normal sprite of the button that
// tweens that sprite). It translates at start, on every later enable and on
// the localize message every root hierarchy gets when the language changes.
// Without a key the label's text at the first translation becomes the key.
namespace WidgetKit
{
class UILocalizedText : public OrvelEngine::MonoBehaviour
{
    CALVEX_CLASS(UILocalizedText, OrvelEngine::MonoBehaviour);

    calvex::Ref<calvex::String> key;
    bool started; // run-time

    // Shows a translated value; a null or empty one changes nothing.
    void SetValue(const calvex::Ref<calvex::String>& value);
    void Localize();

    void OnEnable();
    void Start();
};
} // namespace WidgetKit
