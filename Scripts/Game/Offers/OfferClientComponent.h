#pragma once

#include "Scripts/EngineAPI/Core/MonoBehaviour.h"

namespace TouchGame
{
// The offer client's scene component, found by type. Every update it takes the bridge's pending answers,
// each a message name and its fields on lines of their own (a placement name first where there is one), and
// hands the fields to the method of that message, which raises its OfferClient event; an unknown message is
// dropped with a warning. Missing fields read as empty, extra ones are ignored; a number
// field that is not a whole number drops the message with a warning, and one past the int range is held to
// it. A placement the game never made is passed as a placement of that name.
class OfferClientComponent : public OrvelEngine::MonoBehaviour
{
    CALVEX_CLASS(OfferClientComponent, OrvelEngine::MonoBehaviour);

public:
    using Text = calvex::Ref<calvex::String>;

    // Set by the game at start (the advertisement hook hands over its link); the client keeps it for the
    // content it shows.
    calvex::Ref<OrvelEngine::Object> link;

    void Start() {}
    void Update();
    // One answer: the message name, then its fields, joined by line feeds.
    void Receive(Text answer);
    void OnOfferConnected(Text fields);
    void OnOfferConnectFailed(Text fields);
    void OnOfferRequestSucceeded(Text fields);
    void OnOfferRequestFailed(Text fields);
    void OnOfferContentReady(Text fields);
    void OnOfferContentShown(Text fields);
    void OnOfferContentDismissed(Text fields);
    void OnOfferPurchaseRequest(Text fields);
    void OnOfferRewardRequest(Text fields);
    void OnOfferAwardCurrency(Text fields);
    void OnOfferAwardCurrencyFailed(Text fields);
    void OnOfferSpendCurrency(Text fields);
    void OnOfferSpendCurrencyFailed(Text fields);
    void OnOfferBalance(Text fields);
    void OnOfferBalanceFailed(Text fields);
    void OnOfferCurrencyEarned(Text fields);
    void OnOfferVideoStarted(Text fields);
    void OnOfferVideoFailed(Text fields);
    void OnOfferVideoCompleted(Text fields);
};
} // namespace TouchGame
