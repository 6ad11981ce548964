#pragma once

#include "Scripts/EngineAPI/Core/MonoBehaviour.h"

#include <cstdint>

namespace TouchGame
{
class OfferPlacement;

// The game's one link to the offer client. While enabled it is subscribed to the client's nineteen events
// and logs each ("offers: frame N: ..."); it requests the free-coins and daily-offer placements on request
// (only once connected, each placement made once and reused), shows content as soon as it is ready, pauses
// all audio while content is on screen and pays 5 coins for each video watched to the end. Audio comes back
// on a dismissal, a completed or failed video, and when the hook is disabled, so a failure never leaves the
// game silent.
class AdHook : public OrvelEngine::MonoBehaviour
{
    CALVEX_CLASS(AdHook, OrvelEngine::MonoBehaviour);

public:
    using Text = calvex::Ref<calvex::String>;
    using Placement = calvex::Ref<OfferPlacement>;
    static constexpr int32_t kVideoReward = 5;

    Placement firstPlacement;
    Placement secondPlacement;
    calvex::Ref<OrvelEngine::Object> clientLink;

    void Start();
    void OnEnable();
    void OnDisable();
    void RequestFirstPlacement();
    void RequestSecondPlacement();

    void OnConnectSucceeded();
    void OnConnectFailed();
    void OnRequestSucceeded(Placement placement);
    void OnRequestFailed(Placement placement, Text error);
    void OnContentReady(Placement placement);
    void OnContentShown(Placement placement);
    void OnContentDismissed(Placement placement);
    void OnPurchaseRequest(Placement placement, Text request, Text productId);
    void OnRewardRequest(Placement placement, Text request, Text itemId, int32_t quantity);
    void OnAwardCurrency(Text currency, int32_t balance);
    void OnAwardCurrencyFailed(Text error);
    void OnSpendCurrency(Text currency, int32_t balance);
    void OnSpendCurrencyFailed(Text error);
    void OnBalance(Text currency, int32_t balance);
    void OnBalanceFailed(Text error);
    void OnCurrencyEarned(Text currency, int32_t amount);
    void OnVideoStarted();
    void OnVideoFailed(Text error);
    void OnVideoCompleted();

private:
    void Subscribe(bool add);
};
} // namespace TouchGame
