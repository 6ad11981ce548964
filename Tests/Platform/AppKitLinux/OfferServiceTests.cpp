/*
 * Plays scripted lines into OfferService frame by frame and compares its answers, as text, with
 * one expected log. The fixture's sink stamps each answer with the current frame, so the log
 * checks both order and timing. A separate test parses offer lines through ParseInputScript,
 * checking the words they yield and the line number reported for malformed ones.
 */
#include "Platform/AppKitLinux/InputScript.h"
#include "Platform/AppKitLinux/OfferService.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
using appkit::OfferService;

// The service's answers, one "frame: message fields..." a line, as a played script gives them.
class OfferServicePlay : public ::testing::Test
{
protected:
    void SetUp() override
    {
        service.SetSink(
            [this](const OfferService::Answer& answer)
            {
                // A refused request, for example, becomes "3: request failed [daily_offer] [no
                // content]".
                std::string line = std::to_string(frame) + ": " + answer.message;
                for (const std::string& field : answer.fields)
                    line += " [" + field + "]";
                heard.push_back(line);
            });
    }
    void Frame(uint64_t f, const std::vector<std::vector<std::string>>& lines = {})
    {
        // Set before the lines are played, so an answer given during Play or BeginFrame carries
        // this frame's number.
        frame = f;
        for (const auto& words : lines)
            EXPECT_TRUE(service.Play(words));
        service.BeginFrame(f);
    }

    OfferService service;
    uint64_t frame = 0;
    std::vector<std::string> heard;
};

TEST_F(OfferServicePlay, RequestsAnswerInTheNextFrameAndOnlyScriptedContentIsReadyAndShown)
{
    // Made before connecting, this request is dropped rather than held back: the log has a single
    // success for free_coins, from the later request.
    service.Request("free_coins");
    Frame(1);
    EXPECT_TRUE(heard.empty()) << "nothing answers before connecting";
    Frame(2, {{"connect"}, {"content", "free_coins"}});
    service.Request("free_coins");
    service.Request("daily_offer");
    // The content is not ready until frame 3 begins, so this call shows nothing and uses nothing
    // up.
    service.Show("free_coins");
    Frame(3);
    EXPECT_TRUE(service.IsContentReady("free_coins"));
    EXPECT_FALSE(service.IsContentReady("daily_offer"));
    // Showing a placement without content gives no answer at all, not even a failure.
    service.Show("daily_offer");
    service.Show("free_coins");
    Frame(4);
    EXPECT_FALSE(service.IsContentReady("free_coins")) << "shown content is used up";
    // The words after "fail" are joined with a space into one field, "time out".
    Frame(5, {{"video", "start"}, {"video", "fail", "time", "out"}, {"dismiss", "free_coins"}});
    Frame(6, {{"withdraw", "free_coins"}});
    service.Request("free_coins");
    // The request queued before this frame answers ahead of the played lines. Purchase and reward
    // draw their ids from one sequence, r1 then r2, and the amount is too large for 32 bits.
    Frame(7, {{"purchase", "daily_offer", "pack"},
              {"reward", "daily_offer", "gem", "1000000000000"},
              {"earned", "coins", "5"},
              {"video", "complete"},
              {"refuse"}});
    EXPECT_FALSE(service.IsConnected());
    EXPECT_EQ(heard, (std::vector<std::string>{
                         "2: connected",
                         "3: request succeeded [free_coins]",
                         "3: content ready [free_coins]",
                         "3: request failed [daily_offer] [no content]",
                         "4: content shown [free_coins]",
                         "5: video start",
                         "5: video fail [time out]",
                         "5: content dismissed [free_coins]",
                         "7: request failed [free_coins] [no content]",
                         "7: purchase [daily_offer] [r1] [pack]",
                         "7: reward [daily_offer] [r2] [gem] [1000000000000]",
                         "7: earned [coins] [5]",
                         "7: video complete",
                         "7: connect failed",
                     }));
    // Takes the id that the purchase answer carried.
    service.CompleteRequest("r1");
    service.ShowEarnedCurrencyNotice();
    EXPECT_EQ(service.CompletedRequests(), std::vector<std::string>{"r1"});
    EXPECT_EQ(service.NoticesShown(), 1);
    EXPECT_FALSE(service.CreatePlacement(""));
    EXPECT_TRUE(service.CreatePlacement("free_coins"));
}

TEST(OfferScriptLines, OfferLinesParseIntoTheirWordsAndMalformedOnesAreRefusedAtTheirLine)
{
    appkit::InputScript script;
    std::string error;
    // Two events may share a time, and the text from '#' on is not part of the words.
    ASSERT_TRUE(appkit::ParseInputScript("1200 offer connect\n1200 offer content free_coins\n"
                                         "1450 offer video fail timeout # the network\n",
                                         script, error))
        << error;
    ASSERT_EQ(script.events.size(), 3u);
    EXPECT_EQ(script.events[0].kind, appkit::ScriptedInput::Kind::kOffer);
    EXPECT_EQ(script.events[1].offerWords, (std::vector<std::string>{"content", "free_coins"}));
    EXPECT_EQ(script.events[2].offerWords, (std::vector<std::string>{"video", "fail", "timeout"}));
    // Covers missing and surplus words, an unknown verb, a time of 0 and a time that is no number.
    for (const char* bad :
         {"5 offer", "5 offer connect now", "5 offer content", "5 offer video", "5 offer video fail",
          "5 offer reward a b", "5 offer jump", "0 offer connect", "x offer connect"})
    {
        SCOPED_TRACE(bad);
        appkit::InputScript refused;
        // A valid first line puts the bad one second, so the error has to start with "2: ".
        EXPECT_FALSE(appkit::ParseInputScript(std::string("1 key down a\n") + bad + "\n", refused, error));
        EXPECT_EQ(error.rfind("2: ", 0), 0u) << error;
    }
}
} // namespace
