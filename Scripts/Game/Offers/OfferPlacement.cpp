/*
 * Forwards a placement's operations to the offer bridge, each through its own internal call slot
 * and with the placement's name as the only argument, so the name alone tells the bridge which
 * placement is meant.
 */
#include "Scripts/Game/Offers/OfferPlacement.h"

#include "Scripts/EngineAPI/Core/InternalCallSlot.h"
#include "Scripts/Game/Offers/OfferBridgeCalls.h"

using calvex::String;

namespace TouchGame
{
namespace
{
OrvelEngine::InternalCall<void(String*)> s_Request{kOfferRequestCall};
OrvelEngine::InternalCall<void(String*)> s_Show{kOfferShowCall};
OrvelEngine::InternalCall<bool(String*)> s_IsReady{kOfferIsReadyCall};
} // namespace

void OfferPlacement::Reflect(calvex::ClassBuilder<OfferPlacement>& r)
{
    r.Field("name", &OfferPlacement::name, calvex::FA::Private);
    r.Method("GetName", &OfferPlacement::GetName);
    r.Method<&OfferPlacement::Request>("Request");
    r.Method<&OfferPlacement::Show>("Show");
    r.Method("IsContentReady", &OfferPlacement::IsContentReady);
}

void OfferPlacement::Request()
{
    s_Request(name.Get());
}

void OfferPlacement::Show()
{
    // Readiness is not checked here: the call goes out whatever IsContentReady would answer.
    s_Show(name.Get());
}

bool OfferPlacement::IsContentReady()
{
    return s_IsReady(name.Get());
}
} // namespace TouchGame
