/*
 * Drives the game-centre bindings with no service and with two fake ones, checking both what
 * reaches the service and what comes back to scripts. One fake answers inside the call, while the
 * other holds leaderboard loads so that a test chooses when and in which order they finish. A
 * service's answers wait in a queue until DispatchGameCenterCallbacks passes them to the installed
 * invoker, which is either a recorder of method names or the engine's own, which runs the script
 * callbacks. Queue, invoker, service pointer and platform state are shared by the whole process,
 * so each fixture's teardown drains the queue while an invoker is still set and then resets the
 * rest.
 */
#include "Scripts/EngineAPI/Platform/GameCenterPlatform.h"
#include "Scripts/EngineAPI/Rendering/Texture2D.h"

#include "Platform/AppKitLinux/GameKit.h"
#include "Runtime/Graphics/Textures/Texture2D.h"
#include "Runtime/Mono/ScriptingObjects.h"
#include "Runtime/Platform/iOS/GameCenter.h"
#include "Runtime/Platform/iOS/GameCenterScriptInvoker.h"
#include "Runtime/Player/GameCenterCallbacks.h"
#include "Tests/Runtime/Mono/ScriptTestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

// The scripts' game-centre calls reaching the engine's game centre, with and
// without a service, and the answers they bring back.

using calvex::Ref;
using OrvelEngine::GameCenterPlatform;
using OrvelEngine::GcUserProfileData;

namespace
{
// A file-level list, because the invoker is a plain function pointer and has no object of its own
// to write to.
std::vector<std::string> s_Answers;

// Takes the place of the invoker that would call into the scripts and keeps name and argument as
// one text, such as "ScoreCallbackWrapper 1".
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
        // Passes a list that is present but empty, which the optional keeps distinct from no list
        // at all.
        done(std::vector<Achievement>{});
    }
    bool ReportAchievement(const Achievement&, std::function<void(bool)> done) override
    {
        // done runs before this function returns, so the caller must be ready for the answer
        // during its own call.
        done(true);
        return true;
    }
    void ReportScore(int64_t value, const std::string& leaderboard, std::function<void(bool)> done) override
    {
        // An empty leaderboard name leaves nothing after the @, as in "-7@".
        scores.push_back(std::to_string(value) + "@" + leaderboard);
        done(true);
    }
    void ResetAchievements(std::function<void(bool)> done) override { done(true); }

    std::vector<std::string> scores;
};

