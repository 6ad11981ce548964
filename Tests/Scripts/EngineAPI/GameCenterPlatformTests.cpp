/*
 * Follows game-centre requests from the script calls through the engine to a service object and
 * back. The service's answers wait in a queue, go out through DispatchGameCenterCallbacks and end
 * in a plain function, which the fixture points at s_Answers. One test runs with no service, one
 * with a service that answers at once, and the last calls the answer methods directly. The state
 * of the engine and that of the script class are both process-wide, so the fixture resets them
 * before and after each test.
 */
#include "Scripts/EngineAPI/GameCenterPlatform.h"

#include "Platform/AppKitLinux/GameKit.h"
#include "Runtime/Graphics/Textures/Texture2D.h"
#include "Runtime/Mono/ScriptingObjects.h"
#include "Runtime/Platform/iOS/GameCenter.h"
#include "Runtime/Player/GameCenterCallbacks.h"
#include "Tests/Runtime/Mono/ScriptTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// The scripts' game-centre calls reaching the engine's game centre, with and
// without a service, and the answers they bring back.

using calvex::Ref;
using OrvelEngine::GameCenterPlatform;
using OrvelEngine::GcUserProfileData;

namespace
{
// Static because the invoker is a plain function pointer without a context argument.
std::vector<std::string> s_Answers;

void RecordAnswer(const char* method, int32_t argument)
{
    s_Answers.push_back(std::string(method) + " " + std::to_string(argument));
}

// Answers at once, on the calling thread.
class ImmediateGameKit final : public appkit::GameKit
{
public:
    bool IsLocalPlayerAuthenticated() override { return true; }
    std::optional<std::string> LocalPlayerAlias() override { return "Ana"; }
    std::optional<std::string> LocalPlayerID() override { return "G:1"; }
    bool IsLocalPlayerUnderage() override { return true; }
    void AuthenticateLocalPlayer(std::function<void(bool)>, std::function<void(bool)> done) override
    {
        done(true);
    }
    void LoadAchievements(std::function<void(std::optional<std::vector<Achievement>>)> done) override
    {
        done(std::vector<Achievement>{});
    }
    bool ReportAchievement(const Achievement&, std::function<void(bool)> done) override
    {
        done(true);
        return true;
    }
    // Keeps value and board name in one string, so a score sent without a board shows as "-7@".
    void ReportScore(int64_t value, const std::string& leaderboard, std::function<void(bool)> done) override
    {
        scores.push_back(std::to_string(value) + "@" + leaderboard);
        done(true);
    }
    void ResetAchievements(std::function<void(bool)> done) override { done(true); }

