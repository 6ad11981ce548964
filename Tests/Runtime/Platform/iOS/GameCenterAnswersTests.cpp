/*
 * Checks the game-centre calls of the script platform class against a fake service whose answers
 * each test sets beforehand. A test binds callbacks that append text to s_Answers, calls an
 * Internal_ method, waits with Drain until the service thread is idle, and then compares the
 * platform's lists. Answers that are queued also need DispatchGameCenterCallbacks before their
 * callback runs, while those given at once are there after Drain. The service, the platform state
 * and the texture factory are shared by the process, so the fixture sets them up and clears them
 * around every test.
 */
#include "Platform/AppKitLinux/GameKit.h"
#include "Platform/Calvex/Heap.h"
#include "Runtime/Mono/ScriptingStrings.h"
#include "Runtime/Platform/iOS/GameCenter.h"
#include "Runtime/Platform/iOS/GameCenterImages.h"
#include "Runtime/Platform/iOS/GameCenterRecords.h"
#include "Runtime/Platform/iOS/GameCenterScriptInvoker.h"
#include "Runtime/Player/GameCenterCallbacks.h"
#include "Scripts/EngineAPI/Platform/GameCenterPlatform.h"
#include "Scripts/EngineAPI/Rendering/Texture2D.h"
#include "Tests/Runtime/Mono/ScriptTestSupport.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// Every path from the game-centre service's answers to the script's platform
// class: the service answers on a thread of its own, the at-once answers run
// there attached to scripting, the queued ones arrive one per frame, and the
// managed answer methods fill the platform's lists and run the callbacks a
// script set.

using appkit::GameKit;
using calvex::Ref;
using OrvelEngine::GameCenterPlatform;
using OrvelEngine::GcLeaderboard;
using OrvelEngine::GcScoreData;
using OrvelEngine::GcUserProfileData;

namespace
{
// A service answering on its own thread, in the order asked. Photo answers
// can be held back and let go one at a time.
class ThreadedService final : public GameKit
{
public:
    ThreadedService() : m_Thread([this] { Serve(); }) {}
    ~ThreadedService() override
    {
        {
            // Set under the lock, so the service thread cannot miss the change between testing its
            // condition and going to sleep.
            std::lock_guard<std::mutex> lock(m_Mutex);
            m_Stop = true;
        }
        m_Wake.notify_one();
        // The thread uses the mutex, the conditions and the queues, so it must have ended before
        // the members are destroyed.
        m_Thread.join();
    }
    void Drain()
    {
        std::unique_lock<std::mutex> lock(m_Mutex);
        // An item leaves the queue before it runs, so an empty queue alone would not mean that the
        // work is done. Requests made from within an answer are waited for too, as they are queued
        // while m_Busy is still set. Held photos are not in this queue and do not delay it. While
        // paused with work waiting, this would not return until Resume.
        m_Idle.wait(lock, [this] { return m_Work.empty() && !m_Busy; });
    }
    // Lets a held photo answer go (the oldest by default), and waits for it.
    void ReleasePhoto(size_t index = 0)
    {
        // Taken out under the lock but posted after it is released, because Post locks the same
        // mutex, which cannot be locked twice by one thread.
        std::function<void()> answer;
        {
            std::lock_guard<std::mutex> lock(m_Mutex);
            answer = std::move(m_HeldPhotos.at(index));
            // The later photos move down one place. With Ann, Bo and Cy held, releasing 0 and then
            // 1 answers Ann and Cy and leaves Bo.
            m_HeldPhotos.erase(m_HeldPhotos.begin() + static_cast<std::ptrdiff_t>(index));
        }
        Post(std::move(answer));
        Drain();
    }
    // Holds every answer back until Resume, so a test can look at what is
    // pending before the service thread answers.
    void Pause()
    {
        // Work that is already running is not interrupted; only the taking of the next item stops.
        std::lock_guard<std::mutex> lock(m_Mutex);
        m_Paused = true;
    }
    void Resume()
    {
        {
            std::lock_guard<std::mutex> lock(m_Mutex);
            m_Paused = false;
        }
        m_Wake.notify_one();
    }
    size_t HeldPhotos()
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        return m_HeldPhotos.size();
    }

    // The answers read these fields on the service thread without the lock, so a test should
    // change them only while no answer that uses them is pending, for instance after Drain.
    bool authenticated = true;
    std::vector<Player> friends;
    std::map<std::string, Player> players;
    bool playersFail = false;
    std::map<std::string, Photo> photos;
    bool holdPhotos = false;
    // In the optional fields an empty optional stands for a failed load, whereas an empty list is
    // a load that succeeded and found nothing.
    std::optional<std::vector<AchievementDescription>> descriptions;
    std::map<std::string, Photo> descriptionImages;
    std::optional<std::vector<Achievement>> achievements;
    std::optional<LeaderboardScores> scores;
    std::vector<LeaderboardQuery> queries;
    std::vector<View> views;
    std::function<void()> closeView;

