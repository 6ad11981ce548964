/*
 * Turns script requests into calls on the game-centre service, and the service's completions into
 * calls on managed methods. Requests and later completions each fetch the service pointer anew and
 * check it for null. Payloads such as profiles, images and scores are handed over first, attached
 * to scripting, and the closing trigger is queued after them, so a script has its data before it
 * hears that the load ended. The achievement cache, the kept photo and the flags are shared
 * between threads under m_Mutex, which is released before the service or a script method is
 * called.
 */
#include "Runtime/Platform/iOS/GameCenter.h"

#include "Runtime/Core/Logging/ConsolePrint.h"
#include "Runtime/Mono/ScriptingGarbageCollection.h"
#include "Runtime/Platform/iOS/GameCenterImages.h"
#include "Runtime/Platform/iOS/GameCenterRecords.h"
#include "Runtime/Platform/iOS/GameCenterScriptInvoker.h"
#include "Runtime/Player/ApplicationLifecycle.h"
#include "Runtime/Player/GameCenterCallbacks.h"

#include <atomic>
#include <memory>
#include <set>

using appkit::GameKit;

// A managed leaderboard's native side: whether its load is still running.
// The answer shares the flag, so freeing the record never leaves it dangling.
struct GcLeaderboardRecord
{
    std::shared_ptr<std::atomic<bool>> loading = std::make_shared<std::atomic<bool>>(false);
};

namespace
{
constexpr const char* kProgressCallback = "ProgressCallbackWrapper";
constexpr const char* kDescriptionsTrigger = "TriggerAchievementDescriptionCallback";

// Calls a method of the platform class with a payload and the slot it belongs to: the third friend
// goes out as "SetFriends" with its profile and index 2. The object is added before the index, and
// the managed method has to take them in that order.
void CallWithObject(const char* method, ScriptingObjectPtr object, int32_t index)
{
    InvokeGameCenterMethod(nullptr, method,
                           [&](ScriptingArgumentList& arguments)
                           {
                               arguments.AddObject(object);
                               arguments.AddInt(index);
                           });
}

// A null target means the platform class; otherwise the method is called on that object.
void CallWithArray(ScriptingObjectPtr target, const char* method, ScriptingArrayPtr array)
{
    InvokeGameCenterMethod(target, method,
                           [&](ScriptingArgumentList& arguments) { arguments.AddArray(array); });
}

// The answers one load waits for (photos of one list, images of one set of
// descriptions): each load counts its own, so two loads answering at the same
// time each end with their trigger.
class Answers
{
public:
    explicit Answers(int32_t total) : m_Total(total) {}
    // True for the last answer.
    bool Arrived() { return m_Arrived.fetch_add(1) + 1 == m_Total; }

private:
    // With a total of 0 no answer comes and so there is no last one; code that loads a list must
    // send the trigger itself when the list is empty.
    const int32_t m_Total;
    // fetch_add returns the count before this answer, so with a total of 3 the calls compare 1, 2
    // and 3 with it and just the third is true. Because the step is atomic, two threads cannot
    // both take the last place, nor can both miss it.
    std::atomic<int32_t> m_Arrived{0};
};

// The friends trigger takes a success argument, the users trigger takes none, so the two are
// queued through different forms.
void TriggerUserListCallback(bool friends)
{
    if (friends)
        QueueGameCenterCallback("TriggerFriendsCallbackWrapper", 1);
    else
        QueueGameCenterCallback("TriggerUsersCallbackWrapper");
}

// Gives printf's %s a valid pointer when the text is absent. The result points into the argument
// and lasts no longer than it does.
const char* Text(const std::optional<std::string>& text)
{
    return text ? text->c_str() : "(null)";
}

void LogScores(const std::optional<GameKit::LeaderboardScores>& loaded, const std::string& error)
{
    if (!loaded)
    {
        ConsolePrintf("Failed to load scores %s\n", error.c_str());
        return;
    }
    for (size_t i = 0; i < loaded->scores.size(); ++i)
    {
        const GameKit::Score& score = loaded->scores[i];
        ConsolePrintf("Nr %d: %s - %s - %.0f\n", static_cast<int>(i), Text(score.playerID),
                      Text(score.formattedValue), score.date);
    }
}

// Hands the scores to the owner, or without one to the platform class.
void DeliverScores(ScriptingObjectPtr owner, const std::optional<GameKit::LeaderboardScores>& loaded,
                   const std::string& error)
{
    // Lets a failed load go through the same array creation, with length 0, as a load that found
    // no scores.
    static const std::vector<GameKit::Score> s_None;
    LogScores(loaded, error);
    ScriptingArrayPtr scores = NewGcScoreDataArray(loaded ? loaded->scores : s_None);
    // The platform class receives the array even after an error, when it is empty. An owner is
    // treated differently: after an error it gets no setter call, and the queued 0 alone tells of
    // the failure.
    if (owner == nullptr)
    {
        CallWithArray(nullptr, "ScoreLoaderCallbackWrapper", scores);
        return;
    }
    if (!loaded)
    {
        QueueGameCenterCallback("LeaderboardCallbackWrapper", 0);
        return;
    }
    CallWithArray(owner, "SetScores", scores);
    // A player without a score on this board brings none, and then "SetLocalScore" is not called.
    if (loaded->localPlayerScore)
    {
        ScriptingObjectPtr local = NewGcScoreData(*loaded->localPlayerScore);
        InvokeGameCenterMethod(owner, "SetLocalScore",
                               [&](ScriptingArgumentList& arguments) { arguments.AddObject(local); });
    }
    // AddStruct takes an address, so the value sits in a local that is still there when the method
    // runs.
    uint32_t maxRange = loaded->maxRange;
    InvokeGameCenterMethod(owner, "SetMaxRange",
                           [&](ScriptingArgumentList& arguments) { arguments.AddStruct(&maxRange); });
    InvokeGameCenterMethod(owner, "SetTitle",
                           [&](ScriptingArgumentList& arguments)
                           { arguments.AddString(loaded->title ? loaded->title->c_str() : nullptr); });
    // Queued after the setters above have been called, so the owner is filled in by the time the
    // script hears 1.
    QueueGameCenterCallback("LeaderboardCallbackWrapper", 1);
}
} // namespace

