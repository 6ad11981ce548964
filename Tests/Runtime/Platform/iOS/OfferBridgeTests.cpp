/*
 * Drives the offer bridge against the process's shared offer service and checks the answers that
 * come back as text. Steps given to Play and requests made through the bridge take effect when
 * BeginFrame runs, so each stage is followed by a frame before its results are read. The service
 * is reset at both ends because it outlives the test.
 */
#include "Platform/AppKitLinux/OfferService.h"
#include "Runtime/Platform/iOS/OfferBridge.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// Empties the queue, since taking an answer removes it. The loop ends on a missing answer, not on
// an empty text.
std::vector<std::string> TakeAll()
{
    std::vector<std::string> answers;
    while (const std::optional<std::string> answer = OfferBridge::TakeAnswer())
        answers.push_back(*answer);
    return answers;
}

// The bridge over the process's service: operations reach the service, its answers wait in order as
// "message\nfields" until taken.
TEST(OfferBridge, AnswersWaitInOrderUntilTakenAndOperationsReachTheService)
{
    appkit::OfferService& service = appkit::OfferService::Shared();
    service.Reset();
    OfferBridge::Install();
    OfferBridge::ClearAnswers();
    EXPECT_FALSE(OfferBridge::IsConnected()) << "nothing connects unless the script says so";
    ASSERT_TRUE(service.Play({"connect"}));
    ASSERT_TRUE(service.Play({"content", "free_coins"}));
    service.BeginFrame(1);
    EXPECT_TRUE(OfferBridge::IsConnected());
    EXPECT_TRUE(OfferBridge::CreatePlacement("free_coins"));
    OfferBridge::RequestContent("free_coins");
    OfferBridge::RequestContent("daily_offer");
    EXPECT_EQ(TakeAll(), std::vector<std::string>{"connected"}) << "requests answer in the next frame";
    service.BeginFrame(2);
    EXPECT_TRUE(OfferBridge::IsContentReady("free_coins"));
    OfferBridge::ShowContent("free_coins");
    service.BeginFrame(3);
    OfferBridge::CompleteRequest("r1");
    OfferBridge::ShowEarnedCurrencyNotice();
    // No content was announced for "daily_offer", so its request fails with a reason as a third
    // field. Completing a request and showing the notice add no answers; the service's own
    // counters confirm them.
    EXPECT_EQ(TakeAll(), (std::vector<std::string>{
                             "request succeeded\nfree_coins", "content ready\nfree_coins",
                             "request failed\ndaily_offer\nno content", "content shown\nfree_coins"}));
    EXPECT_EQ(service.CompletedRequests(), std::vector<std::string>{"r1"});
    EXPECT_EQ(service.NoticesShown(), 1);
    EXPECT_FALSE(OfferBridge::TakeAnswer().has_value());
    service.Reset();
}
} // namespace