    bool IsLocalPlayerAuthenticated() override { return authenticated; }
    std::optional<std::string> LocalPlayerAlias() override { return "Ada"; }
    std::optional<std::string> LocalPlayerID() override { return "G:0"; }
    bool IsLocalPlayerUnderage() override { return false; }
    void AuthenticateLocalPlayer(std::function<void(bool)>, std::function<void(bool)> done) override
    {
        Post([done] { done(true); });
    }
    void LoadAchievements(std::function<void(std::optional<std::vector<Achievement>>)> done) override
    {
        // The field is read when the answer runs, not when the request is made, so the answer
        // carries what the field holds by then.
        Post([this, done] { done(achievements); });
    }
    bool ReportAchievement(const Achievement&, std::function<void(bool)> done) override
    {
        Post([done] { done(true); });
        return true;
    }
    void ReportScore(int64_t, const std::string&, std::function<void(bool)> done) override
    {
        Post([done] { done(true); });
    }
    void ResetAchievements(std::function<void(bool)> done) override
    {
        Post([done] { done(true); });
    }
    void LoadFriendPlayers(std::function<void(std::vector<Player>)> done) override
    {
        Post([this, done] { done(friends); });
    }
    void LoadPlayers(const std::vector<std::string>& ids,
                     std::function<void(std::optional<std::vector<Player>>)> done) override
    {
        Post(
            [this, ids, done]
            {
                if (playersFail)
                    return done(std::nullopt);
                std::vector<Player> found;
                // Every identifier asked for must be in players: at throws for an unknown one, and
                // an exception leaving the service thread would end the process.
                for (const std::string& id : ids)
                    found.push_back(players.at(id));
                done(found);
            });
    }
    void LoadPlayerPhoto(const Player& player, std::function<void(std::optional<Photo>)> done) override
    {
        auto found = photos.find(player.playerID.value_or(""));
        // The photo is looked up and copied at the time of the request, so later changes to photos
        // do not affect an answer that is being held. A player without an entry gets an empty
        // optional.
        std::optional<Photo> photo = found != photos.end() ? std::optional(found->second) : std::nullopt;
        std::function<void()> answer = [photo, done] { done(photo); };
        if (holdPhotos)
        {
            // A held answer is set aside and not queued, which lets Drain return while the photo
            // is still outstanding.
            std::lock_guard<std::mutex> lock(m_Mutex);
            m_HeldPhotos.push_back(std::move(answer));
            return;
        }
        Post(std::move(answer));
    }
    void LoadAchievementDescriptions(
        std::function<void(std::optional<std::vector<AchievementDescription>>, const std::string&)> done)
        override
    {
        // The error text goes along with successful answers too, so the receiver has to tell a
        // failure by the empty optional and not by the text.
        Post([this, done] { done(descriptions, "offline"); });
    }
    void LoadAchievementDescriptionImage(const AchievementDescription& description,
                                         std::function<void(std::optional<Photo>)> done) override
    {
        auto found = descriptionImages.find(description.identifier.value_or(""));
        std::optional<Photo> image =
            found != descriptionImages.end() ? std::optional(found->second) : std::nullopt;
        Post([image, done] { done(image); });
    }
    void LoadLeaderboardScores(
        const LeaderboardQuery& query,
        std::function<void(std::optional<LeaderboardScores>, const std::string&)> done) override
    {
        // Recorded on the calling thread as the request comes in, ahead of any answer, so a query
        // is on the list even if its load fails.
        queries.push_back(query);
        Post([this, done] { done(scores, "offline"); });
    }
    bool PresentGameCenterView(const View& view, std::function<void()> finished) override
    {
        views.push_back(view);
        // Only the latest view's callback is kept; showing another view replaces it.
        closeView = std::move(finished);
        return true;
    }

private:
    void Post(std::function<void()> work)
    {
        {
            std::lock_guard<std::mutex> lock(m_Mutex);
            m_Work.push_back(std::move(work));
        }
        m_Wake.notify_one();
    }
    void Serve()
    {
        std::unique_lock<std::mutex> lock(m_Mutex);
        for (;;)
        {
            // A stop request does not throw away waiting work: the loop goes on running items
            // until the queue is empty. If the service is paused when it is stopped, the thread
            // leaves at once and the waiting items are never run.
            m_Wake.wait(lock, [this] { return m_Stop || (!m_Paused && !m_Work.empty()); });
            if (m_Work.empty() || m_Paused)
                return;
            std::function<void()> work = std::move(m_Work.front());
            m_Work.pop_front();
            // Set before the lock is given up, so Drain cannot see an empty queue with m_Busy
            // still false while an answer is about to run.
            m_Busy = true;
            lock.unlock();
            // Runs without the lock, because an answer may ask the service for more, such as
            // photos, and those requests lock the same mutex.
            work();
            lock.lock();
            m_Busy = false;
            m_Idle.notify_all();
        }
    }

    std::mutex m_Mutex;
    std::condition_variable m_Wake;
    std::condition_variable m_Idle;
    std::deque<std::function<void()>> m_Work;
    std::deque<std::function<void()>> m_HeldPhotos;
    bool m_Busy = false;
    bool m_Paused = false;
    bool m_Stop = false;
    // Declared last because members are initialised in order of declaration: the thread starts in
    // Serve at once and needs the mutex, the conditions and the flags to exist by then.
    std::thread m_Thread;
};

// Textures as text naming how they were made.
ScriptingObjectPtr BlankTexture(int32_t width, int32_t height)
{
    // A managed string takes the place of a texture, so a test can read from it how the image was
    // made, as in blank 76x76.
    return NewScriptingString(("blank " + std::to_string(width) + "x" + std::to_string(height)).c_str());
}
// Only the number of bytes is kept, not their content: a 64 by 64 photo of three bytes becomes png
// 64x64 3.
ScriptingObjectPtr PNGTexture(int32_t width, int32_t height, const uint8_t*, size_t size)
{
    return NewScriptingString(
        ("png " + std::to_string(width) + "x" + std::to_string(height) + " " + std::to_string(size)).c_str());
}
// Handed over by address in SetUp, so it has to live for the whole run and not inside a function.
const GameCenterTextureFactory kTextures{&BlankTexture, &PNGTexture};

