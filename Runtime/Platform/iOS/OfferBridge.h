#pragma once

#include <optional>
#include <string>

// The engine's side of the game's offer client over the platform's offer service. The client's operations
// pass straight to the service; the service's answers are kept here as pending answers, which the client's
// scene component takes one at a time in its next update (so they reach scripts at one point of a player-loop
// pass, on the main thread). An answer reads "message\nfield\nfield...". Main thread only.
namespace OfferBridge
{
// Makes the bridge the service's answer sink (once per process; later calls change nothing).
void Install();
bool IsConnected();
bool CreatePlacement(const std::string& name);
void RequestContent(const std::string& name);
void ShowContent(const std::string& name);
bool IsContentReady(const std::string& name);
void CompleteRequest(const std::string& request);
void ShowEarnedCurrencyNotice();
// The oldest pending answer, taken off the list; none when there is none.
std::optional<std::string> TakeAnswer();
// Forgets the pending answers (tests).
void ClearAnswers();
} // namespace OfferBridge
