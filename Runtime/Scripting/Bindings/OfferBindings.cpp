/*
 * Connects the game's offer calls to OfferBridge, with bodies that convert a string argument where
 * there is one and forward it. Answers are collected by polling TakeAnswer, which returns null
 * when none is waiting. IsConnected and TakeAnswer install the bridge first, while the other calls
 * forward without doing so.
 */
#include "Runtime/Mono/ScriptingStrings.h"
#include "Runtime/Platform/iOS/OfferBridge.h"
#include "Runtime/Scripting/Bindings/BindingRegistration.h"
#include "Runtime/Scripting/Bindings/ScriptingInterfaceBindings.h"

#include <string>

namespace
{
// A null managed string reads as the empty name.
std::string NativeText(ScriptingStringPtr text)
{
    // Copies the characters out while the conversion temporary still exists; null and empty text
    // cannot be told apart after this.
    return text != nullptr ? std::string(ScriptingStringToUtf8(text).c_str()) : std::string();
}

bool IsConnected()
{
    // Runs on each query, so Install has to tolerate repeated calls.
    OfferBridge::Install();
    return OfferBridge::IsConnected();
}

bool CreatePlacement(ScriptingStringPtr name)
{
    return OfferBridge::CreatePlacement(NativeText(name));
}

void RequestContent(ScriptingStringPtr name)
{
    OfferBridge::RequestContent(NativeText(name));
}

void ShowContent(ScriptingStringPtr name)
{
    OfferBridge::ShowContent(NativeText(name));
}

bool IsContentReady(ScriptingStringPtr name)
{
    return OfferBridge::IsContentReady(NativeText(name));
}

void CompleteRequest(ScriptingStringPtr request)
{
    OfferBridge::CompleteRequest(NativeText(request));
}

void ShowEarnedCurrencyNotice()
{
    OfferBridge::ShowEarnedCurrencyNotice();
}

ScriptingStringPtr TakeAnswer()
{
    OfferBridge::Install();
    const std::optional<std::string> answer = OfferBridge::TakeAnswer();
    // Null is kept for the case of no answer, so an empty answer still goes through
    // NewScriptingString.
    return answer ? NewScriptingString(answer->c_str()) : nullptr;
}
} // namespace

void RegisterOfferBindings()
{
    // The names the game's offer client calls (TouchGame.dll, Offers/OfferBridgeCalls.h): the game's own
    // calls, listed among the table's additions rather than as rows of the engine API.
#define OFFER_BRIDGE "TouchGame.OfferBridge::"
    RegisterBinding(OFFER_BRIDGE "IsConnected", &IsConnected);
    RegisterBinding(OFFER_BRIDGE "CreatePlacement", &CreatePlacement);
    RegisterBinding(OFFER_BRIDGE "RequestContent", &RequestContent);
    RegisterBinding(OFFER_BRIDGE "ShowContent", &ShowContent);
    RegisterBinding(OFFER_BRIDGE "IsContentReady", &IsContentReady);
    RegisterBinding(OFFER_BRIDGE "CompleteRequest", &CompleteRequest);
    RegisterBinding(OFFER_BRIDGE "ShowEarnedCurrencyNotice", &ShowEarnedCurrencyNotice);
    RegisterBinding(OFFER_BRIDGE "TakeAnswer", &TakeAnswer);
#undef OFFER_BRIDGE
}