    std::vector<std::string> scores;
};

class GameCenterPlatformCalls : public ScriptFixture
{
protected:
    void SetUp() override
    {
        ScriptFixture::SetUp();
        s_Answers.clear();
        GameCenter::Get().Reset();
        GameCenterPlatform::ResetState();
        SetGameCenterScriptInvoker(&RecordAnswer);
    }
    // Drains the queue while RecordAnswer is still installed, so no late answer of this test
    // reaches the next one. The kit pointer is cleared too, because it refers to an object local
    // to the test body.
    void TearDown() override
    {
        while (GetQueuedGameCenterCallbackCount() > 0)
            DispatchGameCenterCallbacks();
        SetGameCenterScriptInvoker(nullptr);
        appkit::SetGameKit(nullptr);
        GameCenter::Get().Reset();
        GameCenterPlatform::ResetState();
        ScriptFixture::TearDown();
    }
    // Repeats the dispatch until the count is 0, so an answer queued during delivery is included.
    // The result holds everything recorded since SetUp, not just what this call delivered.
    static std::vector<std::string> DeliverAll()
    {
        while (GetQueuedGameCenterCallbackCount() > 0)
            DispatchGameCenterCallbacks();
        return s_Answers;
    }
};

TEST_F(GameCenterPlatformCalls, WithoutAServiceThePlayerIsAnonymousAndOnlyAuthenticationAndFriendsAnswer)
{
    calvex::InvocationScope invocation;
    EXPECT_FALSE(GameCenterPlatform::Internal_Authenticated());
    EXPECT_EQ(GameCenterPlatform::Internal_UserName()->ToUtf8(), "");
    EXPECT_EQ(GameCenterPlatform::Internal_UserID()->ToUtf8(), "");
    EXPECT_FALSE(GameCenterPlatform::Internal_Underage());
    // The texture classes make the image: a blank one, as no photo was loaded.
    const auto image = GameCenterPlatform::Internal_UserImage();
    ASSERT_TRUE(image);
    // The cast to Texture2D below is unchecked and rests on the native object behind the image
    // being of that class.
    const Object* native = GetCachedPtrFromScriptingObject(image.Get());
    ASSERT_NE(native, nullptr);
    EXPECT_EQ(static_cast<const Texture2D*>(native)->GetDataWidth(), 76);
    GameCenterPlatform::Internal_Authenticate();
    GameCenterPlatform::Internal_LoadFriends();
    // Compared without DeliverAll: with no service these two failures are reported during the
    // calls themselves and do not wait in the queue.
    EXPECT_EQ(s_Answers,
              (std::vector<std::string>{"AuthenticateCallbackWrapper 0", "TriggerFriendsCallbackWrapper 0"}));
    // Everything else asks a service that is not there and gets no answer.
    GameCenterPlatform::Internal_ReportScore(1, calvex::Ref<calvex::String>());
    GameCenterPlatform::Internal_LoadUsers(calvex::Array<Ref<calvex::String>>::New(0));
    GameCenterPlatform::Internal_LoadAchievementDescriptions();
    GameCenterPlatform::Internal_LoadAchievements();
    GameCenterPlatform::Internal_LoadScores(calvex::NewString("weekly"));
    GameCenterPlatform::Internal_ShowAchievementsUI();
    GameCenterPlatform::Internal_ShowSpecificLeaderboardUI(calvex::NewString("weekly"), 1);
    Ref<OrvelEngine::GcLeaderboard> board = calvex::New<OrvelEngine::GcLeaderboard>();
    board->Internal_LoadScores(calvex::NewString("weekly"), 1, 10, 0, 2);
    // A board whose request had no service to go to must not count as loading, or a script polling
    // it would wait for good.
    EXPECT_FALSE(board->Loading());
    board->Dispose();
    // Still the two answers from above, so none of the later requests produced one. The empty log
    // shows that an absent service is not treated as an error.
    EXPECT_EQ(DeliverAll().size(), 2u);
    EXPECT_TRUE(m_Log.empty()) << m_Log.front().message;
}

TEST_F(GameCenterPlatformCalls, WithAServiceCallsReachItAndTheirAnswersArriveInOrder)
{
    ImmediateGameKit kit;
    appkit::SetGameKit(&kit);
    calvex::InvocationScope invocation;
    EXPECT_TRUE(GameCenterPlatform::Internal_Authenticated());
    EXPECT_EQ(GameCenterPlatform::Internal_UserName()->ToUtf8(), "Ana");
    EXPECT_EQ(GameCenterPlatform::Internal_UserID()->ToUtf8(), "G:1");
    EXPECT_TRUE(GameCenterPlatform::Internal_Underage());

    // The banner setting is made first; the achievement that the next report puts in the cache
    // must carry it.
    GameCenterPlatform::Internal_ShowDefaultAchievementBanner(true);
    GameCenterPlatform::Internal_ReportProgress(calvex::NewString("first.win"), 100.0);
    ASSERT_TRUE(GameCenter::Get().GetCachedAchievement("first.win").has_value());
    EXPECT_TRUE(GameCenter::Get().GetCachedAchievement("first.win")->showsCompletionBanner);
    GameCenterPlatform::Internal_ReportScore(42, calvex::NewString("weekly"));
    GameCenterPlatform::Internal_ReportScore(-7, calvex::Ref<calvex::String>());
    GameCenterPlatform::Internal_ResetAllAchievements();
    EXPECT_EQ(kit.scores, (std::vector<std::string>{"42@weekly", "-7@"}));
    // One answer per request, in the order of the calls: a progress report, two scores and a
    // reset. The 1 is the service's true.
    EXPECT_EQ(DeliverAll(),
              (std::vector<std::string>{"ProgressCallbackWrapper 1", "ScoreCallbackWrapper 1",
                                        "ScoreCallbackWrapper 1", "TriggerResetAchievementCallback 1"}));
}

// Counts for two callbacks in the last test, progress as well as authentication.
int s_Authentications = 0;
void CountAuthentication(bool)
{
    ++s_Authentications;
}
// Does nothing with the array; it is there to be bound, because a bound handler decides whether a
// null array raises.
void TakeAchievements(Ref<GameCenterPlatform::Achievements>)
{
}
void TakeScores(Ref<GameCenterPlatform::Scores>)
{
}

TEST_F(GameCenterPlatformCalls, AnswerMethodsIgnoreBadIndicesAfterLoggingAndRaiseWhereTheyMust)
{
    calvex::InvocationScope invocation;
    GameCenterPlatform::State& state = GameCenterPlatform::GetState();
    Ref<GcUserProfileData> profile = calvex::New<GcUserProfileData>();
    // A string can serve as the texture, since the image methods take it as a plain script object
    // and the test compares its identity alone.
    Ref<calvex::MObject> texture = calvex::NewString("texture");

    // A list of the size asked for is kept, another replaced.
    GameCenterPlatform::ClearFriends(2);
    const auto* friends = state.friendList.Get();
    GameCenterPlatform::ClearFriends(2);
    EXPECT_EQ(state.friendList.Get(), friends);
    GameCenterPlatform::ClearUsers(1);
    EXPECT_EQ(state.userList->Length(), 1u);

    struct Case
    {
        const char* what;
        std::function<void()> call;
        const char* logged; // or raised
        size_t messages;
    };
    // The lists hold two friends and one user, so friend 2 and user 1 are the first indices
    // outside. Friend slot 1 is inside but holds no profile yet, so there is nothing to attach an
    // image to. No description list was set up, so 0 is already outside.
    const Case cases[] = {
        {"profile past the end", [&] { GameCenterPlatform::SetFriends(profile, 2); }, "Failed to store", 1},
        {"profile before the start", [&] { GameCenterPlatform::SetUser(profile, -1); }, "Failed to store", 1},
        {"image of an empty slot", [&] { GameCenterPlatform::SetFriendImage(texture, 1); }, "player's image",
         1},
        {"image past the end", [&] { GameCenterPlatform::SetUserImage(texture, 1); }, "image is dropped", 1},
        {"description image past the end",
         [&] { GameCenterPlatform::SetAchievementDescriptionImage(texture, 0); }, "achievement's image", 1},
    };
    for (const Case& c : cases)
    {
        m_Log.clear();
        EXPECT_EQ(Raised(c.call), "<nothing raised>") << c.what;
        EXPECT_EQ(LogsContaining(c.logged).size(), c.messages) << c.what;
    }
    EXPECT_FALSE((*state.friendList)[1]) << "nothing stored";
    // The profile has to be in the slot first; the same image call that was refused above then
    // stores the texture in it.
    GameCenterPlatform::SetFriends(profile, 1);
    GameCenterPlatform::SetFriendImage(texture, 1);
    EXPECT_EQ((*state.friendList)[1]->image.Get(), texture.Get());

    // A description outside the list raises; null arrays raise once a
    // script waits for them, and are ignored otherwise.
    EXPECT_EQ(Raised([] { GameCenterPlatform::SetAchievementDescription(nullptr, 0); }).substr(0, 32),
              "System.IndexOutOfRangeException:");
    EXPECT_EQ(Raised([] { GameCenterPlatform::AchievementCallbackWrapper(nullptr); }), "<nothing raised>");
    state.achievements = decltype(state.achievements)::Bind<&TakeAchievements>();
    state.scores = decltype(state.scores)::Bind<&TakeScores>();
    // The first 31 characters are the exception type with its colon and space, so the message
    // itself stays open.
    EXPECT_EQ(Raised([] { GameCenterPlatform::AchievementCallbackWrapper(nullptr); }).substr(0, 31),
              "System.NullReferenceException: ");
    EXPECT_EQ(Raised([] { GameCenterPlatform::ScoreLoaderCallbackWrapper(nullptr); }).substr(0, 31),
              "System.NullReferenceException: ");

    // Only the authentication callback is cleared once it ran.
    s_Authentications = 0;
    // Both callbacks feed one counter: authentication runs for the first of its two calls,
    // progress for both, even with a failed result, which makes 1 + 2 = 3.
    state.authenticate = GameCenterPlatform::ResultCallback::Bind<&CountAuthentication>();
    state.progress = GameCenterPlatform::ResultCallback::Bind<&CountAuthentication>();
    GameCenterPlatform::AuthenticateCallbackWrapper(1);
    GameCenterPlatform::AuthenticateCallbackWrapper(1);
    GameCenterPlatform::ProgressCallbackWrapper(0);
    GameCenterPlatform::ProgressCallbackWrapper(0);
    EXPECT_EQ(s_Authentications, 3);
}
} // namespace
