/*
 * Passes offer operations to the native bridge and keeps the list of placements made so far.
 * CreatePlacement looks in that list first, so a name leads to one shared object and
 * OfferClientComponent can find it again when an answer names it. The list and the events are
 * static, shared by the whole game until Reset clears them.
 */
#include "Scripts/Game/Offers/OfferClient.h"

#include "Scripts/EngineAPI/Core/InternalCallSlot.h"
#include "Scripts/Game/Offers/OfferBridgeCalls.h"
#include "Scripts/Game/Offers/OfferPlacement.h"

#include <vector>

using calvex::Ref;
using calvex::String;

namespace TouchGame
{
namespace
{
OrvelEngine::InternalCall<bool()> s_IsConnected{kOfferIsConnectedCall};
OrvelEngine::InternalCall<bool(String*)> s_CreatePlacement{kOfferCreatePlacementCall};
OrvelEngine::InternalCall<void(String*)> s_CompleteRequest{kOfferCompleteCall};
OrvelEngine::InternalCall<void()> s_ShowNotice{kOfferNoticeCall};

// The placements made so far; a handful at most, so a list searched by name.
std::vector<Ref<OfferPlacement>>& Placements()
{
    // Created on first use, so it does not depend on the order in which static objects are
    // initialised.
    static std::vector<Ref<OfferPlacement>> s_Placements;
    return s_Placements;
}

// Compares contents exactly, case included. Null matches nothing, not even another null.
bool SameText(const Ref<String>& a, const Ref<String>& b)
{
    return !a.IsNull() && !b.IsNull() && a->View() == b->View();
}
} // namespace

void OfferClient::Reflect(calvex::ClassBuilder<OfferClient>& r)
{
    r.Method("IsConnected", &OfferClient::IsConnected);
    r.Method("CreatePlacement", &OfferClient::CreatePlacement);
    r.Method("CompleteRequest", &OfferClient::CompleteRequest);
    r.Method("ShowEarnedCurrencyNotice", &OfferClient::ShowEarnedCurrencyNotice);
}

bool OfferClient::IsConnected()
{
    return s_IsConnected();
}

Ref<OfferPlacement> OfferClient::FindPlacement(const Text& name)
{
    for (const Ref<OfferPlacement>& placement : Placements())
        if (SameText(placement->name, name))
            return placement;
    return Ref<OfferPlacement>();
}

Ref<OfferPlacement> OfferClient::CreatePlacement(const Text& name)
{
    if (name.IsNull() || name->View().empty())
        return Ref<OfferPlacement>();
    if (Ref<OfferPlacement> known = FindPlacement(name))
        return known;
    // Listed only after the bridge accepts the name, so a refused name leaves no trace and the
    // next call asks again.
    if (!s_CreatePlacement(name.Get()))
        return Ref<OfferPlacement>();
    Ref<OfferPlacement> placement = calvex::New<OfferPlacement>();
    placement->name = name;
    Placements().push_back(placement);
    return placement;
}

void OfferClient::CompleteRequest(const Text& request)
{
    s_CompleteRequest(request.Get());
}

void OfferClient::ShowEarnedCurrencyNotice()
{
    s_ShowNotice();
}

// The bridge is not told, so a name used afterwards is created there once more. Each event is
// replaced by an empty delegate; a new event must be added here, or its handlers would survive.
void OfferClient::Reset()
{
    Placements().clear();
    connectSucceeded = connectFailed = videoStarted = videoCompleted = Plain();
    requestSucceeded = contentReady = contentShown = contentDismissed = OfPlacement();
    requestFailed = OfPlacementText();
    purchaseRequest = OfPurchase();
    rewardRequest = OfReward();
    awardCurrencyResponse = spendCurrencyResponse = balanceResponse = currencyEarned = OfCurrency();
    awardCurrencyFailed = spendCurrencyFailed = balanceFailed = videoFailed = OfError();
}
} // namespace TouchGame