// Sets RecordAnswer as the invoker, so a dispatched answer ends up in s_Answers as text and its
// order can be compared.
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
    void TearDown() override
    {
        // Runs while the recorder is still set, as a callback left in the queue would be
        // dispatched during a later test. Looping until the count is zero also covers callbacks
        // queued during a dispatch.
        while (GetQueuedGameCenterCallbackCount() > 0)
            DispatchGameCenterCallbacks();
        SetGameCenterScriptInvoker(nullptr);
        // A kit is a local of the test body and is already destroyed here, so the registered
        // pointer must not stay in place.
        appkit::SetGameKit(nullptr);
        GameCenter::Get().Reset();
        GameCenterPlatform::ResetState();
        ScriptFixture::TearDown();
    }
    // Returns a copy of everything recorded since SetUp cleared the list, not just what this call
    // delivered.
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
    // The script texture is followed to its native object, because the width is read from the
    // engine's own texture class.
    const Object* native = GetCachedPtrFromScriptingObject(image.Get());
    ASSERT_NE(native, nullptr);
    EXPECT_EQ(static_cast<const Texture2D*>(native)->GetDataWidth(), 76);
    GameCenterPlatform::Internal_Authenticate();
    GameCenterPlatform::Internal_LoadFriends();
    // Checked before anything is dispatched: without a service these two calls answer inside the
    // call itself, with 0 for failure.
    EXPECT_EQ(s_Answers,
              (std::vector<std::string>{"AuthenticateCallbackWrapper 0", "TriggerFriendsCallbackWrapper 0"}));
    // Everything else asks a service that is not there and gets no answer.
    GameCenterPlatform::Internal_ReportScore(1, calvex::Ref<calvex::String>());
    // An empty user list here and a null leaderboard name above are both taken without a log
    // entry, as the last check of the test shows.
    GameCenterPlatform::Internal_LoadUsers(calvex::Array<Ref<calvex::String>>::New(0));
    GameCenterPlatform::Internal_LoadAchievementDescriptions();
    GameCenterPlatform::Internal_LoadAchievements();
    GameCenterPlatform::Internal_LoadScores(calvex::NewString("weekly"));
    GameCenterPlatform::Internal_ShowAchievementsUI();
    GameCenterPlatform::Internal_ShowSpecificLeaderboardUI(calvex::NewString("weekly"), 1);
    Ref<OrvelEngine::GcLeaderboard> board =
        calvex::New<OrvelEngine::GcLeaderboard>(calvex::New<OrvelEngine::LeaderboardRecord>());
    board->Internal_LoadScores(calvex::NewString("weekly"), 1, 10, 0, 2);
    // With nobody to answer it, the load must not be left looking as if it were still running.
    EXPECT_FALSE(board->Loading());
    board->Dispose();
    // These are still the two answers from the start, since DeliverAll returns the whole list. A
    // larger count would mean that one of the calls in between had answered after all.
    EXPECT_EQ(DeliverAll().size(), 2u);
    // The streamed part is evaluated only when the check fails, and then m_Log has an entry, so
    // front() is not called on an empty log.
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

    // The setting made here is expected to show in the achievement that the next call reports.
    GameCenterPlatform::Internal_ShowDefaultAchievementBanner(true);
    GameCenterPlatform::Internal_ReportProgress(calvex::NewString("first.win"), 100.0);
    // The next line reads through the optional, so a missing achievement must end the test here.
    ASSERT_TRUE(GameCenter::Get().GetCachedAchievement("first.win").has_value());
    EXPECT_TRUE(GameCenter::Get().GetCachedAchievement("first.win")->showsCompletionBanner);
    GameCenterPlatform::Internal_ReportScore(42, calvex::NewString("weekly"));
    // A null leaderboard reaches the service as an empty name, and the negative score keeps its
    // sign.
    GameCenterPlatform::Internal_ReportScore(-7, calvex::Ref<calvex::String>());
    GameCenterPlatform::Internal_ResetAllAchievements();
    // The scores are with the service before anything is dispatched: calls go out at once, and
    // only their answers wait in the queue.
    EXPECT_EQ(kit.scores, (std::vector<std::string>{"42@weekly", "-7@"}));
    // Each 1 is the true that the service passed to done, and the entries stand in the order of
    // the calls, with one for each of the two scores.
    EXPECT_EQ(DeliverAll(),
              (std::vector<std::string>{"ProgressCallbackWrapper 1", "ScoreCallbackWrapper 1",
                                        "ScoreCallbackWrapper 1", "TriggerResetAchievementCallback 1"}));
}