std::string TextOf(const Ref<calvex::MObject>& object)
{
    // The cast holds only because the texture factory above makes strings; a real texture must not
    // be passed here.
    return object ? static_cast<calvex::String*>(object.Get())->ToUtf8() : "(null)";
}
std::string TextOf(const Ref<calvex::String>& text)
{
    return text ? text->ToUtf8() : "(null)";
}

// What the callbacks a script set received.
std::vector<std::string> s_Answers;
// Takes no lock although it may run on the service thread for at-once answers and on the test's
// thread for queued ones. Tests therefore look at the list only after Drain.
void Record(const std::string& answer)
{
    s_Answers.push_back(answer);
}
void OnFriends(bool ok)
{
    Record(std::string("friends ") + (ok ? "true" : "false"));
}
void OnProgress(bool ok)
{
    Record(std::string("progress ") + (ok ? "true" : "false"));
}
void OnScore(bool ok)
{
    Record(std::string("score ") + (ok ? "true" : "false"));
}
void OnReset(bool ok)
{
    Record(std::string("reset ") + (ok ? "true" : "false"));
}
void OnLeaderboard(bool ok)
{
    Record(std::string("leaderboard ") + (ok ? "true" : "false"));
}
// Seconds since 1970 of a record's date.
int64_t EpochSeconds(calvex::DateTime date)
{
    // The tick count of the start of 1970, as DateTime counts from the year 1. Taking it away
    // before dividing gives Unix seconds, negative for earlier dates.
    constexpr int64_t kEpochTicks = 621355968000000000;
    return (date.get_Ticks() - kEpochTicks) / calvex::DateTime::kTicksPerSecond;
}
void OnUsers(Ref<GameCenterPlatform::Profiles> users)
{
    std::string text = "users";
    // Friends carry a suffix, so a user who is one reads G:2(friend) and one who is not just G:1.
    for (uint32_t i = 0; i < users->Length(); ++i)
        text += " " + TextOf((*users)[i]->m_PlayerId) + ((*users)[i]->m_IsFriend ? "(friend)" : "");
    Record(text);
}
void OnDescriptions(Ref<GameCenterPlatform::Descriptions> descriptions)
{
    Record("descriptions " + std::to_string(descriptions->Length()));
}
void OnAchievements(Ref<GameCenterPlatform::Achievements> achievements)
{
    std::string text = "achievements";
    for (uint32_t i = 0; i < achievements->Length(); ++i)
    {
        const auto& a = *(*achievements)[i];
        // The parts are identifier, whole percent, the completed and hidden flags side by side,
        // and the date. So a:40:01:1700000000 is achievement a at 40 percent, not completed but
        // hidden.
        text += " " + TextOf(a.m_Identifier) + ":" + std::to_string(static_cast<int>(a.m_PercentCompleted)) +
                ":" + std::to_string(a.m_Completed) + std::to_string(a.m_Hidden) + ":" +
                std::to_string(EpochSeconds(a.m_LastReportedDate));
    }
    Record(text);
}
std::string ScoreText(const OrvelEngine::ScoreRecord& s)
{
    // The order is leaderboard, value, date, formatted value, player and rank, which is the key to
    // reading the expected strings below.
    return TextOf(s.m_LeaderboardId) + ":" + std::to_string(s.m_Value) + ":" +
           std::to_string(EpochSeconds(s.m_Date)) + ":" + TextOf(s.m_FormattedValue) + ":" +
           TextOf(s.m_PlayerId) + ":" + std::to_string(s.m_Rank);
}
void OnScores(Ref<GameCenterPlatform::Scores> scores)
{
    std::string text = "scores";
    for (uint32_t i = 0; i < scores->Length(); ++i)
        text += " " + ScoreText(*(*scores)[i]);
    Record(text);
}

class GameCenterAnswersThreaded : public ScriptFixture
{
protected:
    // The base fixture comes first, since everything after it works on scripting state. The
    // service is set last, once the state left by an earlier test has been cleared.
    void SetUp() override
    {
        ScriptFixture::SetUp();
        s_Answers.clear();
        GameCenter::Get().Reset();
        GameCenterPlatform::ResetState();
        InstallGameCenterScriptInvoker();
        SetGameCenterTextureFactory(&kTextures);
        appkit::SetGameKit(&m_Service);
    }
    void TearDown() override
    {
        // Waits for the service and then delivers what it queued while the platform is still
        // whole; an answer left over would otherwise turn up in the next test. A test that pauses
        // the service must resume it first, or this would not return.
        m_Service.Drain();
        DeliverQueued();
        appkit::SetGameKit(nullptr);
        SetGameCenterTextureFactory(nullptr);
        SetGameCenterScriptInvoker(nullptr);
        GameCenter::Get().Reset();
        GameCenterPlatform::ResetState();
        ScriptFixture::TearDown();
    }
    // Frames until nothing is queued; how many it took.
    static int DeliverQueued()
    {
        // One callback leaves the queue per dispatch, so the frame count is also the number of
        // callbacks that were waiting. The tests use it to assert both.
        int frames = 0;
        for (; GetQueuedGameCenterCallbackCount() > 0; ++frames)
            DispatchGameCenterCallbacks();
        return frames;
    }
    static GameCenterPlatform::State& State() { return GameCenterPlatform::GetState(); }
    static std::vector<std::string> Profiles(const Ref<GameCenterPlatform::Profiles>& list)
    {
        std::vector<std::string> result;
        for (uint32_t i = 0; i < list->Length(); ++i)
        {
            const Ref<OrvelEngine::PlayerProfile>& p = (*list)[i];
            // Written as name, identifier, friend flag and image, so Ann/G:1/1/blank 76x76 is a
            // friend whose photo has not come yet. An empty slot of the list reads (none).
            result.push_back(p ? TextOf(p->m_PlayerName) + "/" + TextOf(p->m_PlayerId) + "/" +
                                     std::to_string(p->m_IsFriend) + "/" +
                                     TextOf(Ref<calvex::MObject>(p->m_Image))
                               : "(none)");
        }
        return result;
    }

