#pragma once

// The internal-call names of the native offer bridge, which the engine registers under the same names
// (Runtime/Scripting/Bindings/OfferBindings.cpp), as the tests' recording bridge does.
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
inline constexpr const char* kOfferTakeAnswerCall = ORVEL_OFFER_BRIDGE "TakeAnswer()";
#undef ORVEL_OFFER_BRIDGE
} // namespace TouchGame