GameCenter& GameCenter::Get()
{
    // Made on first use and never deleted, so the `this` that service completions capture stays
    // valid however late they come.
    static GameCenter* s_GameCenter = new GameCenter();
    return *s_GameCenter;
}

void GameCenter::Authenticate()
{
    GameKit* kit = appkit::GetGameKit();
    // Both cases are settled without a sign-in: no service answers 0 and an authenticated player
    // answers 1. The photo is not loaded on this path.
    if (kit == nullptr || kit->IsLocalPlayerAuthenticated())
    {
        CallGameCenterPlatform("AuthenticateCallbackWrapper", kit != nullptr ? 1 : 0);
        return;
    }
    // The first callback follows the sign-in view and only moves focus; the second carries the
    // result and leads to the one queued answer.
    kit->AuthenticateLocalPlayer(
        [this](bool shown) { SignInViewChanged(shown); },
        [this](bool authenticated)
        {
            GameKit* service = appkit::GetGameKit();
            if (!authenticated || service == nullptr)
            {
                QueueGameCenterCallback("AuthenticateCallbackWrapper", 0);
                return;
            }
            // Photos are loaded for a Player, so the local player is put together from its alias
            // and ID.
            const GameKit::Player local{service->LocalPlayerAlias(), service->LocalPlayerID()};
            service->LoadPlayerPhoto(local,
                                     [this](std::optional<GameKit::Photo> photo)
                                     {
                                         // Without a factory the texture would be null, so
                                         // attaching to scripting is skipped. The answer is 1 in
                                         // either case, since the player is signed in whether or
                                         // not a photo came; a load that brought none keeps a
                                         // blank image.
                                         if (HasGameCenterTextureFactory())
                                             RunAttachedToScripting(
                                                 [&] { KeepPhoto(TextureFromGameKitPhoto(photo)); });
                                         QueueGameCenterCallback("AuthenticateCallbackWrapper", 1);
                                     });
        });
}

void GameCenter::SignInViewChanged(bool shown)
{
    // The engine is out of focus while the service's sign-in view is up.
    bool wasShown = false;
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        // The old value tells whether a view was really up. Calls with true, false, false send
        // focus lost, focus regained and then nothing, and a false with no view before it sends
        // nothing either. Focus is sent after the lock is released, so code reacting to it may
        // call back into this class.
        wasShown = std::exchange(m_SignInViewShown, shown);
    }
    if (shown)
        SendApplicationFocus(false);
    else if (wasShown)
        SendApplicationFocus(true);
}