    ThreadedService m_Service;
};
} // namespace

TEST_F(GameCenterAnswersThreaded, ThreeQueuedAnswersReachTheScriptOnThreeFramesInOrder)
{
    State().progress = GameCenterPlatform::ResultCallback::Bind<&OnProgress>();
    State().score = GameCenterPlatform::ResultCallback::Bind<&OnScore>();
    State().reset = GameCenterPlatform::ResultCallback::Bind<&OnReset>();
    // An empty list and not an empty optional, so the load that comes before the progress report
    // succeeds.
    m_Service.achievements = std::vector<GameKit::Achievement>{};
    calvex::InvocationScope invocation;
    GameCenterPlatform::Internal_ReportProgress(calvex::NewString("first.win"), 50);
    // Progress needs two answers in turn. Without this wait, score and reset could be queued
    // between them and arrive ahead of it.
    m_Service.Drain(); // loads the achievements, then reports
    GameCenterPlatform::Internal_ReportScore(7, calvex::NewString("weekly"));
    GameCenterPlatform::Internal_ResetAllAchievements();
    m_Service.Drain();
    for (const char* expected : {"progress true", "score true", "reset true"})
    {
        s_Answers.clear();
        DispatchGameCenterCallbacks();
        EXPECT_EQ(s_Answers, std::vector<std::string>{expected});
    }
    EXPECT_EQ(GetQueuedGameCenterCallbackCount(), 0u);
}

TEST_F(GameCenterAnswersThreaded, FriendsArriveWithTheirPhotosAndTheCallbackRunsAfterTheLastPhoto)
{
    // The third friend has neither a name nor an identifier. It still gets a profile and a photo
    // request, and its answer counts like the others.
    m_Service.friends = {{"Ann", "G:1"}, {"Bo", "G:2"}, {std::nullopt, std::nullopt}};
    m_Service.photos["G:1"] = {64, 64, {1, 2, 3}};
    m_Service.holdPhotos = true;
    State().friends = GameCenterPlatform::ResultCallback::Bind<&OnFriends>();
    calvex::InvocationScope invocation;
    GameCenterPlatform::Internal_LoadFriends();
    m_Service.Drain();
    // The profiles are in at once, each with a blank image until its photo comes.
    EXPECT_EQ(Profiles(State().friendList),
              (std::vector<std::string>{"Ann/G:1/1/blank 76x76", "Bo/G:2/1/blank 76x76",
                                        "(null)/(null)/1/blank 76x76"}));
    ASSERT_EQ(m_Service.HeldPhotos(), 3u);
    for (int answered = 1; answered <= 3; ++answered)
    {
        m_Service.ReleasePhoto();
        // Every answer is counted, with or without a picture, since only Ann has one. The callback
        // is queued by the third and by none before it.
        EXPECT_EQ(GetQueuedGameCenterCallbackCount(), answered == 3 ? 1u : 0u) << answered;
    }
    // A photo replaces only its own player's image. The two answers without a picture leave the
    // blank ones in place.
    EXPECT_EQ(Profiles(State().friendList),
              (std::vector<std::string>{"Ann/G:1/1/png 64x64 3", "Bo/G:2/1/blank 76x76",
                                        "(null)/(null)/1/blank 76x76"}));
    EXPECT_TRUE(s_Answers.empty());
    EXPECT_EQ(DeliverQueued(), 1);
    EXPECT_EQ(s_Answers, std::vector<std::string>{"friends true"});
}

TEST_F(GameCenterAnswersThreaded, FriendsWithoutFriendsOrWithoutAPlayer)
{
    State().friends = GameCenterPlatform::ResultCallback::Bind<&OnFriends>();
    calvex::InvocationScope invocation;
    // An empty list: cleared to 0 at once, the trigger on a later frame.
    GameCenterPlatform::Internal_LoadFriends();
    m_Service.Drain();
    EXPECT_EQ(State().friendList->Length(), 0u);
    EXPECT_TRUE(s_Answers.empty());
    EXPECT_EQ(DeliverQueued(), 1);
    EXPECT_EQ(s_Answers, std::vector<std::string>{"friends true"});

    // Not signed in: false at once, nothing asked of the service.
    s_Answers.clear();
    m_Service.authenticated = false;
    GameCenterPlatform::Internal_LoadFriends();
    // Checked without Drain or a dispatch, because the refusal runs the callback within the call
    // itself.
    EXPECT_EQ(s_Answers, std::vector<std::string>{"friends false"});
    // No service: the same.
    appkit::SetGameKit(nullptr);
    GameCenterPlatform::Internal_LoadFriends();
    EXPECT_EQ(s_Answers, (std::vector<std::string>{"friends false", "friends false"}));
    EXPECT_EQ(GetQueuedGameCenterCallbackCount(), 0u);
}

