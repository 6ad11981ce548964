/*
 * Pays one coin for a tap while armed and answers it with a width bounce. The armed flag links Arm
 * to OnClick, and the tween's finish callback links OnClick to Restore, which undoes what Arm and
 * the bounce changed on screen. Start has to run before the first tap, since it finds the widget
 * and the width that Restore goes back to.
 */
#include "Scripts/Game/Screens/TapRewardTarget.h"

#include "Scripts/EngineAPI/Audio/AudioClip.h"
#include "Scripts/EngineAPI/Core/GameObject.h"
#include "Scripts/Game/GameSettings.h"
#include "Scripts/Game/MainGameController.h"
#include "Scripts/WidgetKit/Core/KitTexts.h"
#include "Scripts/WidgetKit/Core/UIWidget.h"
#include "Scripts/WidgetKit/Core/WidgetTools.h"
#include "Scripts/WidgetKit/Tweens/TweenWidth.h"

using calvex::Ref;

namespace TouchGame
{
namespace
{
constexpr int32_t kBounceWidth = 300;
constexpr float kBounceSeconds = 0.5f;
} // namespace

void TapRewardTarget::Reflect(calvex::ClassBuilder<TapRewardTarget>& r)
{
    r.Field("idleTween", &TapRewardTarget::idleTween, calvex::FA::Public);
    r.Field("controller", &TapRewardTarget::controller, calvex::FA::Public);
    r.Field("tapClip", &TapRewardTarget::tapClip, calvex::FA::Public);
    r.Field("widget", &TapRewardTarget::widget, calvex::FA::Private);
    r.Field("restWidth", &TapRewardTarget::restWidth, calvex::FA::Private);
    r.Field("marker", &TapRewardTarget::marker, calvex::FA::Public);
    r.Field("bounceCurve", &TapRewardTarget::bounceCurve, calvex::FA::Public);
    r.Field("armed", &TapRewardTarget::armed, calvex::FA::Private);
    r.Method<&TapRewardTarget::Start>("Start");
    r.Method<&TapRewardTarget::Arm>("Arm");
    r.Method(WidgetKit::kClickMessage, &TapRewardTarget::OnClick);
    r.Method<&TapRewardTarget::Restore>("Restore");
}

void TapRewardTarget::Start()
{
    widget = GetComponent<WidgetKit::UIWidget>();
    // Measured once, before a bounce can change it; reading the width in OnClick could catch the
    // widget in mid-bounce.
    if (widget)
        restWidth = widget->GetWidth();
}

void TapRewardTarget::Arm()
{
    marker->get_gameObject()->SetActive(true);
    idleTween->set_enabled(false);
    armed = true;
}

void TapRewardTarget::OnClick()
{
    // Further taps after the paid one end here until Arm runs again.
    if (!armed)
        return;
    armed = false;
    controller->AddCoinsWithReaction(1);
    const Ref<WidgetKit::TweenWidth> bounce =
        WidgetKit::TweenWidth::Begin(widget, kBounceSeconds, kBounceWidth, bounceCurve);
    bounce->SetOnFinished(WidgetKit::EventDelegate::Handler::Bind<&TapRewardTarget::Restore>(this));
    WidgetKit::WidgetTools::PlaySound(tapClip, GameSettings::seVolume, 1.0f);
}

void TapRewardTarget::Restore()
{
    // Set outright, so the resting width returns whatever value bounceCurve ends on.
    widget->SetWidth(restWidth);
    marker->get_gameObject()->SetActive(false);
    idleTween->set_enabled(true);
    // Enabling alone would go on from where Arm stopped the tween; the reset makes it begin again.
    idleTween->ResetToStart();
}
} // namespace TouchGame