// Counts the runs of two different callbacks together, which the last test of this fixture adds
// up.
int s_Authentications = 0;
void CountAuthentication(bool)
{
    ++s_Authentications;
}
// Does nothing with the array. What matters is that a callback is bound, as that decides whether a
// null answer raises.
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
    // A string serves as the texture: the image calls take a plain object, and the test compares
    // nothing but its identity.
    Ref<calvex::MObject> texture = calvex::NewString("texture");

    // A list of the size asked for is kept, another replaced.
    GameCenterPlatform::ClearFriends(2);
    // The raw pointer tests identity rather than content, so a second list of equal size would
    // fail the check.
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
    // The lists hold two friends and one user at this point, so friend 2, user -1 and user image 1
    // fall outside. Friend slot 1 exists but holds no profile that could take an image. The test
    // never sizes the description list, so even index 0 counts as past its end.
    const Case cases[] = {
        {"profile past the end", [&] { GameCenterPlatform::SetFriends(profile, 2); },
         "no player profile stored", 1},
        {"profile before the start", [&] { GameCenterPlatform::SetUser(profile, -1); },
         "no player profile stored", 1},
        {"image of an empty slot", [&] { GameCenterPlatform::SetFriendImage(texture, 1); }, "player's image",
         1},
        {"image past the end", [&] { GameCenterPlatform::SetUserImage(texture, 1); }, "image is dropped", 1},
        {"description image past the end",
         [&] { GameCenterPlatform::SetAchievementDescriptionImage(texture, 0); }, "achievement's image", 1},
    };
    for (const Case& c : cases)
    {
        // Emptied for each row, so the count of messages belongs to that row alone.
        m_Log.clear();
        EXPECT_EQ(Raised(c.call), "<nothing raised>") << c.what;
        EXPECT_EQ(LogsContaining(c.logged).size(), c.messages) << c.what;
    }
    EXPECT_FALSE((*state.friendList)[1]) << "nothing stored";
    // With a profile in slot 1, the same image call that could only log before now stores its
    // object.
    GameCenterPlatform::SetFriends(profile, 1);
    GameCenterPlatform::SetFriendImage(texture, 1);
    EXPECT_EQ(static_cast<calvex::MObject*>((*state.friendList)[1]->m_Image.Get()), texture.Get());

    // A description outside the list raises; null arrays raise once a
    // script waits for them, and are ignored otherwise.
    EXPECT_EQ(Raised([] { GameCenterPlatform::SetAchievementDescription(nullptr, 0); }).substr(0, 32),
              "System.IndexOutOfRangeException:");
    // No achievements callback is bound yet, so nobody waits for this null array.
    EXPECT_EQ(Raised([] { GameCenterPlatform::AchievementCallbackWrapper(nullptr); }), "<nothing raised>");
    state.achievements = decltype(state.achievements)::Bind<&TakeAchievements>();
    state.scores = decltype(state.scores)::Bind<&TakeScores>();
    // The first 31 characters are exactly the exception's type with its colon and space, so the
    // wording of the message is left out of the comparison.
    EXPECT_EQ(Raised([] { GameCenterPlatform::AchievementCallbackWrapper(nullptr); }).substr(0, 31),
              "System.NullReferenceException: ");
    EXPECT_EQ(Raised([] { GameCenterPlatform::ScoreLoaderCallbackWrapper(nullptr); }).substr(0, 31),
              "System.NullReferenceException: ");

    // Only the authentication callback is cleared once it ran.
    s_Authentications = 0;
    // Both callbacks share one counter. Two authentication answers add 1, because the callback is
    // gone after the first, and two progress answers add 2, which makes the 3 expected below.
    state.authenticate = GameCenterPlatform::ResultCallback::Bind<&CountAuthentication>();
    state.progress = GameCenterPlatform::ResultCallback::Bind<&CountAuthentication>();
    GameCenterPlatform::AuthenticateCallbackWrapper(1);
    GameCenterPlatform::AuthenticateCallbackWrapper(1);
    GameCenterPlatform::ProgressCallbackWrapper(0);
    GameCenterPlatform::ProgressCallbackWrapper(0);
    EXPECT_EQ(s_Authentications, 3);
}
} // namespace

// The script-facing social operations over a fake service that holds every
// leaderboard load until the test answers it.
namespace
{
using OrvelEngine::GcLeaderboard;
using OrvelEngine::LeaderboardRecord;
using Strings = calvex::Array<Ref<calvex::String>>;

// Counts the loads and reports that reach the service. A leaderboard query and its completion
// function are stored at the same index of queries and pending, while the other requests are
// answered inside the call.
class HoldingGameKit final : public appkit::GameKit
{
public:
    using LoadDone = std::function<void(std::optional<LeaderboardScores>, const std::string&)>;