// Replaces the kept photo; null leaves none, stored as handle 0. The handle keeps the managed
// texture alive while only native code refers to it. The old handle is swapped out under the lock
// and freed after it, so each handle is freed once even when two threads replace the photo
// together.
void GameCenter::KeepPhoto(ScriptingObjectPtr photo)
{
    const ScriptingGCHandle handle = photo != nullptr ? NewScriptingGCHandle(photo) : 0;
    ScriptingGCHandle previous = 0;
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        previous = std::exchange(m_Photo, handle);
    }
    if (previous != 0)
        FreeScriptingGCHandle(previous);
}

ScriptingObjectPtr GameCenter::GetUserImage()
{
    if (IsAuthenticated())
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        // No handle and a handle without a target both count as no photo and lead to the blank
        // image below.
        if (ScriptingObjectPtr photo = m_Photo != 0 ? GetScriptingGCHandleTarget(m_Photo) : nullptr)
            return photo;
    }
    // The lock is released by now, and has to be: KeepPhoto takes m_Mutex itself, and a std::mutex
    // cannot be locked twice by one thread.
    ScriptingObjectPtr blank = CreateBlankUserImage();
    KeepPhoto(blank);
    return blank;
}

void GameCenter::LoadFriends()
{
    GameKit* kit = appkit::GetGameKit();
    if (kit == nullptr || !kit->IsLocalPlayerAuthenticated())
    {
        CallGameCenterPlatform("TriggerFriendsCallbackWrapper", 0);
        return;
    }
    // The service lists nobody but friends here, so the test answers true for each player.
    kit->LoadFriendPlayers([this](std::vector<GameKit::Player> players)
                           { ProcessUsers(players, true, [](const GameKit::Player&) { return true; }); });
}

void GameCenter::LoadUsers(const std::vector<std::string>& playerIDs)
{
    GameKit* kit = appkit::GetGameKit();
    if (kit == nullptr)
        return;
    // No IDs means nothing to ask the service for, but the script still waits for its trigger.
    if (playerIDs.empty())
    {
        TriggerUserListCallback(false);
        return;
    }
    kit->LoadPlayers(playerIDs,
                     [this](std::optional<std::vector<GameKit::Player>> users)
                     {
                         GameKit* service = appkit::GetGameKit();
                         // A failed load also ends with the trigger; it carries no argument, so
                         // the script is not told of the failure by it.
                         if (!users || service == nullptr)
                         {
                             TriggerUserListCallback(false);
                             return;
                         }
                         // A user is a friend when a friend has the same ID.
                         service->LoadFriendPlayers(
                             [this, users = std::move(*users)](std::vector<GameKit::Player> friends)
                             {
                                 // Friends without an ID cannot be matched and are left out, and a
                                 // user without one is never a friend. With users A and B and
                                 // friends B and C, A is reported as no friend and B as one. The
                                 // users were moved into this second completion because the first
                                 // one's parameter is gone when it runs.
                                 std::set<std::string> friendIDs;
                                 for (const GameKit::Player& player : friends)
                                     if (player.playerID)
                                         friendIDs.insert(*player.playerID);
                                 ProcessUsers(users, false,
                                              [&](const GameKit::Player& player) {
                                                  return player.playerID &&
                                                         friendIDs.count(*player.playerID) != 0;
                                              });
                             });
                     });
}

