/*
 * Hides pop-ups and runs a notice that pauses the game while it is open. Start fills the three
 * labels from the text table, OnEnable sets the pause each time the notice is enabled, and Close
 * hides it and lifts the pause.
 */
#include "Scripts/Game/PopupBase.h"

#include "Scripts/EngineAPI/Core/GameObject.h"
#include "Scripts/Game/GameSettings.h"
#include "Scripts/Game/GameTexts.h"
#include "Scripts/Game/TextTable.h"
#include "Scripts/WidgetKit/Core/UILabel.h"

using calvex::Ref;

namespace TouchGame
{
void PopupBase::Reflect(calvex::ClassBuilder<PopupBase>& r)
{
    r.Method("Hide", &PopupBase::Hide);
}

// Static and open to any component, so the caller need not be a PopupBase. It leaves the pause
// alone; a notice hidden only through here stays paused, which is why Close lifts it as well.
void PopupBase::Hide(const Ref<OrvelEngine::Component>& popup)
{
    popup->get_gameObject()->SetActive(false);
}

void NoticePopup::Reflect(calvex::ClassBuilder<NoticePopup>& r)
{
    r.Field("firstLabel", &NoticePopup::firstLabel, calvex::FA::Public);
    r.Field("secondLabel", &NoticePopup::secondLabel, calvex::FA::Public);
    r.Field("thirdLabel", &NoticePopup::thirdLabel, calvex::FA::Public);
    r.Method<&NoticePopup::Start>("Start");
    r.Method<&NoticePopup::OnEnable>("OnEnable");
    r.Method<&NoticePopup::Close>("Close");
}

void NoticePopup::Start()
{
    const Ref<TextTable> table = TextTable::GetInstance();
    firstLabel->SetText(table->GetText(calvex::String::FromUtf8(kNoticeKeys[0])));
    secondLabel->SetText(table->GetText(calvex::String::FromUtf8(kNoticeKeys[1])));
    thirdLabel->SetText(table->GetText(calvex::String::FromUtf8(kNoticeKeys[2])));
}

void NoticePopup::OnEnable()
{
    GameSettings::SetPaused(true);
}

void NoticePopup::Close()
{
    Hide(Ref<OrvelEngine::Component>(this));
    GameSettings::SetPaused(false);
}
} // namespace TouchGame