    bool IsLocalPlayerAuthenticated() override { return authenticated; }
    std::optional<std::string> LocalPlayerAlias() override { return "Ana"; }
    std::optional<std::string> LocalPlayerID() override { return "G:1"; }
    bool IsLocalPlayerUnderage() override { return false; }
    void AuthenticateLocalPlayer(std::function<void(bool)>, std::function<void(bool)> done) override
    {
        // Gives the same flag as IsLocalPlayerAuthenticated, so a test sets authenticated once for
        // both.
        done(authenticated);
    }
    void LoadAchievements(std::function<void(std::optional<std::vector<Achievement>>)> done) override
    {
        ++requests;
        done(std::vector<Achievement>{});
    }
    bool ReportAchievement(const Achievement&, std::function<void(bool)> done) override
    {
        ++requests;
        done(true);
        return true;
    }
    void ReportScore(int64_t, const std::string&, std::function<void(bool)> done) override
    {
        ++requests;
        done(true);
    }
    void ResetAchievements(std::function<void(bool)> done) override { done(true); }
    void LoadLeaderboardScores(const LeaderboardQuery& query, LoadDone done) override
    {
        ++requests;
        queries.push_back(query);
        pending.push_back(std::move(done));
    }
    // Answers the load at index with a title.
    void Answer(size_t index, const char* title)
    {
        LeaderboardScores scores;
        scores.title = title;
        // The function is moved into a local, so it stays alive even if answering starts another
        // load that makes pending grow. Its slot remains in the vector, so later indices keep
        // their meaning, and at() throws for an index that was never loaded.
        LoadDone done = std::move(pending.at(index));
        done(scores, "");
    }