// Publishes a list in two rounds: profiles with a blank image at once, then each photo as it
// arrives. Photos may come in any order, so each carries the index of its player, and the last to
// arrive queues the trigger.
void GameCenter::ProcessUsers(const std::vector<GameKit::Player>& players, bool friends,
                              const std::function<bool(const GameKit::Player&)>& isFriend)
{
    const int32_t total = static_cast<int32_t>(players.size());
    // Shared by the photo completions, which may outlive this call; the last of them to go
    // releases it.
    auto answers = std::make_shared<Answers>(total);
    // Carries the new length and goes out before the setters, which address players by index.
    CallGameCenterPlatform(friends ? "ClearFriends" : "ClearUsers", total);
    GameKit* kit = appkit::GetGameKit();
    for (int32_t i = 0; i < total; ++i)
    {
        const GameKit::Player& player = players[static_cast<size_t>(i)];
        // The profile is handed over before its photo is requested, so the image cannot reach a
        // slot that has no profile yet, even if the service answers at once.
        RunAttachedToScripting(
            [&]
            {
                ScriptingObjectPtr profile =
                    NewGcUserProfileData(player, isFriend(player), CreateBlankUserImage());
                CallWithObject(friends ? "SetFriends" : "SetUser", profile, i);
            });
        if (kit != nullptr)
            kit->LoadPlayerPhoto(player,
                                 [friends, i, answers](std::optional<GameKit::Photo> photo)
                                 {
                                     // A photo that failed to load is sent as a blank image and
                                     // still counts as an answer; otherwise one failure would keep
                                     // the trigger from coming.
                                     RunAttachedToScripting(
                                         [&] {
                                             CallWithObject(friends ? "SetFriendImage" : "SetUserImage",
                                                            TextureFromGameKitPhoto(photo), i);
                                         });
                                     if (answers->Arrived())
                                         TriggerUserListCallback(friends);
                                 });
    }
    // Without players no photo answers, so nobody else would send the trigger.
    if (total == 0)
        TriggerUserListCallback(friends);
}

void GameCenter::LoadAchievementDescriptions()
{
    GameKit* kit = appkit::GetGameKit();
    if (kit == nullptr)
        return;
    kit->LoadAchievementDescriptions(
        [this](std::optional<std::vector<GameKit::AchievementDescription>> descriptions,
               const std::string& error)
        {
            GameKit* service = appkit::GetGameKit();
            if (!descriptions || service == nullptr)
            {
                ConsolePrintf("Failed to load achievement descriptions %s\n", error.c_str());
                // The clear is queued ahead of the trigger, and its 0 tells the platform class
                // that there are no descriptions.
                QueueGameCenterCallback("ClearAchievementDescriptions", 0);
                QueueGameCenterCallback(kDescriptionsTrigger);
                return;
            }
            const int32_t total = static_cast<int32_t>(descriptions->size());
            auto answers = std::make_shared<Answers>(total);
            CallGameCenterPlatform("ClearAchievementDescriptions", total);
            // An empty list requests no image, so the trigger cannot come from an image answer.
            if (total == 0)
                QueueGameCenterCallback(kDescriptionsTrigger);
            for (int32_t i = 0; i < total; ++i)
            {
                const GameKit::AchievementDescription& description = (*descriptions)[static_cast<size_t>(i)];
                RunAttachedToScripting(
                    [&] {
                        CallWithObject("SetAchievementDescription",
                                       NewGcAchievementDescriptionData(description), i);
                    });
                // The completion captures the index and the counter by value but not the
                // description, which lives in this outer completion's argument and may be gone
                // when the image arrives.
                service->LoadAchievementDescriptionImage(
                    description,
                    [i, answers](std::optional<GameKit::Photo> image)
                    {
                        // Unlike a player's photo, a missing image is not replaced by a blank one:
                        // no setter is called, but the answer still counts towards the trigger.
                        if (image)
                            RunAttachedToScripting(
                                [&] {
                                    CallWithObject("SetAchievementDescriptionImage", TextureFromImage(*image),
                                                   i);
                                });
                        if (answers->Arrived())
                            QueueGameCenterCallback(kDescriptionsTrigger);
                    });
            }
        });
}

bool GameCenter::IsAuthenticated() const
{
    GameKit* kit = appkit::GetGameKit();
    return kit != nullptr && kit->IsLocalPlayerAuthenticated();
}

// Empty both without the service and when the service has no alias to give; GetUserID does the
// same for the ID.
std::string GameCenter::GetUserName() const
{
    GameKit* kit = appkit::GetGameKit();
    return kit != nullptr ? kit->LocalPlayerAlias().value_or(std::string()) : std::string();
}

std::string GameCenter::GetUserID() const
{
    GameKit* kit = appkit::GetGameKit();
    return kit != nullptr ? kit->LocalPlayerID().value_or(std::string()) : std::string();
}

bool GameCenter::IsUnderage() const
{
    GameKit* kit = appkit::GetGameKit();
    return kit != nullptr && kit->IsLocalPlayerUnderage();
}

// Works on later reports: ReportProgressWithCache copies the flag into each achievement it creates
// or updates.
void GameCenter::SetShowsCompletionBanner(bool show)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_ShowCompletionBanner = show;
}

