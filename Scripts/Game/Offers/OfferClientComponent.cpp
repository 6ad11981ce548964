/*
 * Turns the native bridge's text answers into OfferClient events. Update takes the waiting answers
 * each frame and passes them to Receive, which splits off the message name and picks a handler
 * from a table. The handler cuts the rest into newline-separated fields, converts numbers and
 * placement names, and raises the matching event if anyone subscribed. Malformed numbers and
 * unknown names are logged and dropped, so one bad answer does not hold up those behind it.
 */
#include "Scripts/Game/Offers/OfferClientComponent.h"

#include "Scripts/EngineAPI/Core/Debug.h"
#include "Scripts/EngineAPI/Core/InternalCallSlot.h"
#include "Scripts/Game/Offers/OfferBridgeCalls.h"
#include "Scripts/Game/Offers/OfferClient.h"
#include "Scripts/Game/Offers/OfferPlacement.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <vector>

using calvex::Ref;
using calvex::String;

namespace TouchGame
{
namespace
{
using Text = Ref<String>;

// Hands over one answer per call, and null when none is waiting.
OrvelEngine::InternalCall<String*()> s_TakeAnswer{kOfferTakeAnswerCall};

void Warn(const std::string& text)
{
    OrvelEngine::Debug::LogWarning(Ref<calvex::MObject>(String::FromUtf8(text).Get()));
}

// The message's fields, at least `count` of them (missing ones empty).
std::vector<Text> Fields(const Text& fields, size_t count)
{
    // Splits at newlines and keeps empty fields: "a\nb" gives a and b, "a\n" gives a and an empty
    // field, and null or empty input gives one empty field. Surplus fields are kept too, and
    // callers simply do not read them.
    std::vector<Text> split;
    const std::u16string_view all = fields.IsNull() ? std::u16string_view() : fields->View();
    size_t start = 0;
    // The <= matters: when start equals the size there is still one last, empty field to add.
    // After the final field start is size + 1, which ends the loop.
    while (start <= all.size())
    {
        // find returns npos when no newline is left, and min turns that into the end of the text.
        const size_t end = std::min(all.find(u'\n', start), all.size());
        split.push_back(calvex::NewString(all.substr(start, end - start)));
        start = end + 1;
    }
    // Padding lets handlers index their fields without checking the count. A missing field is an
    // empty string, never null.
    while (split.size() < count)
        split.push_back(calvex::NewString(std::u16string_view()));
    return split;
}

// Reads a whole number and insists on using up the entire field: "12" passes, while "12x", "+5", "
// 5" and an empty field are logged and give nullopt. The message argument is used just for that
// warning.
std::optional<int32_t> Number(const Text& field, const char* message)
{
    const std::string text = field->ToUtf8();
    int64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // On overflow from_chars leaves value untouched, so the sign decides which limit to take: a
    // minus and twenty nines becomes the smallest value instead of being dropped.
    if (error == std::errc::result_out_of_range && !text.empty())
        value = text[0] == '-' ? std::numeric_limits<int64_t>::min() : std::numeric_limits<int64_t>::max();
    else if (error != std::errc() || end != text.data() + text.size())
    {
        OrvelEngine::Debug::LogWarning(
            Ref<calvex::MObject>(String::FromUtf8(std::string("The offer message ") + message +
                                                  " has no whole number in \"" + text + "\"; it is dropped.")
                                     .Get()));
        return std::nullopt;
    }
    // Large amounts saturate rather than wrap: 3000000000 fits into 64 bits and arrives as
    // 2147483647.
    return static_cast<int32_t>(
        std::clamp<int64_t>(value, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

// Handlers always receive a placement object, even for a name the client never created. Such an
// object is not added to the client's list, so a second message with that name brings a different
// one; compare placements by name, not by identity.
Ref<OfferPlacement> PlacementOf(const Text& name)
{
    if (Ref<OfferPlacement> known = OfferClient::FindPlacement(name))
        return known;
    Ref<OfferPlacement> stranger = calvex::New<OfferPlacement>();
    stranger->name = name;
    return stranger;
}

void RaisePlacement(const OfferClient::OfPlacement& event, const Text& fields)
{
    if (!event.IsEmpty())
        event(PlacementOf(Fields(fields, 1)[0]));
}

void RaiseError(const OfferClient::OfError& event, const Text& fields)
{
    if (!event.IsEmpty())
        event(Fields(fields, 1)[0]);
}

// Expects the text first and the amount second. The number is parsed before looking for
// subscribers, so a malformed amount is logged even when nobody listens.
void RaiseCurrency(const OfferClient::OfCurrency& event, const Text& fields, const char* message)
{
    const std::vector<Text> f = Fields(fields, 2);
    if (const std::optional<int32_t> value = Number(f[1], message); value && !event.IsEmpty())
        event(f[0], *value);
}

void RaisePlain(const OfferClient::Plain& event)
{
    if (!event.IsEmpty())
        event();
}
} // namespace

void OfferClientComponent::Reflect(calvex::ClassBuilder<OfferClientComponent>& r)
{
    using Self = OfferClientComponent;
    r.Field("link", &Self::link, calvex::FA::Public);
    r.Method<&Self::Start>("Start");
    r.Method<&Self::Update>("Update");
    r.Method("Receive", &Self::Receive);
    r.Method("OnOfferConnected", &Self::OnOfferConnected);
    r.Method("OnOfferConnectFailed", &Self::OnOfferConnectFailed);
    r.Method("OnOfferRequestSucceeded", &Self::OnOfferRequestSucceeded);
    r.Method("OnOfferRequestFailed", &Self::OnOfferRequestFailed);
    r.Method("OnOfferContentReady", &Self::OnOfferContentReady);
    r.Method("OnOfferContentShown", &Self::OnOfferContentShown);
    r.Method("OnOfferContentDismissed", &Self::OnOfferContentDismissed);
    r.Method("OnOfferPurchaseRequest", &Self::OnOfferPurchaseRequest);
    r.Method("OnOfferRewardRequest", &Self::OnOfferRewardRequest);
    r.Method("OnOfferAwardCurrency", &Self::OnOfferAwardCurrency);
    r.Method("OnOfferAwardCurrencyFailed", &Self::OnOfferAwardCurrencyFailed);
    r.Method("OnOfferSpendCurrency", &Self::OnOfferSpendCurrency);
    r.Method("OnOfferSpendCurrencyFailed", &Self::OnOfferSpendCurrencyFailed);
    r.Method("OnOfferBalance", &Self::OnOfferBalance);
    r.Method("OnOfferBalanceFailed", &Self::OnOfferBalanceFailed);
    r.Method("OnOfferCurrencyEarned", &Self::OnOfferCurrencyEarned);
    r.Method("OnOfferVideoStarted", &Self::OnOfferVideoStarted);
    r.Method("OnOfferVideoFailed", &Self::OnOfferVideoFailed);
    r.Method("OnOfferVideoCompleted", &Self::OnOfferVideoCompleted);
}

// Takes answers one by one until null comes back, so several that gathered since the last frame
// are all delivered in this one, in the order the bridge hands them over.
void OfferClientComponent::Update()
{
    // A handler may show content or request again; what that answers waits for a later frame.
    for (Ref<String> answer(s_TakeAnswer()); !answer.IsNull(); answer = Ref<String>(s_TakeAnswer()))
        Receive(answer);
}

// The name runs up to the first newline and the rest are the fields: "reward\nwall\nid\ngem\n5"
// calls OnOfferRewardRequest with "wall\nid\ngem\n5". An answer without a newline is all name and
// has empty fields.
void OfferClientComponent::Receive(Text answer)
{
    using Handler = void (OfferClientComponent::*)(Text);
    // Built once and searched in order. A new message needs a row here and a handler with this
    // same signature.
    static const std::pair<std::u16string_view, Handler> kMessages[] = {
        {u"connected", &OfferClientComponent::OnOfferConnected},
        {u"connect failed", &OfferClientComponent::OnOfferConnectFailed},
        {u"request succeeded", &OfferClientComponent::OnOfferRequestSucceeded},
        {u"request failed", &OfferClientComponent::OnOfferRequestFailed},
        {u"content ready", &OfferClientComponent::OnOfferContentReady},
        {u"content shown", &OfferClientComponent::OnOfferContentShown},
        {u"content dismissed", &OfferClientComponent::OnOfferContentDismissed},
        {u"purchase", &OfferClientComponent::OnOfferPurchaseRequest},
        {u"reward", &OfferClientComponent::OnOfferRewardRequest},
        {u"award", &OfferClientComponent::OnOfferAwardCurrency},
        {u"award failed", &OfferClientComponent::OnOfferAwardCurrencyFailed},
        {u"spend", &OfferClientComponent::OnOfferSpendCurrency},
        {u"spend failed", &OfferClientComponent::OnOfferSpendCurrencyFailed},
        {u"balance", &OfferClientComponent::OnOfferBalance},
        {u"balance failed", &OfferClientComponent::OnOfferBalanceFailed},
        {u"earned", &OfferClientComponent::OnOfferCurrencyEarned},
        {u"video start", &OfferClientComponent::OnOfferVideoStarted},
        {u"video fail", &OfferClientComponent::OnOfferVideoFailed},
        {u"video complete", &OfferClientComponent::OnOfferVideoCompleted},
    };
    const std::u16string_view all = answer.IsNull() ? std::u16string_view() : answer->View();
    // May be npos; substr(0, npos) then yields the whole text, and the fields are set to empty
    // because npos + 1 would wrap to 0 and repeat the name.
    const size_t end = all.find(u'\n');
    const std::u16string_view name = all.substr(0, end);
    const Text fields =
        calvex::NewString(end == std::u16string_view::npos ? std::u16string_view() : all.substr(end + 1));
    // Whole names are compared, so "award" does not catch "award failed" and the order of the rows
    // does not matter.
    for (const auto& [known, handler] : kMessages)
        if (known == name)
            return (this->*handler)(fields);
    // A null answer also ends here, as a message with an empty name.
    Warn("The offer client has no message \"" + String::FromUtf16(name)->ToUtf8() + "\"; it is dropped.");
}

// The fields are ignored, but the parameter stays because the table holds handlers of one type.
// The same goes for the other plain events.
void OfferClientComponent::OnOfferConnected(Text)
{
    RaisePlain(OfferClient::connectSucceeded);
}

void OfferClientComponent::OnOfferConnectFailed(Text)
{
    RaisePlain(OfferClient::connectFailed);
}

void OfferClientComponent::OnOfferRequestSucceeded(Text fields)
{
    RaisePlacement(OfferClient::requestSucceeded, fields);
}

// Fields: placement name, then the error text, which is empty if the bridge sent none.
void OfferClientComponent::OnOfferRequestFailed(Text fields)
{
    const std::vector<Text> f = Fields(fields, 2);
    if (!OfferClient::requestFailed.IsEmpty())
        OfferClient::requestFailed(PlacementOf(f[0]), f[1]);
}

void OfferClientComponent::OnOfferContentReady(Text fields)
{
    RaisePlacement(OfferClient::contentReady, fields);
}

void OfferClientComponent::OnOfferContentShown(Text fields)
{
    RaisePlacement(OfferClient::contentShown, fields);
}

void OfferClientComponent::OnOfferContentDismissed(Text fields)
{
    RaisePlacement(OfferClient::contentDismissed, fields);
}

// The placement name comes first; the two texts after it are passed on unread and in order.
void OfferClientComponent::OnOfferPurchaseRequest(Text fields)
{
    const std::vector<Text> f = Fields(fields, 3);
    if (!OfferClient::purchaseRequest.IsEmpty())
        OfferClient::purchaseRequest(PlacementOf(f[0]), f[1], f[2]);
}

// The quantity is the fourth field. If it is missing or not a number, the whole reward is dropped
// with a warning rather than raised with a quantity of 0.
void OfferClientComponent::OnOfferRewardRequest(Text fields)
{
    const std::vector<Text> f = Fields(fields, 4);
    if (const std::optional<int32_t> quantity = Number(f[3], "OnOfferRewardRequest");
        quantity && !OfferClient::rewardRequest.IsEmpty())
        OfferClient::rewardRequest(PlacementOf(f[0]), f[1], f[2], *quantity);
}

void OfferClientComponent::OnOfferAwardCurrency(Text fields)
{
    RaiseCurrency(OfferClient::awardCurrencyResponse, fields, "OnOfferAwardCurrency");
}

// The failure messages carry a single field, the error text; no amount is parsed, so they are
// never dropped for a bad number.
void OfferClientComponent::OnOfferAwardCurrencyFailed(Text fields)
{
    RaiseError(OfferClient::awardCurrencyFailed, fields);
}

void OfferClientComponent::OnOfferSpendCurrency(Text fields)
{
    RaiseCurrency(OfferClient::spendCurrencyResponse, fields, "OnOfferSpendCurrency");
}

void OfferClientComponent::OnOfferSpendCurrencyFailed(Text fields)
{
    RaiseError(OfferClient::spendCurrencyFailed, fields);
}

void OfferClientComponent::OnOfferBalance(Text fields)
{
    RaiseCurrency(OfferClient::balanceResponse, fields, "OnOfferBalance");
}

void OfferClientComponent::OnOfferBalanceFailed(Text fields)
{
    RaiseError(OfferClient::balanceFailed, fields);
}

void OfferClientComponent::OnOfferCurrencyEarned(Text fields)
{
    RaiseCurrency(OfferClient::currencyEarned, fields, "OnOfferCurrencyEarned");
}

void OfferClientComponent::OnOfferVideoStarted(Text)
{
    RaisePlain(OfferClient::videoStarted);
}

void OfferClientComponent::OnOfferVideoFailed(Text fields)
{
    RaiseError(OfferClient::videoFailed, fields);
}

void OfferClientComponent::OnOfferVideoCompleted(Text)
{
    RaisePlain(OfferClient::videoCompleted);
}
} // namespace TouchGame