TEST_F(GameCenterAnswersThreaded, UsersAreMarkedFriendsByIDAndAnsweredAfterTheThirdPhoto)
{
    m_Service.players = {{"G:1", {"Ann", "G:1"}}, {"G:2", {"Bo", "G:2"}}, {"G:3", {"Cy", "G:3"}}};
    // Bo is matched by identifier. Zed has none and must not turn any user into a friend.
    m_Service.friends = {{"Bo", "G:2"}, {"Zed", std::nullopt}};
    m_Service.holdPhotos = true;
    State().users = decltype(State().users)::Bind<&OnUsers>();
    calvex::InvocationScope invocation;
    Ref<calvex::Array<Ref<calvex::String>>> ids = calvex::Array<Ref<calvex::String>>::New(3);
    (*ids)[0] = calvex::NewString("G:1");
    (*ids)[1] = calvex::NewString("G:2");
    (*ids)[2] = calvex::NewString("G:3");
    GameCenterPlatform::Internal_LoadUsers(ids);
    m_Service.Drain();
    EXPECT_EQ(
        Profiles(State().userList),
        (std::vector<std::string>{"Ann/G:1/0/blank 76x76", "Bo/G:2/1/blank 76x76", "Cy/G:3/0/blank 76x76"}));
    m_Service.ReleasePhoto();
    m_Service.ReleasePhoto();
    // Two of three photos are in, so the load is not over and nothing may be queued yet.
    EXPECT_EQ(GetQueuedGameCenterCallbackCount(), 0u);
    m_Service.ReleasePhoto();
    EXPECT_EQ(DeliverQueued(), 1);
    EXPECT_EQ(s_Answers, std::vector<std::string>{"users G:1 G:2(friend) G:3"});

    // No identifiers, or a failed load: the callback with what the list holds.
    s_Answers.clear();
    // With no identifiers there are no photos to wait for, yet the script must get its callback,
    // or it would wait for ever.
    GameCenterPlatform::Internal_LoadUsers(calvex::Array<Ref<calvex::String>>::New(0));
    m_Service.playersFail = true;
    GameCenterPlatform::Internal_LoadUsers(ids);
    m_Service.Drain();
    // One callback for the empty request and one for the failed load, each taking a frame of its
    // own.
    EXPECT_EQ(DeliverQueued(), 2);
    EXPECT_EQ(s_Answers.size(), 2u);
}

TEST_F(GameCenterAnswersThreaded, FriendsAndUsersLoadingAtOnceEachEndWithTheirCallback)
{
    // Each load counts its own photos: with one count for both lists, the
    // friend, user, friend answers below would end neither load.
    m_Service.friends = {{"Ann", "G:1"}, {"Bo", "G:2"}};
    m_Service.players = {{"G:3", {"Cy", "G:3"}}};
    m_Service.holdPhotos = true;
    State().friends = GameCenterPlatform::ResultCallback::Bind<&OnFriends>();
    State().users = decltype(State().users)::Bind<&OnUsers>();
    calvex::InvocationScope invocation;
    GameCenterPlatform::Internal_LoadFriends();
    m_Service.Drain();
    Ref<calvex::Array<Ref<calvex::String>>> ids = calvex::Array<Ref<calvex::String>>::New(1);
    (*ids)[0] = calvex::NewString("G:3");
    GameCenterPlatform::Internal_LoadUsers(ids);
    m_Service.Drain();
    ASSERT_EQ(m_Service.HeldPhotos(), 3u); // Ann, Bo, Cy
    // After this the held photos are Bo and Cy, so index 1 on the next line is Cy, the only photo
    // of the users' load.
    m_Service.ReleasePhoto(0);
    m_Service.ReleasePhoto(1);
    EXPECT_EQ(GetQueuedGameCenterCallbackCount(), 1u) << "the users' one photo ended their load";
    m_Service.ReleasePhoto(0);
    EXPECT_EQ(DeliverQueued(), 2);
    // The users' load ended first though it was asked for second: the order is that of the last
    // photos, not of the requests.
    EXPECT_EQ(s_Answers, (std::vector<std::string>{"users G:3", "friends true"}));
}

TEST_F(GameCenterAnswersThreaded, AchievementDescriptionsArriveWithTheImagesThatLoaded)
{
    // The two middle texts are the achieved and then the unachieved description. They differ by
    // one letter, so swapped fields would show in the checks below.
    GameKit::AchievementDescription first{"first.win", "First win", "Won once", "Win once", false, 10};
    GameKit::AchievementDescription secret{"secret", std::nullopt, std::nullopt, std::nullopt, true, 50};
    m_Service.descriptions = std::vector{first, secret};
    // Only the second achievement has an image. The first one's load fails, which must leave its
    // image null and still count towards the end of the load.
    m_Service.descriptionImages["secret"] = {32, 16, {9}};
    State().descriptions = decltype(State().descriptions)::Bind<&OnDescriptions>();
    calvex::InvocationScope invocation;
    GameCenterPlatform::Internal_LoadAchievementDescriptions();
    m_Service.Drain();
    const auto& cache = State().descriptionCache;
    ASSERT_EQ(cache->Length(), 2u);
    EXPECT_EQ(TextOf((*cache)[0]->m_Identifier), "first.win");
    EXPECT_EQ(TextOf((*cache)[0]->m_Title), "First win");
    EXPECT_EQ(TextOf((*cache)[0]->m_AchievedText), "Won once");
    EXPECT_EQ(TextOf((*cache)[0]->m_UnachievedText), "Win once");
    EXPECT_EQ((*cache)[0]->m_Points, 10);
    EXPECT_EQ(TextOf(Ref<calvex::MObject>((*cache)[0]->m_Image)), "(null)"); // its image failed to load
    EXPECT_EQ(TextOf((*cache)[1]->m_Title), "(null)");
    EXPECT_TRUE((*cache)[1]->m_Hidden);
    EXPECT_EQ(TextOf(Ref<calvex::MObject>((*cache)[1]->m_Image)), "png 32x16 1");
    EXPECT_EQ(DeliverQueued(), 1);
    EXPECT_EQ(s_Answers, std::vector<std::string>{"descriptions 2"});

    // A failed load empties the list and still answers.
    s_Answers.clear();
    m_Service.descriptions.reset();
    GameCenterPlatform::Internal_LoadAchievementDescriptions();
    m_Service.Drain();
    // The failure queues two callbacks, but only one of them reaches the script's function, as the
    // single recorded answer shows.
    EXPECT_EQ(DeliverQueued(), 2);
    EXPECT_EQ(s_Answers, std::vector<std::string>{"descriptions 0"});
}

