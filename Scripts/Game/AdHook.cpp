/*
 * Connects the game to the offer client through event handlers. OnEnable and OnDisable run the
 * same Subscribe list in opposite directions, and the two request methods start the work by asking
 * a placement for content. The answers come back as events: content that is ready gets shown, and
 * the shown, dismissed and video events switch the audio pause. Each handler also writes a log
 * line through Say.
 */
#include "Scripts/Game/AdHook.h"

#include "Scripts/EngineAPI/Audio/AudioListener.h"
#include "Scripts/EngineAPI/Core/Debug.h"
#include "Scripts/EngineAPI/Core/Time.h"
#include "Scripts/Game/GameTexts.h"
#include "Scripts/Game/MainGameController.h"
#include "Scripts/Game/Offers/OfferClient.h"
#include "Scripts/Game/Offers/OfferClientComponent.h"
#include "Scripts/Game/Offers/OfferPlacement.h"

#include <string>

using calvex::Ref;
using calvex::String;

namespace TouchGame
{
namespace
{
std::string Utf8(const Ref<String>& text)
{
    // Null becomes an empty string, so handlers can build their log line from any argument without
    // a check.
    return text.IsNull() ? std::string() : text->ToUtf8();
}

std::string NameOf(const Ref<OfferPlacement>& placement)
{
    // A missing placement and a placement without a name both log as empty.
    return placement.IsNull() ? std::string() : Utf8(placement->GetName());
}

// Each line names its frame, as the offer client's answers arrive a frame after what asked for them.
void Say(const std::string& text)
{
    const std::string frame = "frame " + std::to_string(OrvelEngine::Time::get_frameCount()) + ": ";
    OrvelEngine::Debug::Log(Ref<calvex::MObject>(String::FromUtf8(kOfferLogPrefix + frame + text).Get()));
}

void PauseAudio(bool pause)
{
    // This is an on/off value, not a count: one false ends the pause however many times true was
    // set before.
    OrvelEngine::AudioListener::set_pause(pause);
}

// Subscribes (or unsubscribes) one handler of the hook to one event of the client.
template <auto Handler, class D> void Link(D& event, AdHook* hook, bool add)
{
    // The delegate is built anew on each call, so Remove has to recognise it by its handler and
    // hook.
    const D handler = D::template Bind<Handler>(hook);
    if (add)
        OfferClient::Add(event, handler);
    else
        OfferClient::Remove(event, handler);
}
} // namespace

void AdHook::Reflect(calvex::ClassBuilder<AdHook>& r)
{
    r.Field("firstPlacement", &AdHook::firstPlacement, calvex::FA::Private);
    r.Field("secondPlacement", &AdHook::secondPlacement, calvex::FA::Private);
    r.Field("clientLink", &AdHook::clientLink, calvex::FA::Public);
    // Only the enable, disable, start and request methods are registered by name; the event
    // handlers are bound directly in Link and need no entry here.
    r.Method<&AdHook::Start>("Start");
    r.Method<&AdHook::OnEnable>("OnEnable");
    r.Method<&AdHook::OnDisable>("OnDisable");
    r.Method<&AdHook::RequestFirstPlacement>("RequestFirstPlacement");
    r.Method<&AdHook::RequestSecondPlacement>("RequestSecondPlacement");
}

void AdHook::Start()
{
    const Ref<OfferClientComponent> component = OrvelEngine::Object::FindObjectOfType<OfferClientComponent>();
    // Without such a component in the scene the link is simply not handed over, and the rest of
    // the hook works the same.
    if (component)
        component->link = clientLink;
}

void AdHook::OnEnable()
{
    Subscribe(true);
}

void AdHook::OnDisable()
{
    Say("hook disabled");
    // Unsubscribing comes before the audio is restored, so no later content-shown event can reach
    // the hook and pause it again.
    Subscribe(false);
    // Content shown while the hook goes away would otherwise keep the game silent.
    PauseAudio(false);
}

void AdHook::Subscribe(bool add)
{
    // One list serves both directions, so an event added here is also removed. OnEnable and
    // OnDisable keep the calls in pairs; a new event needs its line here and a handler whose
    // parameters match.
    Link<&AdHook::OnConnectSucceeded>(OfferClient::connectSucceeded, this, add);
    Link<&AdHook::OnConnectFailed>(OfferClient::connectFailed, this, add);
    Link<&AdHook::OnRequestSucceeded>(OfferClient::requestSucceeded, this, add);
    Link<&AdHook::OnRequestFailed>(OfferClient::requestFailed, this, add);
    Link<&AdHook::OnContentReady>(OfferClient::contentReady, this, add);
    Link<&AdHook::OnContentShown>(OfferClient::contentShown, this, add);
    Link<&AdHook::OnContentDismissed>(OfferClient::contentDismissed, this, add);
    Link<&AdHook::OnPurchaseRequest>(OfferClient::purchaseRequest, this, add);
    Link<&AdHook::OnRewardRequest>(OfferClient::rewardRequest, this, add);
    Link<&AdHook::OnAwardCurrency>(OfferClient::awardCurrencyResponse, this, add);
    Link<&AdHook::OnAwardCurrencyFailed>(OfferClient::awardCurrencyFailed, this, add);
    Link<&AdHook::OnSpendCurrency>(OfferClient::spendCurrencyResponse, this, add);
    Link<&AdHook::OnSpendCurrencyFailed>(OfferClient::spendCurrencyFailed, this, add);
    Link<&AdHook::OnBalance>(OfferClient::balanceResponse, this, add);
    Link<&AdHook::OnBalanceFailed>(OfferClient::balanceFailed, this, add);
    Link<&AdHook::OnCurrencyEarned>(OfferClient::currencyEarned, this, add);
    Link<&AdHook::OnVideoStarted>(OfferClient::videoStarted, this, add);
    Link<&AdHook::OnVideoFailed>(OfferClient::videoFailed, this, add);
    Link<&AdHook::OnVideoCompleted>(OfferClient::videoCompleted, this, add);
}

void AdHook::RequestFirstPlacement()
{
    // A request made before the connection is dropped, not queued, so the caller has to ask again
    // once connected.
    if (!OfferClient::IsConnected())
        return;
    if (firstPlacement.IsNull())
    {
        Say("creating placement " + std::string(kFreeCoinsPlacement));
        firstPlacement = OfferClient::CreatePlacement(String::FromUtf8(kFreeCoinsPlacement));
        // A failed creation leaves the field null, so the next request tries to create the
        // placement again instead of reusing nothing.
        if (firstPlacement.IsNull())
            return;
        Say("placement created " + std::string(kFreeCoinsPlacement));
    }
    else
        Say("placement reused " + std::string(kFreeCoinsPlacement));
    // Returns no result here: the outcome arrives through OnRequestSucceeded, OnRequestFailed and
    // OnContentReady.
    firstPlacement->Request();
}

void AdHook::RequestSecondPlacement()
{
    if (!OfferClient::IsConnected())
        return;
    // The same create-once path as the first placement, without the log lines.
    if (secondPlacement.IsNull())
    {
        secondPlacement = OfferClient::CreatePlacement(String::FromUtf8(kDailyOfferPlacement));
        if (secondPlacement.IsNull())
            return;
    }
    secondPlacement->Request();
}

void AdHook::OnConnectSucceeded()
{
    Say("connect succeeded");
}

void AdHook::OnConnectFailed()
{
    // Nothing is retried here; until the client reports a connection, both request methods return
    // early.
    Say("connect failed");
}

void AdHook::OnRequestSucceeded(Placement placement)
{
    // Readiness is read for the log text only; showing is left to OnContentReady, so content is
    // not shown from two places. The null test comes first because the call needs a placement.
    const bool ready = !placement.IsNull() && placement->IsContentReady();
    Say((ready ? "request succeeded, content ready: " : "request succeeded, no content: ") +
        NameOf(placement));
}

void AdHook::OnRequestFailed(Placement placement, Text error)
{
    Say("request failed");
    Say("request failed " + NameOf(placement) + ": " + Utf8(error));
}

void AdHook::OnContentReady(Placement placement)
{
    Say("content ready " + NameOf(placement));
    // Asks the placement again instead of relying on the event, and shows nothing if the content
    // is gone. A null placement takes the other branch and logs an empty name.
    if (!placement.IsNull() && placement->IsContentReady())
        placement->Show();
    else
        Say("content not available " + NameOf(placement));
}

void AdHook::OnContentShown(Placement placement)
{
    // Stays in force until a dismissal, the end or failure of a video, or the hook being disabled.
    PauseAudio(true);
    Say("content shown " + NameOf(placement));
}

void AdHook::OnContentDismissed(Placement placement)
{
    Say("content dismissed " + NameOf(placement));
    PauseAudio(false);
}

void AdHook::OnPurchaseRequest(Placement placement, Text request, Text productId)
{
    Say("purchase request " + NameOf(placement) + " " + Utf8(productId));
    // The request text is the handle that tells the client which request is finished. It is
    // completed at once for any product; the product id goes to the log only.
    OfferClient::CompleteRequest(request);
}

void AdHook::OnRewardRequest(Placement placement, Text request, Text itemId, int32_t quantity)
{
    Say("reward request " + NameOf(placement) + " " + Utf8(itemId) + " " + std::to_string(quantity));
    // Completed like a purchase request; the item and quantity are logged and change nothing in
    // the game.
    OfferClient::CompleteRequest(request);
}

void AdHook::OnAwardCurrency(Text currency, int32_t balance)
{
    // The award, spend and balance handlers only log: these balances belong to the client and are
    // not copied into the game's coins.
    Say("award currency " + Utf8(currency) + " balance " + std::to_string(balance));
}

void AdHook::OnAwardCurrencyFailed(Text error)
{
    Say("award currency failed: " + Utf8(error));
}

void AdHook::OnSpendCurrency(Text currency, int32_t balance)
{
    Say("spend currency " + Utf8(currency) + " balance " + std::to_string(balance));
}

void AdHook::OnSpendCurrencyFailed(Text error)
{
    Say("spend currency failed: " + Utf8(error));
}

void AdHook::OnBalance(Text currency, int32_t balance)
{
    Say("currency balance " + Utf8(currency) + " " + std::to_string(balance));
}

void AdHook::OnBalanceFailed(Text error)
{
    Say("currency balance failed: " + Utf8(error));
}

void AdHook::OnCurrencyEarned(Text currency, int32_t amount)
{
    Say("currency earned " + Utf8(currency) + " " + std::to_string(amount));
    // The client shows the notice itself; the game's coins do not change here.
    OfferClient::ShowEarnedCurrencyNotice();
}

void AdHook::OnVideoStarted()
{
    // The audio is not paused here, as OnContentShown does that for all content.
    Say("video started");
}

void AdHook::OnVideoFailed(Text error)
{
    Say("video failed: " + Utf8(error));
    // A video that fails after its content was shown gets no dismissal: the audio comes back here.
    PauseAudio(false);
}

void AdHook::OnVideoCompleted()
{
    // Checked before the instance is used. Without a controller the reward is not paid, but the
    // log line and the audio below still follow. The reward is paid per event, so two completed
    // videos add 10 coins.
    if (OrvelEngine::Object::Exists(Ref<OrvelEngine::Object>(MainGameController::instance.Get())))
        MainGameController::instance->AddCoins(kVideoReward);
    Say("video completed");
    // Does not wait for the dismissal; if one follows, it sets the same value again.
    PauseAudio(false);
}
} // namespace TouchGame
