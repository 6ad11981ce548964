/*
 * Ties a control to a stored preference. Awake finds the control, OnEnable subscribes a save
 * handler and then pushes the stored value into the control, and OnDisable unsubscribes. Saving is
 * driven by the control's change event, and the handlers read the control type's static current
 * rather than the cached reference. With no such control on the object, the toggles found among
 * its children are restored by object name and saved only on disable.
 */
#include "Scripts/WidgetKit/Controls/UISavedOption.h"

#include "Scripts/EngineAPI/Core/GameObject.h"
#include "Scripts/EngineAPI/Platform/PlayerPrefs.h"
#include "Scripts/WidgetKit/Controls/PopupTexts.h"
#include "Scripts/WidgetKit/Controls/UIPopupList.h"
#include "Scripts/WidgetKit/Controls/UIProgressBar.h"
#include "Scripts/WidgetKit/Controls/UIToggle.h"

#include <string>

using calvex::Ref;
using OrvelEngine::PlayerPrefs;

namespace WidgetKit
{
namespace
{
using Handler = EventDelegate::Handler;

// Null and zero length both count as no text, for the key name as well as for a stored selection.
bool IsEmpty(const Ref<calvex::String>& text)
{
    return text.IsNull() || text->Length() == 0;
}
} // namespace

void UISavedOption::Reflect(calvex::ClassBuilder<UISavedOption>& r)
{
    using calvex::FA::Private;
    using calvex::FA::Public;
    r.Field("keyName", &UISavedOption::keyName, Public);
    r.Field("mList", &UISavedOption::mList, Private);
    r.Field("mCheck", &UISavedOption::mCheck, Private);
    r.Field("mSlider", &UISavedOption::mSlider, Private);
    r.Method<&UISavedOption::Awake>("Awake");
    r.Method<&UISavedOption::OnEnable>("OnEnable");
    r.Method<&UISavedOption::OnDisable>("OnDisable");
    r.Method("SaveSelection", &UISavedOption::SaveSelection);
    r.Method("SaveState", &UISavedOption::SaveState);
    r.Method("SaveProgress", &UISavedOption::SaveProgress);
}

// Worked out on each call, so without a keyName, renaming the object moves it to another key, and
// two objects of the same name share one preference.
Ref<calvex::String> UISavedOption::GetKey()
{
    if (!IsEmpty(keyName))
        return keyName;
    return calvex::String::FromUtf8(std::string(kSavedOptionKeyPrefix) +
                                    get_gameObject()->get_name()->ToUtf8());
}

// Has to run before OnEnable, which picks its branch by which of these references is set.
void UISavedOption::Awake()
{
    mList = GetComponent<UIPopupList>();
    mCheck = GetComponent<UIToggle>();
    mSlider = GetComponent<UIProgressBar>();
}

void UISavedOption::OnEnable()
{
    const Ref<calvex::String> key = GetKey();
    if (mList)
    {
        EventDelegate::Add(mList->onChange, Handler::Bind<&UISavedOption::SaveSelection>(this));
        const Ref<calvex::String> stored = PlayerPrefs::GetString(key);
        // Without stored text the list keeps its present choice.
        if (!IsEmpty(stored))
            mList->set_value(stored);
    }
    else if (mCheck)
    {
        EventDelegate::Add(mCheck->onChange, Handler::Bind<&UISavedOption::SaveState>(this));
        // The state is kept as 1 or 0, and startsActive decides until something has been stored.
        mCheck->set_value(PlayerPrefs::GetInt(key, mCheck->startsActive ? 1 : 0) != 0);
    }
    else if (mSlider)
    {
        EventDelegate::Add(mSlider->onChange, Handler::Bind<&UISavedOption::SaveProgress>(this));
        // The bar's own value is the default, so with nothing stored the stepped value stays the
        // same and SetValue runs no handler.
        mSlider->SetValue(PlayerPrefs::GetFloat(key, mSlider->GetValue()));
    }
    else
    {
        const Ref<calvex::String> stored = PlayerPrefs::GetString(key);
        const OrvelEngine::ArrayOf<UIToggle> toggles = GetComponentsInChildren<UIToggle>(true);
        // Toggles that do not match are set as well, so one that was on before goes off.
        for (uint32_t i = 0; i < toggles->Length(); ++i)
            (*toggles)[i]->set_value((*toggles)[i]->get_gameObject()->get_name() == stored);
    }
}

void UISavedOption::OnDisable()
{
    if (mCheck)
        EventDelegate::Remove(mCheck->onChange, Handler::Bind<&UISavedOption::SaveState>(this));
    else if (mList)
        EventDelegate::Remove(mList->onChange, Handler::Bind<&UISavedOption::SaveSelection>(this));
    else if (mSlider)
        EventDelegate::Remove(mSlider->onChange, Handler::Bind<&UISavedOption::SaveProgress>(this));
    else
    {
        const OrvelEngine::ArrayOf<UIToggle> toggles = GetComponentsInChildren<UIToggle>(true);
        // Stops at the first toggle that is on. If none is, nothing is written and the name stored
        // earlier stays.
        for (uint32_t i = 0; i < toggles->Length(); ++i)
            if ((*toggles)[i]->get_value())
            {
                PlayerPrefs::SetString(GetKey(), (*toggles)[i]->get_gameObject()->get_name());
                return;
            }
    }
}

// With no list as current, the stored choice is left alone.
void UISavedOption::SaveSelection()
{
    if (UIPopupList::current)
        PlayerPrefs::SetString(GetKey(), UIPopupList::current->get_value());
}

void UISavedOption::SaveState()
{
    if (UIToggle::current)
        PlayerPrefs::SetInt(GetKey(), UIToggle::current->get_value() ? 1 : 0);
}

// The bar sets current only while its handlers run, so a call from elsewhere saves nothing. The
// stepped value is stored: with 5 steps, a raw 0.6 is saved as 0.5.
void UISavedOption::SaveProgress()
{
    if (UIProgressBar::current)
        PlayerPrefs::SetFloat(GetKey(), UIProgressBar::current->GetValue());
}
} // namespace WidgetKit