TEST_F(GameCenterAnswersThreaded, AchievementsArriveAsOneArrayAndFillTheCache)
{
    // The dates cover three cases: 1700000000.9 loses its fraction, -5.5 goes towards zero and
    // becomes -5, not -6, and 1e300 ends at 2147483647, the largest 32-bit value.
    m_Service.achievements = std::vector<GameKit::Achievement>{{"a", 40.0, false, true, 1700000000.9},
                                                               {"b", 100.0, true, false, -5.5},
                                                               {"c", 1.0, false, false, 1e300}};
    State().achievements = decltype(State().achievements)::Bind<&OnAchievements>();
    calvex::InvocationScope invocation;
    GameCenterPlatform::Internal_LoadAchievements();
    m_Service.Drain();
    // Dates are truncated; one an i32 cannot hold is clamped.
    EXPECT_EQ(s_Answers,
              std::vector<std::string>{"achievements a:40:01:1700000000 b:100:10:-5 c:1:00:2147483647"});
    EXPECT_EQ(GameCenter::Get().GetCachedAchievement("b")->percentComplete, 100.0);
    EXPECT_EQ(GetQueuedGameCenterCallbackCount(), 0u) << "given at once";

    s_Answers.clear();
    m_Service.achievements.reset();
    GameCenterPlatform::Internal_LoadAchievements();
    m_Service.Drain();
    // A failure reaches the script as an array without entries, so the recorded text is the bare
    // word.
    EXPECT_EQ(s_Answers, std::vector<std::string>{"achievements"});
    EXPECT_TRUE(GameCenter::Get().GetCachedAchievement("a").has_value()) << "an error keeps the cache";
}

TEST_F(GameCenterAnswersThreaded, LoadScoresAsksForTheBestOfAllTimeAndAnswersAtOnce)
{
    GameKit::LeaderboardScores loaded;
    // The first value is 4294967301, which needs more than 32 bits and would come out as 5 if the
    // upper half were lost. The second is negative, which tests the sign, and has no texts at all,
    // which must arrive as null.
    loaded.scores = {{"weekly", (int64_t(1) << 32) + 5, 1000.7, "4,294,967,301", "G:1", 1},
                     {std::nullopt, -3, 0, std::nullopt, std::nullopt, 2}};
    m_Service.scores = loaded;
    State().scores = decltype(State().scores)::Bind<&OnScores>();
    calvex::InvocationScope invocation;
    GameCenterPlatform::Internal_LoadScores(calvex::NewString("weekly"));
    m_Service.Drain();
    ASSERT_EQ(m_Service.queries.size(), 1u);
    EXPECT_EQ(m_Service.queries[0].identifier, "weekly");
    EXPECT_EQ(m_Service.queries[0].timeScope, 2);
    // A range that begins at 1 and has a length of 1 asks for the top score alone.
    EXPECT_EQ(m_Service.queries[0].rangeFrom, 1);
    EXPECT_EQ(m_Service.queries[0].rangeCount, 1);
    EXPECT_EQ(s_Answers, std::vector<std::string>{"scores weekly:4294967301:1000:4,294,967,301:G:1:1 "
                                                  "(null):-3:0:(null):(null):2"});

    s_Answers.clear();
    m_Service.scores.reset();
    GameCenterPlatform::Internal_LoadScores(calvex::NewString("weekly"));
    m_Service.Drain();
    EXPECT_EQ(s_Answers, std::vector<std::string>{"scores"}) << "an error answers no scores";
}

