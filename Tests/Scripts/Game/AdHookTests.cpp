/*
 * Drives the advertisement hook through a recording bridge: a test queues an answer as text, the
 * client's component takes it in its update, and the effects are read from the bridge's calls, the
 * log, the coins and the audio pause. The bridge's lists and the client's state are static, so
 * each set-up clears them before it builds the scene. Most tests have to mark the bridge as
 * connected first, because requests are ignored until then. The last test replaces chosen answers
 * with a long pseudo-random sequence.
 */
#include "Tests/Runtime/Audio/AudioTestSupport.h"
#include "Tests/Scripts/Game/MainScreenFixture.h"
#include "Tests/Scripts/Game/RecordingOfferBridge.h"

#include "Runtime/Audio/AudioManager.h"
#include "Runtime/BaseClasses/ManagerTable.h"
#include "Runtime/Scene/DestroyObject.h"
#include "Scripts/Game/AdHook.h"
#include "Scripts/Game/Offers/OfferClient.h"
#include "Scripts/Game/Offers/OfferClientComponent.h"
#include "Scripts/Game/Offers/OfferPlacement.h"

#include <random>
#include <string>
#include <vector>

namespace
{
using namespace MainScreenTesting;
using TouchGame::AdHook;
using TouchGame::OfferClient;
using TouchGame::OfferClientComponent;

// The advertisement hook over the offer client, the client's scene component and a recording bridge,
// on the main screen with an audio manager whose pause the hook sets.
class Offers : public MainScreen
{
protected:
    // The bridge is installed once for the suite; its recorded calls and settings are cleared for
    // each test instead.
    static void SetUpTestSuite()
    {
        MainScreen::SetUpTestSuite();
        RecordingOfferBridge::Install();
    }
    void SetUp() override
    {
        MainScreen::SetUp();
        RecordingOfferBridge::Clear();
        OfferClient::Reset();
        m_Audio = StartTestAudioManager(skit::FMOD_OUTPUTTYPE_MANUAL, "");
        link = Object("Link", root);
        component = Object("OfferClient", root)->AddComponent<OfferClientComponent>();
        Ref<GameObject> holder = Object("Hook", root);
        // The hook is added to an inactive object so that its link is set before it is first
        // enabled. Added to an active one, it would wake with no link to hand to the client.
        holder->SetActive(false);
        hook = holder->AddComponent<AdHook>();
        hook->clientLink = Ref<OrvelEngine::Object>(link.Get());
        holder->SetActive(true);
        Frame(0.02);
    }
    void TearDown() override
    {
        ScopedLogCapture quiet; // the hook's disabling is logged as the scene goes
        OfferClient::Reset();
        // The slot is emptied before the manager is destroyed, so the table never holds a pointer
        // to a destroyed manager.
        GetManagerTable().SetManager(kAudioManagerSlot, nullptr);
        DestroyObjectInstance(m_Audio);
        SetAudioOutputChoice({});
        MainScreen::TearDown();
    }
    // A bridge answer taken by the client's component in its next update: the message, then its fields.
    void Deliver(const char* message, const std::string& fields = "")
    {
        // The line break is added even when there are no fields, so such an answer arrives as the
        // message followed by one empty remainder. The fifth test queues bare messages without it.
        RecordingOfferBridge::answers.push_back(std::string(message) + "\n" + fields);
        // The update is called directly, so the answer is handled before Deliver returns and no
        // frame passes.
        component->Update();
    }
    // A hook line's text after its "frame N: ", which must name a frame.
    static std::string WithoutFrame(const std::string& line)
    {
        // Finds the first character after the number. For "frame 12: x" that is index 8, the
        // colon, and the text starts at index 10. A line without the prefix, or without digits,
        // yields 6 and fails the check; one that ends in its digits yields npos, which is tested
        // before compare because a start past the end would throw.
        const size_t digits = line.rfind("frame ", 0) == 0 ? line.find_first_not_of("0123456789", 6) : 6;
        EXPECT_TRUE(digits > 6 && digits != std::string::npos && line.compare(digits, 2, ": ") == 0) << line;
        return digits > 6 && digits != std::string::npos ? line.substr(digits + 2) : line;
    }
    std::vector<std::string> Logged(const ScopedLogCapture& log)
    {
        std::vector<std::string> lines;
        // Only plain log lines with the offer prefix count; warnings are checked separately
        // through their own type. The prefix goes first, then the frame number, since the number
        // differs with the frames run.
        for (const std::string& line : log.Messages(kLogTypeLog))
            if (line.rfind(TouchGame::kOfferLogPrefix, 0) == 0)
                lines.push_back(WithoutFrame(line.substr(std::string(TouchGame::kOfferLogPrefix).size())));
        return lines;
    }
    bool Paused() { return m_Audio->GetPause(); }