// Replaces the whole cache. The map is built before the lock is taken, so other threads wait just
// for the move. If an identifier occurs twice, the later entry wins.
void GameCenter::FillCache(const std::vector<GameKit::Achievement>& achievements)
{
    std::map<std::string, GameKit::Achievement> cache;
    for (const GameKit::Achievement& achievement : achievements)
        cache[achievement.identifier] = achievement;
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_AchievementCache = std::move(cache);
}

void GameCenter::LoadAchievements()
{
    GameKit* kit = appkit::GetGameKit();
    if (kit == nullptr)
        return;
    kit->LoadAchievements(
        [this](std::optional<std::vector<GameKit::Achievement>> achievements)
        {
            // After an error the cache keeps what it had, and the script is answered with an empty
            // array.
            if (!achievements)
                ConsolePrintf("Failed to load achievements\n");
            else
            {
                // Filled before the script is answered, so progress it reports in reaction is
                // compared with these achievements.
                FillCache(*achievements);
                for (size_t i = 0; i < achievements->size(); ++i)
                {
                    const GameKit::Achievement& a = (*achievements)[i];
                    ConsolePrintf("Nr %d: %s - %d - %.0f\n", static_cast<int>(i), a.identifier.c_str(),
                                  a.completed ? 1 : 0, a.lastReportedDate);
                }
            }
            RunAttachedToScripting(
                [&]
                {
                    CallWithArray(nullptr, "AchievementCallbackWrapper",
                                  NewGcAchievementDataArray(
                                      achievements.value_or(std::vector<GameKit::Achievement>())));
                });
        });
}

// Progress is judged against the cached achievements. With a cache that happens at once; without
// one the achievements are loaded first and the report continues in the completion, which holds
// its own copies of the identifier and the progress.
void GameCenter::ReportProgress(const std::string& identifier, double progress)
{
    // Without the service nothing is loaded or reported, and no answer follows.
    GameKit* kit = appkit::GetGameKit();
    if (kit == nullptr)
        return;
    bool cached = false;
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        cached = m_AchievementCache.has_value();
    }
    if (cached)
    {
        ReportProgressWithCache(identifier, progress);
        return;
    }
    kit->LoadAchievements(
        [this, identifier, progress](std::optional<std::vector<GameKit::Achievement>> achievements)
        {
            if (!achievements)
                return;
            // Another load may have filled the cache while this one was running, and progress may
            // have been recorded in it since. Filling it again from this answer would lose that,
            // so only an absent cache is filled.
            bool stillNone = false;
            {
                std::lock_guard<std::mutex> lock(m_Mutex);
                stillNone = !m_AchievementCache.has_value();
            }
            if (stillNone)
                FillCache(*achievements);
            ReportProgressWithCache(identifier, progress);
        });
}

// Needs a filled cache, which ReportProgress sees to. What to report is decided and copied under
// the lock, and the service is called after it, so a completion that runs at once cannot meet a
// held mutex.
void GameCenter::ReportProgressWithCache(const std::string& identifier, double progress)
{
    std::optional<GameKit::Achievement> toReport;
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        auto& cache = *m_AchievementCache;
        auto found = cache.find(identifier);
        if (found != cache.end())
        {
            GameKit::Achievement& achievement = found->second;
            // Only a rise of an unfinished achievement is reported. With 40 stored, 60 is reported
            // while 40 and 30 are not; with 100 stored nothing is.
            const bool report = achievement.percentComplete < 100.0 && achievement.percentComplete < progress;
            achievement.showsCompletionBanner = m_ShowCompletionBanner;
            // Stored before the service has answered, so sending the same value again meanwhile
            // finds no rise and is answered with 0.
            achievement.percentComplete = progress;
            if (report)
                toReport = achievement;
        }
        else
        {
            // An identifier the cache does not know has no earlier progress to compare with, so it
            // is reported whatever its value, even 0.
            GameKit::Achievement created;
            created.identifier = identifier;
            created.percentComplete = progress;
            created.showsCompletionBanner = m_ShowCompletionBanner;
            cache[identifier] = created;
            toReport = created;
        }
    }
    GameKit* kit = appkit::GetGameKit();
    if (!toReport || kit == nullptr)
    {
        // Nothing to report and no service share the answer 0; the script cannot tell them from a
        // refused report.
        QueueGameCenterCallback(kProgressCallback, 0);
        return;
    }
    // A report the service could not take was not made: it is a failure.
    if (!kit->ReportAchievement(*toReport,
                                [](bool ok) { QueueGameCenterCallback(kProgressCallback, ok ? 1 : 0); }))
        QueueGameCenterCallback(kProgressCallback, 0);
}