TEST_F(GameCenterAnswersThreaded, ALeaderboardLoadFillsItsObjectAndAnswersTheNextFrame)
{
    GameKit::LeaderboardScores loaded;
    loaded.scores = {{"daily", 70, 5, "70", "G:2", 3}};
    loaded.localPlayerScore = GameKit::Score{"daily", 40, 6, "40", "G:0", 9};
    // Above the largest signed 32-bit number, so it would turn negative if the range were kept in
    // a signed field anywhere on the way.
    loaded.maxRange = 4000000000u;
    loaded.title = "Daily";
    m_Service.scores = loaded;
    State().leaderboard = GameCenterPlatform::ResultCallback::Bind<&OnLeaderboard>();
    calvex::InvocationScope invocation;
    Ref<OrvelEngine::LeaderboardRecord> record = calvex::New<OrvelEngine::LeaderboardRecord>();
    Ref<GcLeaderboard> board = calvex::New<GcLeaderboard>(record);
    // Without the pause the service might answer before Loading is checked, and the check would
    // pass or fail by chance.
    m_Service.Pause();
    // The four numbers all differ, so the comparison of the query below would show any two of them
    // swapped.
    board->Internal_LoadScores(calvex::NewString("daily"), 5, 20, 1, 0);
    EXPECT_TRUE(board->Loading());
    m_Service.Resume();
    m_Service.Drain();
    // The board has stopped loading and its record is filled as soon as the service has answered;
    // only the script's callback waits for a frame.
    EXPECT_FALSE(board->Loading());
    ASSERT_EQ(m_Service.queries.size(), 1u);
    const GameKit::LeaderboardQuery& q = m_Service.queries[0];
    EXPECT_EQ(q.identifier, "daily");
    EXPECT_EQ(std::vector<int32_t>({q.rangeFrom, q.rangeCount, q.playerScope, q.timeScope}),
              std::vector<int32_t>({5, 20, 1, 0}));
    ASSERT_TRUE(record->m_Scores);
    ASSERT_EQ(record->m_Scores->Length(), 1u);
    EXPECT_EQ(ScoreText(*(*record->m_Scores)[0]), "daily:70:5:70:G:2:3");
    EXPECT_EQ(ScoreText(*record->m_LocalPlayerScore), "daily:40:6:40:G:0:9");
    EXPECT_EQ(record->m_MaxRange, 4000000000u);
    EXPECT_EQ(TextOf(record->m_Title), "Daily");
    EXPECT_TRUE(s_Answers.empty());
    EXPECT_EQ(DeliverQueued(), 1);
    EXPECT_EQ(s_Answers, std::vector<std::string>{"leaderboard true"});

    // With players: theirs, ranks 1 to 10, player scope 0; an error answers false.
    s_Answers.clear();
    m_Service.scores.reset();
    Ref<calvex::Array<Ref<calvex::String>>> ids = calvex::Array<Ref<calvex::String>>::New(2);
    (*ids)[0] = calvex::NewString("G:7");
    (*ids)[1] = calvex::NewString("G:8");
    board->Internal_LoadScoresWithUsers(calvex::NewString("daily"), 1, ids);
    m_Service.Drain();
    // Fetched anew because adding a query may move the vector's elements, which leaves the earlier
    // reference unusable.
    const GameKit::LeaderboardQuery& withUsers = m_Service.queries.back();
    EXPECT_EQ(withUsers.playerIDs, (std::vector<std::string>{"G:7", "G:8"}));
    EXPECT_EQ(std::vector<int32_t>(
                  {withUsers.rangeFrom, withUsers.rangeCount, withUsers.playerScope, withUsers.timeScope}),
              std::vector<int32_t>({1, 10, 0, 1}));
    EXPECT_EQ(DeliverQueued(), 1);
    EXPECT_EQ(s_Answers, std::vector<std::string>{"leaderboard false"});
}

TEST_F(GameCenterAnswersThreaded, ALeaderboardDisposedBeforeItsAnswerStillGetsIt)
{
    // Scores that are present but empty: the load succeeds, so the record gets an array and the
    // script is answered true.
    m_Service.scores = GameKit::LeaderboardScores{};
    calvex::InvocationScope invocation;
    Ref<OrvelEngine::LeaderboardRecord> record = calvex::New<OrvelEngine::LeaderboardRecord>();
    Ref<GcLeaderboard> board = calvex::New<GcLeaderboard>(record);
    State().leaderboard = GameCenterPlatform::ResultCallback::Bind<&OnLeaderboard>();
    // The service waits until the board is disposed and dropped.
    std::mutex gate;
    {
        // While the test holds this lock, the service thread is stuck in the friends answer below.
        // Answers run one at a time, so the scores cannot be answered before the block ends.
        std::unique_lock<std::mutex> held(gate);
        m_Service.LoadFriendPlayers([&](std::vector<GameKit::Player>)
                                    { std::lock_guard<std::mutex> wait(gate); });
        board->Internal_LoadScores(calvex::NewString("daily"), 1, 1, 0, 2);
        board->Dispose();
        // Disposing twice must do no harm, and neither call may cancel the pending answer.
        board->Dispose();
        EXPECT_FALSE(board->Loading());
        // Drops the test's own reference while the answer is still blocked, so only the pending
        // load can keep the board in existence.
        board = nullptr;
    }
    // Also needed for the gate itself, which the friends answer uses by reference and which is
    // destroyed when the test returns.
    m_Service.Drain();
    // No safe point ran since: the board is still there to look at.
    EXPECT_TRUE(record->m_Scores) << "the answer kept its board alive";
    EXPECT_EQ(DeliverQueued(), 1);
    EXPECT_EQ(s_Answers, std::vector<std::string>{"leaderboard true"});
}