    bool authenticated = true;
    int requests = 0;
    std::vector<LeaderboardQuery> queries;
    std::vector<LoadDone> pending;
};

// Collects what the script callbacks received, in order of arrival, as "true", "false" or "array
// N".
std::vector<std::string> s_Social;
void OnResult(bool ok)
{
    s_Social.push_back(ok ? "true" : "false");
}
// Keeps the answer beyond the callback. Neither SetUp nor TearDown clears it, so the test that
// fills it sets it back to null.
Ref<GameCenterPlatform::Scores> s_Scores;
void KeepScores(Ref<GameCenterPlatform::Scores> scores)
{
    s_Scores = scores;
}
// One template serves the achievements, descriptions, scores and profiles callbacks. Just the
// length is kept, so an empty answer reads "array 0".
template <class A> void OnArray(Ref<A> items)
{
    s_Social.push_back("array " + std::to_string(items->Length()));
}

// Installs the engine's invoker instead of a recorder, so a dispatched answer travels through the
// bindings to the script callback, and its effect on records and players can be checked.
class GameCenterSocial : public ScriptFixture
{
protected:
    void SetUp() override
    {
        ScriptFixture::SetUp();
        s_Social.clear();
        GameCenter::Get().Reset();
        GameCenterPlatform::ResetState();
        InstallGameCenterScriptInvoker();
        m_Platform = calvex::New<GameCenterPlatform>();
        m_Result = GameCenterPlatform::ResultCallback::Bind<&OnResult>();
    }
    void TearDown() override
    {
        while (GetQueuedGameCenterCallbackCount() > 0)
            DispatchGameCenterCallbacks();
        // As members these would otherwise hold their script objects until the fixture itself is
        // destroyed, which is after the base teardown.
        m_Platform = nullptr;
        m_Result = nullptr;
        SetGameCenterScriptInvoker(nullptr);
        appkit::SetGameKit(nullptr);
        GameCenter::Get().Reset();
        GameCenterPlatform::ResetState();
        ScriptFixture::TearDown();
    }
    static void Deliver()
    {
        while (GetQueuedGameCenterCallbackCount() > 0)
            DispatchGameCenterCallbacks();
    }
    // Makes a new record on each call, so two calls with one identifier give two distinct objects.
    // The range, player scope and time scope set here come back as 5, 20, 1 and 1 in the query a
    // service receives.
    static Ref<LeaderboardRecord> Board(const char* identifier)
    {
        Ref<LeaderboardRecord> board = calvex::New<LeaderboardRecord>();
        board->set_identifier(calvex::NewString(identifier));
        board->set_range(OrvelEngine::ScoreRange{5, 20});
        board->set_playerScope(OrvelEngine::PlayerScope::FriendsOnly);
        board->set_timeScope(OrvelEngine::TimeScope::Week);
        return board;
    }
    Ref<GameCenterPlatform> m_Platform;
    GameCenterPlatform::ResultCallback m_Result;
};

TEST_F(GameCenterSocial, BeforeAuthenticationEveryRequestAnswersAtOnceWithoutAskingTheService)
{
    HoldingGameKit kit;
    kit.authenticated = false;
    appkit::SetGameKit(&kit);
    calvex::InvocationScope invocation;
    using G = GameCenterPlatform;
    // Each row pairs the expected text with a request: loads answer an empty array, while reports
    // and the leaderboard load answer false.
    const std::pair<const char*, std::function<void()>> requests[] = {
        {"array 0",
         [&] { m_Platform->LoadAchievements(G::AchievementsCallback::Bind<&OnArray<G::Achievements>>()); }},
        {"array 0",
         [&] {
             m_Platform->LoadAchievementDescriptions(
                 G::DescriptionsCallback::Bind<&OnArray<G::Descriptions>>());
         }},
        {"array 0",
         [&] {
             m_Platform->LoadScores(calvex::NewString("weekly"),
                                    G::ScoresCallback::Bind<&OnArray<G::Scores>>());
         }},
        {"array 0",
         [&] { m_Platform->LoadUsers(Strings::New(1), G::ProfilesCallback::Bind<&OnArray<G::Profiles>>()); }},
        {"false", [&] { m_Platform->ReportProgress(calvex::NewString("first.win"), 50, m_Result); }},
        {"false", [&] { m_Platform->ReportScore(7, calvex::NewString("weekly"), m_Result); }},
        {"false", [&] { m_Platform->LoadLeaderboardScores(Board("weekly"), m_Result); }},
    };
    for (const auto& [answer, request] : requests)
    {
        s_Social.clear();
        m_Log.clear();
        request();
        EXPECT_EQ(s_Social, std::vector<std::string>{answer});
        EXPECT_EQ(LogsContaining("not authenticated").size(), 1u);
    }
    EXPECT_FALSE(m_Platform->GetLoading(Board("weekly")));
    // The platform itself refuses, as the service counted no request. A refused leaderboard load
    // leaves no entry in the list either.
    EXPECT_EQ(kit.requests, 0);
    EXPECT_EQ(GameCenterPlatform::GetState().leaderboards->Count(), 0);
    Deliver();
}

TEST_F(GameCenterSocial, AuthenticationAnswersOnceAndFillsTheLocalPlayer)
{
    calvex::InvocationScope invocation;
    // No service: false at once.
    m_Platform->Authenticate(nullptr, m_Result);
    EXPECT_EQ(s_Social, std::vector<std::string>{"false"});
    EXPECT_FALSE(m_Platform->get_localUser()->get_authenticated());

    HoldingGameKit kit;
    appkit::SetGameKit(&kit);
    s_Social.clear();
    m_Platform->Authenticate(nullptr, m_Result);
    Deliver();
    // Called by hand to play a second successful answer, after the queue has already delivered the
    // first.
    GameCenterPlatform::AuthenticateCallbackWrapper(1);
    EXPECT_EQ(s_Social, std::vector<std::string>{"true"}) << "the callback runs for the first answer only";
    Ref<OrvelEngine::LocalPlayer> player = m_Platform->get_localUser();
    EXPECT_TRUE(player->get_authenticated());
    EXPECT_EQ(player->get_name()->ToUtf8(), "Ana");
    EXPECT_EQ(player->get_identifier()->ToUtf8(), "G:1");
    // Both calls return one shared object, so a player a script already holds also sees later
    // changes, such as the friends list below.
    EXPECT_EQ(player.Get(), m_Platform->get_localUser().Get());

    // A friends answer gives the local player the list.
    GameCenterPlatform::ClearFriends(1);
    GameCenterPlatform::TriggerFriendsCallbackWrapper(1);
    EXPECT_EQ(player->get_friends().Get(), GameCenterPlatform::GetState().friendList.Get());
}

TEST_F(GameCenterSocial, ConvertedAnswersKeepWideScoresAndOnlyAFlagOfOneMakesAFriend)
{
    calvex::InvocationScope invocation;
    auto& state = GameCenterPlatform::GetState();
    state.scores = GameCenterPlatform::ScoresCallback::Bind<&KeepScores>();
    auto data = calvex::Array<Ref<OrvelEngine::GcScoreData>>::New(1);
    (*data)[0] = calvex::New<OrvelEngine::GcScoreData>();
    (*data)[0]->m_ValueLow = static_cast<int32_t>(0x80000001u);
    (*data)[0]->m_ValueHigh = 1;
    GameCenterPlatform::ScoreLoaderCallbackWrapper(data);
    ASSERT_TRUE(s_Scores);
    // The low half is negative as an int32_t, so it has to be widened as unsigned: 1 shifted left
    // by 32 plus 0x80000001 gives 0x180000001. Sign extension would turn it into
    // 0xFFFFFFFF80000001 and overwrite the high half.
    EXPECT_EQ((*s_Scores)[0]->get_value(), 0x180000001ll);
    s_Scores = nullptr;

    GameCenterPlatform::ClearUsers(2);
    // Flag 1 goes to slot 0 and flag 2 to slot 1. A plain test for non-zero would make both of
    // them friends.
    for (int32_t flag = 1; flag <= 2; ++flag)
    {
        Ref<GcUserProfileData> profile = calvex::New<GcUserProfileData>();
        profile->isFriend = flag;
        GameCenterPlatform::SetUser(profile, flag - 1);
    }
    EXPECT_TRUE((*state.userList)[0]->get_isFriend());
    EXPECT_FALSE((*state.userList)[1]->get_isFriend());
}

TEST_F(GameCenterSocial, ALeaderboardLoadsWithItsRangeAndScopesOrItsPlayers)
{
    HoldingGameKit kit;
    appkit::SetGameKit(&kit);
    calvex::InvocationScope invocation;
    Ref<LeaderboardRecord> everyone = Board("weekly");
    m_Platform->LoadLeaderboardScores(everyone, m_Result);
    Ref<LeaderboardRecord> two = Board("daily");
    auto ids = Strings::New(2);
    (*ids)[0] = calvex::NewString("G:7");
    (*ids)[1] = calvex::NewString("G:8");
    // Naming players changes the kind of query, as the second set of checks below shows.
    two->m_PlayerIds = ids;
    m_Platform->LoadLeaderboardScores(two, m_Result);

    ASSERT_EQ(kit.queries.size(), 2u);
    const auto& q = kit.queries[0];
    EXPECT_EQ(q.identifier, "weekly");
    EXPECT_TRUE(q.playerIDs.empty());
    EXPECT_EQ(std::vector<int32_t>({q.rangeFrom, q.rangeCount, q.playerScope, q.timeScope}),
              std::vector<int32_t>({5, 20, 1, 1}));
    // With players named, the record's own range and player scope do not reach the service: Board
    // set 5, 20 and friends only, but the query carries 1, 10 and 0. The identifier and the time
    // scope are still taken from the record.
    const auto& w = kit.queries[1];
    EXPECT_EQ(w.identifier, "daily");
    EXPECT_EQ(w.playerIDs, (std::vector<std::string>{"G:7", "G:8"}));
    EXPECT_EQ(std::vector<int32_t>({w.rangeFrom, w.rangeCount, w.playerScope, w.timeScope}),
              std::vector<int32_t>({1, 10, 0, 1}));
    EXPECT_TRUE(m_Platform->GetLoading(everyone));
    EXPECT_TRUE(m_Platform->GetLoading(two));
    EXPECT_FALSE(m_Platform->GetLoading(Board("weekly"))) << "another record of the same name";

    kit.Answer(0, "Weekly");
    // The loading flag and the title change inside Answer, before anything is dispatched, while
    // the result callback is checked only after Deliver.
    EXPECT_FALSE(m_Platform->GetLoading(everyone));
    EXPECT_EQ(everyone->m_Title->ToUtf8(), "Weekly");
    Deliver();
    EXPECT_EQ(s_Social, std::vector<std::string>{"true"});
    // Not a leaderboard record: the cast raises.
    EXPECT_EQ(Raised([&] { m_Platform->GetLoading(calvex::NewString("weekly")); }).substr(0, 27),
              "System.InvalidCastException");
    // Answered so that the second load does not stay open. Whatever this queues is drained by
    // TearDown.
    kit.Answer(1, "Daily");
}

TEST_F(GameCenterSocial, ANewLoadOfARecordReplacesItsEntryAndTheOldAnswerIsDropped)
{
    HoldingGameKit kit;
    appkit::SetGameKit(&kit);
    calvex::InvocationScope invocation;
    // A reference to the state's own field, so the counts and entries below are read from the live
    // list.
    const auto& list = GameCenterPlatform::GetState().leaderboards;
    Ref<LeaderboardRecord> board = Board("weekly");

    // An answered load is released at once when the next one starts.
    m_Platform->LoadLeaderboardScores(board, m_Result);
    kit.Answer(0, "first");
    // Held here so that the entry can still be examined after the next load has taken its place in
    // the list.
    Ref<GcLeaderboard> answered = list->At(0);
    m_Platform->LoadLeaderboardScores(board, m_Result);
    ASSERT_EQ(list->Count(), 1);
    EXPECT_EQ(answered->m_InternalLeaderboard, nullptr);
    EXPECT_NE(list->At(0).Get(), answered.Get());

    // A load still running when replaced waits for its answer, which no
    // longer writes the record; the latest load answers GetLoading.
    Ref<GcLeaderboard> running = list->At(0);
    m_Platform->LoadLeaderboardScores(board, m_Result);
    ASSERT_EQ(list->Count(), 1);
    EXPECT_NE(running->m_InternalLeaderboard, nullptr);
    // Indices follow the order in which loads started: 0 was answered above, 1 is the replaced
    // load and 2 the latest. Answering 2 before 1 puts the stale answer last, where it could
    // overwrite the title.
    kit.Answer(2, "third");
    EXPECT_FALSE(m_Platform->GetLoading(board));
    EXPECT_EQ(board->m_Title->ToUtf8(), "third");
    kit.Answer(1, "second");
    EXPECT_EQ(board->m_Title->ToUtf8(), "third");
    Deliver();
    EXPECT_EQ(running->m_InternalLeaderboard, nullptr) << "released once its answer came";
    EXPECT_TRUE(GameCenterPlatform::GetState().retired.empty());
    // Three loads were started and all were answered. The replaced one still reports its result,
    // although its title was dropped.
    EXPECT_EQ(s_Social, (std::vector<std::string>{"true", "true", "true"}));

    // Many loads of one record keep one entry.
    for (int i = 0; i < 5; ++i)
    {
        m_Platform->LoadLeaderboardScores(board, m_Result);
        // pending never shrinks, so the newest load is the one at its end.
        kit.Answer(kit.pending.size() - 1, "again");
    }
    EXPECT_EQ(list->Count(), 1);
    Deliver();
}
} // namespace