void GameCenter::ReportScore(int64_t value, const std::string& leaderboard)
{
    GameKit* kit = appkit::GetGameKit();
    if (kit == nullptr)
        return;
    kit->ReportScore(value, leaderboard,
                     [](bool ok) { QueueGameCenterCallback("ScoreCallbackWrapper", ok ? 1 : 0); });
}

void GameCenter::ResetAllAchievements()
{
    GameKit* kit = appkit::GetGameKit();
    if (kit == nullptr)
        return;
    kit->ResetAchievements([](bool ok)
                           { QueueGameCenterCallback("TriggerResetAchievementCallback", ok ? 1 : 0); });
}

void GameCenter::LoadScores(const std::string& leaderboard)
{
    GameKit* kit = appkit::GetGameKit();
    if (kit == nullptr)
        return;
    GameKit::LeaderboardQuery query;
    query.identifier = leaderboard;
    // The null owner makes DeliverScores send the array to the platform class.
    kit->LoadLeaderboardScores(query,
                               [](std::optional<GameKit::LeaderboardScores> scores, const std::string& error)
                               { RunAttachedToScripting([&] { DeliverScores(nullptr, scores, error); }); });
}

// The caller owns the returned record and gives it back through FreeLeaderboard. Without the
// service it still gets a record, which is not loading, and no callback follows.
GcLeaderboardRecord* GameCenter::LoadLeaderboard(ScriptingObjectPtr owner,
                                                 const GameKit::LeaderboardQuery& query)
{
    auto* record = new GcLeaderboardRecord();
    if (appkit::GetGameKit() == nullptr)
        return record;
    // Set before the request, because the completion may run before the request returns; set
    // afterwards, it could overwrite the completion's false and the board would seem to load for
    // ever.
    record->loading->store(true);
    // The collector does not look into the native closure, so a handle rather than a plain pointer
    // keeps the owner alive until the answer.
    const ScriptingGCHandle handle = NewScriptingGCHandle(owner);
    std::shared_ptr<std::atomic<bool>> loading = record->loading;
    appkit::GetGameKit()->LoadLeaderboardScores(
        query,
        [handle, loading](std::optional<GameKit::LeaderboardScores> scores, const std::string& error)
        {
            // The flag is cleared after delivery, so whoever sees the load ended finds the owner's
            // setters already called. The handle goes last, once its target is no longer needed.
            RunAttachedToScripting([&] { DeliverScores(GetScriptingGCHandleTarget(handle), scores, error); });
            loading->store(false);
            FreeScriptingGCHandle(handle);
        });
    return record;
}

bool GameCenter::IsLeaderboardLoading(const GcLeaderboardRecord* record)
{
    return record != nullptr && record->loading->load();
}

// Does not cancel a running load: the completion holds the flag itself and still delivers to the
// owner. Null is allowed.
void GameCenter::FreeLeaderboard(GcLeaderboardRecord* record)
{
    delete record;
}

void GameCenter::ShowView(const GameKit::View& view)
{
    // The view is closed no earlier than the next run-loop turn, so focus is
    // lost before it comes back.
    GameKit* kit = appkit::GetGameKit();
    // Focus is given up only when the service really presents the view; if it does not, no closing
    // call would bring focus back.
    if (kit != nullptr && kit->PresentGameCenterView(view, [] { SendApplicationFocus(true); }))
        SendApplicationFocus(false);
}

std::optional<GameKit::Achievement> GameCenter::GetCachedAchievement(const std::string& identifier) const
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    if (!m_AchievementCache)
        return std::nullopt;
    auto found = m_AchievementCache->find(identifier);
    if (found == m_AchievementCache->end())
        return std::nullopt;
    // Returns a copy, which stays valid when another thread replaces the cache after the lock is
    // released.
    return found->second;
}

void GameCenter::Reset()
{
    // Comes before the lock because KeepPhoto takes the same mutex.
    KeepPhoto(nullptr);
    std::lock_guard<std::mutex> lock(m_Mutex);
    // The cache becomes absent, not empty, so the next ReportProgress loads it again. An empty map
    // would count as loaded, and each identifier would be reported as new.
    m_AchievementCache.reset();
    m_ShowCompletionBanner = false;
    m_SignInViewShown = false;
}