TEST_F(GameCenterAnswersThreaded, TheUserImageIsThePhotoOnceSignedInElseANewBlankEachTime)
{
    m_Service.authenticated = false;
    calvex::InvocationScope invocation;
    Ref<calvex::MObject> first = GameCenterPlatform::Internal_UserImage();
    Ref<calvex::MObject> second = GameCenterPlatform::Internal_UserImage();
    EXPECT_EQ(TextOf(first), "blank 76x76");
    // Two objects and not one kept blank, so a script that alters one image does not change the
    // next one it asks for.
    EXPECT_NE(first.Get(), second.Get());

    // Signing in loads the photo before it answers; the answer reads the
    // local player, the photo among it.
    m_Service.photos["G:0"] = {128, 128, {1, 2}};
    GameCenterPlatform::Internal_Authenticate();
    m_Service.Drain();
    // Switched on after the service has answered and before the answer is delivered, since the
    // local player is read at delivery.
    m_Service.authenticated = true;
    EXPECT_EQ(DeliverQueued(), 1);
    const auto& player = State().localPlayer;
    ASSERT_TRUE(player);
    EXPECT_TRUE(player->m_Authenticated);
    EXPECT_EQ(TextOf(player->m_PlayerName), "Ada");
    EXPECT_EQ(TextOf(player->m_PlayerId), "G:0");
    EXPECT_EQ(TextOf(Ref<calvex::MObject>(player->m_Image)), "png 128x128 2");
    // Compares identity, not text: once signed in, the call gives out the player's own image
    // object. Both sides are cast to the common base so that the pointers have one type.
    EXPECT_EQ(static_cast<calvex::MObject*>(GameCenterPlatform::Internal_UserImage().Get()),
              static_cast<calvex::MObject*>(player->m_Image.Get()));
}

TEST_F(GameCenterAnswersThreaded, TheServiceViewsShowWhatWasAskedFor)
{
    calvex::InvocationScope invocation;
    GameCenterPlatform::Internal_ShowAchievementsUI();
    GameCenterPlatform::Internal_ShowLeaderboardUI();
    GameCenterPlatform::Internal_ShowSpecificLeaderboardUI(calvex::NewString("weekly"), 0);
    // No Drain is needed, because the service records a view within the call that shows it.
    ASSERT_EQ(m_Service.views.size(), 3u);
    EXPECT_TRUE(m_Service.views[0].achievements);
    EXPECT_FALSE(m_Service.views[1].achievements);
    EXPECT_FALSE(m_Service.views[1].leaderboard.has_value());
    // Without a named leaderboard the time scope is 2, the same scope that the plain score load
    // asks for. A named one passes on the scope it was given, here 0.
    EXPECT_EQ(m_Service.views[1].timeScope, 2);
    EXPECT_EQ(m_Service.views[2].leaderboard, "weekly");
    EXPECT_EQ(m_Service.views[2].timeScope, 0);
    m_Service.closeView();
    appkit::SetGameKit(nullptr);
    GameCenterPlatform::Internal_ShowAchievementsUI(); // no service: nothing to show
    EXPECT_EQ(m_Service.views.size(), 3u);
}

// The engine fills these records by byte offset, so a field that was moved, added in between or
// resized would make it write over the wrong member. The table ties each managed field name to the
// constant used for writing it.
TEST_F(GameCenterAnswersThreaded, TheRecordClassesKeepTheFieldOffsetsTheEngineWrites)
{
    struct Case
    {
        const calvex::ClassInfo* klass;
        const char* field;
        int32_t offset;
    };
    namespace L = GcRecordLayout;
    namespace E = OrvelEngine;
    const calvex::ClassInfo* profile = calvex::ClassOf<E::GcUserProfileData>();
    const calvex::ClassInfo* description = calvex::ClassOf<E::GcAchievementDescriptionData>();
    const calvex::ClassInfo* achievement = calvex::ClassOf<E::GcAchievementData>();
    const calvex::ClassInfo* score = calvex::ClassOf<E::GcScoreData>();
    const Case cases[] = {
        {profile, "userName", L::kUserName},
        {profile, "userID", L::kUserID},
        {profile, "isFriend", L::kIsFriend},
        {profile, "image", L::kUserImage},
        {description, "m_Identifier", L::kDescIdentifier},
        {description, "m_Title", L::kDescTitle},
        {description, "m_Image", L::kDescImage},
        {description, "m_AchievedDescription", L::kDescAchieved},
        {description, "m_UnachievedDescription", L::kDescUnachieved},
        {description, "m_Hidden", L::kDescHidden},
        {description, "m_Points", L::kDescPoints},
        {achievement, "m_Identifier", L::kAchIdentifier},
        {achievement, "m_PercentCompleted", L::kAchPercent},
        {achievement, "m_Completed", L::kAchCompleted},
        {achievement, "m_Hidden", L::kAchHidden},
        {achievement, "m_LastReportedDate", L::kAchLastReported},
        {score, "m_Category", L::kScoreCategory},
        {score, "m_ValueLow", L::kScoreValueLow},
        {score, "m_ValueHigh", L::kScoreValueHigh},
        {score, "m_Date", L::kScoreDate},
        {score, "m_FormattedValue", L::kScoreFormatted},
        {score, "m_PlayerID", L::kScorePlayerID},
        {score, "m_Rank", L::kScoreRank},
    };
    for (const Case& c : cases)
    {
        ASSERT_NE(c.klass, nullptr);
        const calvex::FieldInfo* field = nullptr;
        for (const auto& f : c.klass->fields)
            if (f->name == c.field)
                field = f.get();
        // A renamed field stops the test here with its name, before the null pointer would be
        // used.
        ASSERT_NE(field, nullptr) << c.field;
        // The class information counts offsets from the start of the object, header included,
        // while the layout constants count from the first byte after the header. The header's size
        // is therefore taken off before comparing.
        EXPECT_EQ(field->offset - static_cast<int32_t>(calvex::kObjectHeaderSize), c.offset) << c.field;
    }
}
