#pragma once

// The internal-call names of the native offer bridge, shared by the client and by the bridge's registration
// (and the tests' recording bridge).
namespace TouchGame
{
#define ORVEL_OFFER_BRIDGE "TouchGame.OfferBridge::"
inline constexpr const char* kOfferIsConnectedCall = ORVEL_OFFER_BRIDGE "IsConnected()";
inline constexpr const char* kOfferCreatePlacementCall = ORVEL_OFFER_BRIDGE "CreatePlacement(System.String)";
inline constexpr const char* kOfferRequestCall = ORVEL_OFFER_BRIDGE "RequestContent(System.String)";
inline constexpr const char* kOfferShowCall = ORVEL_OFFER_BRIDGE "ShowContent(System.String)";
inline constexpr const char* kOfferIsReadyCall = ORVEL_OFFER_BRIDGE "IsContentReady(System.String)";
inline constexpr const char* kOfferCompleteCall = ORVEL_OFFER_BRIDGE "CompleteRequest(System.String)";
inline constexpr const char* kOfferNoticeCall = ORVEL_OFFER_BRIDGE "ShowEarnedCurrencyNotice()";
#undef ORVEL_OFFER_BRIDGE
} // namespace TouchGame