    AudioManager* m_Audio = nullptr;
    Ref<GameObject> link;
    Ref<OfferClientComponent> component;
    Ref<AdHook> hook;
};

TEST_F(Offers, TheHookHandsItsLinkToTheClientAndRequestsOnlyOnceConnectedReusingItsPlacement)
{
    // Set-up gave the link to the hook alone, so finding it on the component shows that the hook
    // passed it on.
    EXPECT_EQ(component->link.Get(), static_cast<OrvelEngine::Object*>(link.Get()));
    hook->RequestFirstPlacement();
    hook->RequestSecondPlacement();
    EXPECT_TRUE(RecordingOfferBridge::calls.empty()) << "a request before connecting does nothing";

    RecordingOfferBridge::connected = true;
    // The refused name makes the creation of the second placement fail, so the hook keeps a null
    // there and sends no request for it.
    RecordingOfferBridge::refusedNames = {TouchGame::kDailyOfferPlacement};
    ScopedLogCapture log;
    hook->RequestFirstPlacement();
    hook->RequestSecondPlacement();
    hook->RequestFirstPlacement();
    EXPECT_TRUE(hook->secondPlacement.IsNull()) << "the next request tries again";
    RecordingOfferBridge::refusedNames.clear();
    hook->RequestSecondPlacement();
    hook->RequestSecondPlacement();
    // In order: the first request creates and requests, the second is refused at creation, and the
    // third reuses the first placement. With the refusal lifted, the fourth creates and requests
    // the daily offer, and the fifth only requests it.
    EXPECT_EQ(RecordingOfferBridge::calls,
              (std::vector<std::string>{"create free_coins", "request free_coins", "create daily_offer",
                                        "request free_coins", "create daily_offer", "request daily_offer",
                                        "request daily_offer"}));
    EXPECT_EQ(Logged(log),
              (std::vector<std::string>{"creating placement free_coins", "placement created free_coins",
                                        "placement reused free_coins"}));
}

TEST_F(Offers, ShownContentPausesTheAudioUntilADismissalACompletionOrAFailure)
{
    RecordingOfferBridge::connected = true;
    RecordingOfferBridge::readyNames = {TouchGame::kFreeCoinsPlacement};
    ScopedLogCapture log;
    hook->RequestFirstPlacement();
    // The last two members are the state expected right after the message is handled, not before
    // it.
    struct Step
    {
        const char* message;
        std::string fields;
        bool paused;
        int32_t coins;
    };
    // The steps run on one hook, so each starts from the state the one before left. Each
    // completion pays five coins, even the last one, which follows a dismissal: 5, then 10. A
    // failure or a dismissal resumes the audio but pays nothing, and a video's start leaves the
    // pause as it was.
    const Step steps[] = {
        {"request succeeded", "free_coins", false, 0},
        {"content ready", "free_coins", false, 0},
        {"content shown", "free_coins", true, 0},
        {"video start", "", true, 0},
        {"video complete", "", false, 5},
        {"content dismissed", "free_coins", false, 5},
        {"content shown", "free_coins", true, 5},
        {"video fail", "timeout", false, 5},
        {"content shown", "free_coins", true, 5},
        {"content dismissed", "free_coins", false, 5},
        {"video complete", "", false, 10},
    };
    for (const Step& s : steps)
    {
        SCOPED_TRACE(std::string(s.message) + " " + s.fields);
        Deliver(s.message, s.fields);
        EXPECT_EQ(Paused(), s.paused);
        EXPECT_EQ(GameSettings::coins, s.coins);
    }
    EXPECT_EQ(RecordingOfferBridge::calls,
              (std::vector<std::string>{"create free_coins", "request free_coins", "show free_coins"}))
        << "ready content is shown at once";
    const std::vector<std::string> lines = Logged(log);
    ASSERT_GE(lines.size(), 5u);
    EXPECT_EQ(lines[2], "request succeeded, content ready: free_coins");
    EXPECT_EQ(lines[3], "content ready free_coins");
    EXPECT_EQ(lines[4], "content shown free_coins");

    // Without the controller a completion pays nothing and still resumes; disabling resumes too.
    Deliver("content shown", "free_coins");
    // The coins stay at 10 below because the completion arrives while the screen's object is
    // inactive.
    screen->get_gameObject()->SetActive(false);
    Deliver("video complete");
    EXPECT_FALSE(Paused());
    EXPECT_EQ(GameSettings::coins, 10);
    Deliver("content shown", "free_coins");
    hook->set_enabled(false);
    EXPECT_FALSE(Paused()) << "a hook going away never leaves the game silent";
}

TEST_F(Offers, RequestsAndCurrenciesAreAnsweredAndLoggedWithTheirValues)
{
    RecordingOfferBridge::connected = true;
    ScopedLogCapture log;
    Deliver("connected");
    Deliver("connect failed");
    Deliver("request succeeded", "daily_offer");
    // This one answer gives two lines, a bare "request failed" and one with the placement and the
    // reason.
    Deliver("request failed", "free_coins\nno content");
    // The bridge lists no ready names in this test, so this logs that the content is not available
    // and no show call follows.
    Deliver("content ready", "daily_offer");
    Deliver("purchase", "daily_offer\nr1\ncoins.pack");
    // The amount does not fit 32 bits and is logged as the largest value that does, 2147483647.
    Deliver("reward", "daily_offer\nr2\ngem\n1000000000000");
    Deliver("award", "coins\n-3");
    Deliver("award failed", "down");
    Deliver("spend", "coins\n7");
    Deliver("spend failed", "");
    Deliver("balance", "coins\n12");
    Deliver("balance failed", "late");
    Deliver("earned", "coins\n5");
    // An amount that is no number gives a warning and no line, so the expected list ends with the
    // earning of 5.
    Deliver("earned", "coins\nfive");
    EXPECT_EQ(Logged(log), (std::vector<std::string>{
                               "connect succeeded",
                               "connect failed",
                               "request succeeded, no content: daily_offer",
                               "request failed",
                               "request failed free_coins: no content",
                               "content ready daily_offer",
                               "content not available daily_offer",
                               "purchase request daily_offer coins.pack",
                               "reward request daily_offer gem 2147483647",
                               "award currency coins balance -3",
                               "award currency failed: down",
                               "spend currency coins balance 7",
                               "spend currency failed: ",
                               "currency balance coins 12",
                               "currency balance failed: late",
                               "currency earned coins 5",
                           }));
    EXPECT_EQ(log.Messages(kLogTypeWarning).size(), 1u) << "the amount that is no number";
    // r1 and r2 are the second fields of the purchase and the reward: each is completed by its own
    // id.
    EXPECT_EQ(RecordingOfferBridge::calls,
              (std::vector<std::string>{"complete r1", "complete r2", "notice"}));
}

TEST_F(Offers, EnablingSubscribesOnceMoreAndDisablingTakesOneSubscriptionOff)
{
    ScopedLogCapture log;
    hook->set_enabled(false);
    Deliver("video complete");
    EXPECT_EQ(GameSettings::coins, 0) << "no subscription while disabled";
    hook->set_enabled(true);
    // Enabling has already subscribed once, so one completion now pays 2 x 5 = 10. Disabling takes
    // off one subscription of the two, and the next completion pays 5 more, which makes 15.
    hook->OnEnable(); // a second subscription of each handler
    Deliver("video complete");
    EXPECT_EQ(GameSettings::coins, 10);
    hook->set_enabled(false);
    Deliver("video complete");
    EXPECT_EQ(GameSettings::coins, 15) << "one subscription left";
}
TEST_F(Offers, TheComponentTakesEveryPendingAnswerInOneUpdateAndDropsUnknownOnesWithAWarning)
{
    ScopedLogCapture log;
    // Extra fields after "video start" are ignored. The two warnings come from the unknown message
    // and from "earned", which has no amount.
    RecordingOfferBridge::answers = {"connected", "video start\nextra\nfields", "unknown\nx", "earned",
                                     "content dismissed"};
    // A real frame runs here instead of Deliver, so the component has to empty the whole queue in
    // its own update.
    Frame(0.02);
    EXPECT_TRUE(RecordingOfferBridge::answers.empty());
    EXPECT_EQ(Logged(log),
              (std::vector<std::string>{"connect succeeded", "video started", "content dismissed "}))
        << "an empty placement name, and an amount that is none";
    EXPECT_EQ(log.Messages(kLogTypeWarning).size(), 2u);
}
// The nineteen answers in any order with any values: nothing crashes, and after a dismissal, a completed
// or a failed video the audio always plays.
TEST_F(Offers, AnyOrderAndAnyValuesOfTheAnswersNeverLeaveTheAudioPausedAfterAnEndingEvent)
{
    RecordingOfferBridge::connected = true;
    // The empty name counts as ready too, so answers with no placement name can also take the path
    // for ready content.
    RecordingOfferBridge::readyNames = {TouchGame::kFreeCoinsPlacement, ""};
    const char* messages[] = {"connected",     "connect failed", "request succeeded", "request failed",
                              "content ready", "content shown",  "content dismissed", "purchase",
                              "reward",        "award",          "award failed",      "spend",
                              "spend failed",  "balance",        "balance failed",    "earned",
                              "video start",   "video fail",     "video complete"};
    // The numbers include one below the 32-bit minimum and one far above the maximum; "x\ny" holds
    // a line break and so turns into two fields.
    const char* values[] = {"",     "free_coins", "daily_offer", "-2147483649", "1000000000000", "-7",
                            "x\ny", " "};
    // The fixed seed gives the same sequence on each run, so a failure at step i can be repeated.
    std::mt19937 random(128);
    ScopedLogCapture log;
    for (int i = 0; i < 2000; ++i)
    {
        const std::string message = messages[random() % std::size(messages)];
        std::string fields;
        // Joins zero to four values with line breaks between them and none at the end: n counts
        // down, and only the last value, at n = 1, goes without.
        for (uint32_t n = random() % 5; n > 0; --n)
            fields += std::string(values[random() % std::size(values)]) + (n > 1 ? "\n" : "");
        Deliver(message.c_str(), fields);
        if (message == "content dismissed" || message == "video complete" || message == "video fail")
        {
            // Checked only after the three ending messages, since the audio may rightly be paused
            // after the others. The assertion stops at the first failure and prints the step and
            // its fields.
            ASSERT_FALSE(Paused()) << i << ": " << message << " [" << fields << "]";
        }
        // About one step in fifty also asks for the placement, so requests fall between answers in
        // varying states.
        if (random() % 50 == 0)
            hook->RequestFirstPlacement();
    }
}
} // namespace
