/*
 * Passes the client's calls to the shared offer service and queues the service's answers as text
 * until TakeAnswer removes them, oldest first. Install must run before answers can reach the
 * queue, since it registers Keep as the sink.
 */
#include "Runtime/Platform/iOS/OfferBridge.h"

#include "Platform/AppKitLinux/OfferService.h"

#include <deque>

namespace OfferBridge
{
namespace
{
std::deque<std::string>& Pending()
{
    static std::deque<std::string> s_Pending;
    return s_Pending;
}

void Keep(const appkit::OfferService::Answer& answer)
{
    // Message "ready" with fields "a" and "b" becomes "ready\na\nb"; a line break inside a field
    // is not escaped.
    std::string text = answer.message;
    for (const std::string& field : answer.fields)
        text += "\n" + field;
    Pending().push_back(std::move(text));
}

appkit::OfferService& Service()
{
    return appkit::OfferService::Shared();
}
} // namespace

void Install()
{
    // Initialising the static runs the lambda on the first call only.
    static const bool s_Installed = []
    {
        Service().SetSink(&Keep);
        return true;
    }();
    (void)s_Installed;
}

bool IsConnected()
{
    return Service().IsConnected();
}

bool CreatePlacement(const std::string& name)
{
    return Service().CreatePlacement(name);
}

void RequestContent(const std::string& name)
{
    Service().Request(name);
}

void ShowContent(const std::string& name)
{
    Service().Show(name);
}

bool IsContentReady(const std::string& name)
{
    return Service().IsContentReady(name);
}

void CompleteRequest(const std::string& request)
{
    Service().CompleteRequest(request);
}

void ShowEarnedCurrencyNotice()
{
    Service().ShowEarnedCurrencyNotice();
}

std::optional<std::string> TakeAnswer()
{
    if (Pending().empty())
        return std::nullopt;
    // Moved out before pop_front destroys the element.
    std::string answer = std::move(Pending().front());
    Pending().pop_front();
    return answer;
}

void ClearAnswers()
{
    Pending().clear();
}
} // namespace OfferBridge
