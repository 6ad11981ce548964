#pragma once

#include "Platform/Calvex/Calvex.h"

#include <cstdint>

namespace TouchGame
{
class OfferPlacement;

// The game's offer-wall and rewarded-video client. Operations go to the native offer bridge through
// internal calls; its answers come back as messages to the scene's OfferClientComponent, which raises the
// events below on the main thread. Each event is a static delegate: Add subscribes one more handler,
// Remove takes off the last equal one. Without a bridge service (a windowed run) the client never connects.
class OfferClient : public calvex::MObject
{
    CALVEX_CLASS(OfferClient, calvex::MObject);

public:
    using Text = calvex::Ref<calvex::String>;
    using Placement = calvex::Ref<OfferPlacement>;
    using Plain = calvex::Delegate<void()>;
    using OfPlacement = calvex::Delegate<void(Placement)>;
    using OfPlacementText = calvex::Delegate<void(Placement, Text)>;
    using OfPurchase = calvex::Delegate<void(Placement, Text, Text)>;
    using OfReward = calvex::Delegate<void(Placement, Text, Text, int32_t)>;
    using OfCurrency = calvex::Delegate<void(Text, int32_t)>;
    using OfError = calvex::Delegate<void(Text)>;

    static inline Plain connectSucceeded;
    static inline Plain connectFailed;
    static inline OfPlacement requestSucceeded;
    static inline OfPlacementText requestFailed;
    static inline OfPlacement contentReady;
    static inline OfPlacement contentShown;
    static inline OfPlacement contentDismissed;
    static inline OfPurchase purchaseRequest;
    static inline OfReward rewardRequest;
    static inline OfCurrency awardCurrencyResponse;
    static inline OfError awardCurrencyFailed;
    static inline OfCurrency spendCurrencyResponse;
    static inline OfError spendCurrencyFailed;
    static inline OfCurrency balanceResponse;
    static inline OfError balanceFailed;
    static inline OfCurrency currencyEarned;
    static inline Plain videoStarted;
    static inline OfError videoFailed;
    static inline Plain videoCompleted;

    static bool IsConnected();
    // The placement object of a name, made once per name and reused; null for an empty name or one the
    // bridge refuses.
    static Placement CreatePlacement(const Text& name);
    // The placement of a name the client made, else null.
    static Placement FindPlacement(const Text& name);
    static void CompleteRequest(const Text& request);
    static void ShowEarnedCurrencyNotice();
    // Forgets the placements and every subscription (a new scene, or a test).
    static void Reset();

    template <class D> static void Add(D& event, const D& handler) { event = D::Combine(event, handler); }
    template <class D> static void Remove(D& event, const D& handler) { event = D::Remove(event, handler); }
};
} // namespace TouchGame
