#include "Scripts/EngineAPI/Platform/GameCenterPlatform.h"
#include "Scripts/EngineAPI/Platform/SocialPlatformRecords.h"

#include "Platform/Calvex/Exception.h"
#include "Scripts/EngineAPI/Core/Debug.h"
#include "Scripts/EngineAPI/Core/InternalCallSlot.h"
#include "Scripts/EngineAPI/Rendering/Texture2D.h"

using calvex::MObject;
using calvex::Ref;
using calvex::MA::Public;
using calvex::MA::Static;
using ManagedString = calvex::String;
using StringArray = calvex::Array<Ref<calvex::String>>;

namespace OrvelEngine
{
namespace
{
#define GAME_CENTER "OrvelEngine.SocialPlatforms.GameCenter.GameCenterPlatform::"
InternalCall<void()> s_Authenticate{GAME_CENTER "Internal_Authenticate()"};
InternalCall<bool()> s_Authenticated{GAME_CENTER "Internal_Authenticated()"};
InternalCall<ManagedString*()> s_UserName{GAME_CENTER "Internal_UserName()"};
InternalCall<ManagedString*()> s_UserID{GAME_CENTER "Internal_UserID()"};
InternalCall<bool()> s_Underage{GAME_CENTER "Internal_Underage()"};
InternalCall<MObject*()> s_UserImage{GAME_CENTER "Internal_UserImage()"};
InternalCall<void()> s_LoadFriends{GAME_CENTER "Internal_LoadFriends()"};
InternalCall<void(calvex::ArrayBase*)> s_LoadUsers{GAME_CENTER "Internal_LoadUsers(System.String[])"};
InternalCall<void()> s_LoadAchievementDescriptions{GAME_CENTER "Internal_LoadAchievementDescriptions()"};
InternalCall<void()> s_LoadAchievements{GAME_CENTER "Internal_LoadAchievements()"};
InternalCall<void(ManagedString*, double)> s_ReportProgress{
    GAME_CENTER "Internal_ReportProgress(System.String,System.Double)"};
InternalCall<void()> s_ResetAllAchievements{GAME_CENTER "Internal_ResetAllAchievements()"};
InternalCall<void(bool)> s_ShowDefaultAchievementBanner{
    GAME_CENTER "Internal_ShowDefaultAchievementBanner(System.Boolean)"};
InternalCall<void(int64_t, ManagedString*)> s_ReportScore{GAME_CENTER
                                                          "Internal_ReportScore(System.Int64,System.String)"};
InternalCall<void(ManagedString*)> s_LoadScores{GAME_CENTER "Internal_LoadScores(System.String)"};
InternalCall<void()> s_ShowAchievementsUI{GAME_CENTER "Internal_ShowAchievementsUI()"};
InternalCall<void()> s_ShowLeaderboardUI{GAME_CENTER "Internal_ShowLeaderboardUI()"};
InternalCall<void(ManagedString*, int32_t)> s_ShowSpecificLeaderboardUI{
    GAME_CENTER "Internal_ShowSpecificLeaderboardUI(System.String,System.Int32)"};
#undef GAME_CENTER
#define LEADERBOARD "OrvelEngine.SocialPlatforms.GameCenter.GcLeaderboard::"
InternalCall<void(MObject*, ManagedString*, int32_t, int32_t, int32_t, int32_t)> s_BoardLoadScores{
    LEADERBOARD "Internal_LoadScores(System.String,System.Int32,System.Int32,System.Int32,System.Int32)"};
InternalCall<void(MObject*, ManagedString*, int32_t, calvex::ArrayBase*)> s_BoardLoadScoresWithUsers{
    LEADERBOARD "Internal_LoadScoresWithUsers(System.String,System.Int32,System.String[])"};
InternalCall<bool(MObject*)> s_BoardLoading{LEADERBOARD "Loading()"};
InternalCall<void(MObject*)> s_BoardDispose{LEADERBOARD "Dispose()"};
#undef LEADERBOARD

void LogInfo(const char* text)
{
    Debug::Log(calvex::NewString(text));
}

// The identifier a local player has until it was read from the service.
constexpr const char* kUnknownPlayerID = "0";

// A list of that size: the one given when it already has it.
template <class T> Ref<calvex::Array<T>> Resized(const Ref<calvex::Array<T>>& list, int32_t size)
{
    if (list && list->GetLength() == size)
        return list;
    return calvex::Array<T>::New(size);
}

void Answer(const GameCenterPlatform::ResultCallback& callback, int32_t result)
{
    if (!callback.IsEmpty())
        callback(result == 1);
}
} // namespace

int64_t GcScoreData::Value() const
{
    return static_cast<int64_t>((static_cast<uint64_t>(static_cast<uint32_t>(m_ValueHigh)) << 32) |
                                static_cast<uint32_t>(m_ValueLow));
}

void GcUserProfileData::Reflect(calvex::ClassBuilder<GcUserProfileData>& r)
{
    using calvex::FA::Public;
    using G = GcUserProfileData;
    r.Field("userName", &G::userName, Public).Field("userID", &G::userID, Public);
    r.Field("isFriend", &G::isFriend, Public).Field("image", &G::image, Public);
    r.Method("ToPlayerProfile", &G::ToPlayerProfile).Method("AddToArray", &G::AddToArray);
}

void GcAchievementDescriptionData::Reflect(calvex::ClassBuilder<GcAchievementDescriptionData>& r)
{
    using calvex::FA::Public;
    using G = GcAchievementDescriptionData;
    r.Field("m_Identifier", &G::m_Identifier, Public).Field("m_Title", &G::m_Title, Public);
    r.Field("m_Image", &G::m_Image, Public).Field("m_AchievedDescription", &G::m_AchievedDescription, Public);
    r.Field("m_UnachievedDescription", &G::m_UnachievedDescription, Public);
    r.Field("m_Hidden", &G::m_Hidden, Public).Field("m_Points", &G::m_Points, Public);
    r.Method("ToAchievementDescription", &G::ToAchievementDescription);
}

void GcAchievementData::Reflect(calvex::ClassBuilder<GcAchievementData>& r)
{
    using calvex::FA::Public;
    using G = GcAchievementData;
    r.Field("m_Identifier", &G::m_Identifier, Public)
        .Field("m_PercentCompleted", &G::m_PercentCompleted, Public);
    r.Field("m_Completed", &G::m_Completed, Public).Field("m_Hidden", &G::m_Hidden, Public);
    r.Field("m_LastReportedDate", &G::m_LastReportedDate, Public);
    r.Method("ToAchievement", &G::ToAchievement);
}

void GcScoreData::Reflect(calvex::ClassBuilder<GcScoreData>& r)
{
    using calvex::FA::Public;
    using G = GcScoreData;
    r.Field("m_Category", &G::m_Category, Public).Field("m_ValueLow", &G::m_ValueLow, Public);
    r.Field("m_ValueHigh", &G::m_ValueHigh, Public).Field("m_Date", &G::m_Date, Public);
    r.Field("m_FormattedValue", &G::m_FormattedValue, Public).Field("m_PlayerID", &G::m_PlayerID, Public);
    r.Field("m_Rank", &G::m_Rank, Public);
    r.Method("ToScore", &G::ToScore);
}

void GameCenterPlatform::Reflect(calvex::ClassBuilder<GameCenterPlatform>& r)
{
    using G = GameCenterPlatform;
    r.Method("Internal_Authenticate", &G::Internal_Authenticate, Public | Static);
    r.Method("Internal_Authenticated", &G::Internal_Authenticated, Public | Static);
    r.Method("Internal_UserName", &G::Internal_UserName, Public | Static);
    r.Method("Internal_UserID", &G::Internal_UserID, Public | Static);
    r.Method("Internal_Underage", &G::Internal_Underage, Public | Static);
    r.Method("Internal_UserImage", &G::Internal_UserImage, Public | Static);
    r.Method("Internal_LoadFriends", &G::Internal_LoadFriends, Public | Static);
    r.Method("Internal_LoadUsers", &G::Internal_LoadUsers, Public | Static);
    r.Method("Internal_LoadAchievementDescriptions", &G::Internal_LoadAchievementDescriptions,
             Public | Static);
    r.Method("Internal_LoadAchievements", &G::Internal_LoadAchievements, Public | Static);
    r.Method("Internal_ReportProgress", &G::Internal_ReportProgress, Public | Static);
    r.Method("Internal_ResetAllAchievements", &G::Internal_ResetAllAchievements, Public | Static);
    r.Method("Internal_ShowDefaultAchievementBanner", &G::Internal_ShowDefaultAchievementBanner,
             Public | Static);
    r.Method("Internal_ReportScore", &G::Internal_ReportScore, Public | Static);
    r.Method("Internal_LoadScores", &G::Internal_LoadScores, Public | Static);
    r.Method("Internal_ShowAchievementsUI", &G::Internal_ShowAchievementsUI, Public | Static);
    r.Method("Internal_ShowLeaderboardUI", &G::Internal_ShowLeaderboardUI, Public | Static);
    r.Method("Internal_ShowSpecificLeaderboardUI", &G::Internal_ShowSpecificLeaderboardUI, Public | Static);

    r.Method(".ctor", &G::Ctor);
    r.Method("Authenticate", &G::Authenticate).Method("LoadFriends", &G::LoadFriends);
    r.Property("localUser", &G::get_localUser);
    r.Method("LoadAchievementDescriptions", &G::LoadAchievementDescriptions);
    r.Method("ReportProgress", &G::ReportProgress).Method("LoadAchievements", &G::LoadAchievements);
    r.Method("ReportScore", &G::ReportScore).Method("LoadScores", &G::LoadScores);
    r.Method("LoadLeaderboardScores", &G::LoadLeaderboardScores).Method("GetLoading", &G::GetLoading);
    r.Method("ShowAchievementsUI", &G::ShowAchievementsUI).Method("ShowLeaderboardUI", &G::ShowLeaderboardUI);
    r.Method("LoadUsers", &G::LoadUsers);
    r.Method("CreateLeaderboard", &G::CreateLeaderboard).Method("CreateAchievement", &G::CreateAchievement);
    r.Method("ResetAllAchievements", &G::ResetAllAchievements, Public | Static);
    r.Method("ShowDefaultAchievementCompletionBanner", &G::ShowDefaultAchievementCompletionBanner,
             Public | Static);
    r.Method("ShowLeaderboardUIForScope", &G::ShowLeaderboardUIForScope, Public | Static);
    r.Method("VerifyAuthentication", &G::VerifyAuthentication, calvex::MA::Private | Static);
    r.StaticCtor([] { GameCenterPlatform::GetState(); });

    r.Method("AuthenticateCallbackWrapper", &G::AuthenticateCallbackWrapper, Public | Static);
    r.Method("PopulateLocalUser", &G::PopulateLocalUser, Public | Static);
    r.Method("ClearFriends", &G::ClearFriends, Public | Static);
    r.Method("ClearUsers", &G::ClearUsers, Public | Static);
    r.Method("SetFriends", &G::SetFriends, Public | Static);
    r.Method("SetUser", &G::SetUser, Public | Static);
    r.Method("SetFriendImage", &G::SetFriendImage, Public | Static);
    r.Method("SetUserImage", &G::SetUserImage, Public | Static);
    r.Method("SafeSetUserImage", &G::SafeSetUserImage, Public | Static);
    r.Method("TriggerFriendsCallbackWrapper", &G::TriggerFriendsCallbackWrapper, Public | Static);
    r.Method("TriggerUsersCallbackWrapper", &G::TriggerUsersCallbackWrapper, Public | Static);
    r.Method("ClearAchievementDescriptions", &G::ClearAchievementDescriptions, Public | Static);
    r.Method("SetAchievementDescription", &G::SetAchievementDescription, Public | Static);
    r.Method("SetAchievementDescriptionImage", &G::SetAchievementDescriptionImage, Public | Static);
    r.Method("TriggerAchievementDescriptionCallback", &G::TriggerAchievementDescriptionCallback,
             Public | Static);
    r.Method("AchievementCallbackWrapper", &G::AchievementCallbackWrapper, Public | Static);
    r.Method("ProgressCallbackWrapper", &G::ProgressCallbackWrapper, Public | Static);
    r.Method("ScoreCallbackWrapper", &G::ScoreCallbackWrapper, Public | Static);
    r.Method("LeaderboardCallbackWrapper", &G::LeaderboardCallbackWrapper, Public | Static);
    r.Method("TriggerResetAchievementCallback", &G::TriggerResetAchievementCallback, Public | Static);
    r.Method("ScoreLoaderCallbackWrapper", &G::ScoreLoaderCallbackWrapper, Public | Static);
}

namespace
{
// Never destroyed: its references must not be dropped after the runtime.
GameCenterPlatform::State& StateRecord()
{
    static auto* s_State = new GameCenterPlatform::State();
    return *s_State;
}

LeaderboardRecord* AsLeaderboardRecord(const Ref<MObject>& board)
{
    if (!board.IsNull() && !calvex::IsInstanceOf(board.Get(), calvex::ClassOf<LeaderboardRecord>()))
        calvex::RaiseInvalidCast(board->GetClass(), calvex::ClassOf<LeaderboardRecord>());
    return static_cast<LeaderboardRecord*>(board.Get());
}

// Replaced loads whose answer has come are released now.
void ReleaseAnsweredLoads(GameCenterPlatform::State& state)
{
    auto& retired = state.retired;
    for (size_t i = 0; i < retired.size();)
    {
        if (retired[i]->Loading())
        {
            ++i;
            continue;
        }
        retired[i]->Dispose();
        retired.erase(retired.begin() + static_cast<std::ptrdiff_t>(i));
    }
}
} // namespace

GameCenterPlatform::State& GameCenterPlatform::GetState()
{
    State& state = StateRecord();
    if (!state.friendList)
    {
        state.descriptionCache = Descriptions::New(0);
        state.friendList = Profiles::New(0);
        state.userList = Profiles::New(0);
        state.leaderboards = Leaderboards::New();
    }
    return state;
}

void GameCenterPlatform::ResetState()
{
    StateRecord() = State();
}

void GameCenterPlatform::Authenticate(Ref<MObject>, ResultCallback callback)
{
    GetState().authenticate = callback;
    Internal_Authenticate();
}

void GameCenterPlatform::LoadFriends(Ref<MObject>, ResultCallback callback)
{
    GetState().friends = callback;
    Internal_LoadFriends();
}

namespace
{
Ref<LocalPlayer> LocalPlayerRecord()
{
    GameCenterPlatform::State& state = GameCenterPlatform::GetState();
    if (!state.localPlayer)
        state.localPlayer = calvex::New<LocalPlayer>();
    return state.localPlayer;
}

// The local player, read from the service once it signed in.
Ref<LocalPlayer> LocalUser()
{
    Ref<LocalPlayer> player = LocalPlayerRecord();
    if (GameCenterPlatform::Internal_Authenticated() && player->m_PlayerId &&
        player->m_PlayerId->ToUtf8() == kUnknownPlayerID)
        GameCenterPlatform::PopulateLocalUser();
    return player;
}
} // namespace

Ref<LocalPlayer> GameCenterPlatform::get_localUser()
{
    return LocalUser();
}

bool GameCenterPlatform::VerifyAuthentication()
{
    if (LocalUser()->get_authenticated())
        return true;
    LogInfo("The local player is not authenticated: sign in to Game Center first.");
    return false;
}

void GameCenterPlatform::LoadAchievementDescriptions(DescriptionsCallback callback)
{
    if (!VerifyAuthentication())
    {
        callback(Descriptions::New(0));
        return;
    }
    GetState().descriptions = callback;
    Internal_LoadAchievementDescriptions();
}

void GameCenterPlatform::ReportProgress(Ref<ManagedString> identifier, double percent,
                                        ResultCallback callback)
{
    if (!VerifyAuthentication())
    {
        callback(false);
        return;
    }
    GetState().progress = callback;
    Internal_ReportProgress(identifier, percent);
}

void GameCenterPlatform::LoadAchievements(AchievementsCallback callback)
{
    if (!VerifyAuthentication())
    {
        callback(Achievements::New(0));
        return;
    }
    GetState().achievements = callback;
    Internal_LoadAchievements();
}

void GameCenterPlatform::ReportScore(int64_t score, Ref<ManagedString> leaderboard, ResultCallback callback)
{
    if (!VerifyAuthentication())
    {
        callback(false);
        return;
    }
    GetState().score = callback;
    Internal_ReportScore(score, leaderboard);
}

void GameCenterPlatform::LoadScores(Ref<ManagedString> category, ScoresCallback callback)
{
    if (!VerifyAuthentication())
    {
        callback(Scores::New(0));
        return;
    }
    GetState().scores = callback;
    Internal_LoadScores(category);
}

void GameCenterPlatform::LoadLeaderboardScores(Ref<MObject> board, ResultCallback callback)
{
    if (!VerifyAuthentication())
    {
        callback(false);
        return;
    }
    State& state = GetState();
    state.leaderboard = callback;
    Ref<LeaderboardRecord> record(AsLeaderboardRecord(board));
    if (!record)
        calvex::RaiseNullReference();
    Ref<GcLeaderboard> load = calvex::New<GcLeaderboard>(record);

    // One entry per record: a new load replaces the earlier one, released
    // at once when idle, else once its answer has come.
    ReleaseAnsweredLoads(state);
    bool replaced = false;
    for (int32_t i = 0; i < state.leaderboards->Count(); ++i)
    {
        Ref<GcLeaderboard>& entry = state.leaderboards->At(i);
        if (entry->m_GenericLeaderboard.Get() != record.Get())
            continue;
        entry->m_Replaced = true;
        if (entry->Loading())
            state.retired.push_back(entry);
        else
            entry->Dispose();
        entry = load;
        replaced = true;
        break;
    }
    if (!replaced)
        state.leaderboards->Add(load);

    const Ref<Identifiers> filter = record->GetPlayerFilter();
    if (filter.IsNull() || filter->GetLength() == 0)
    {
        const ScoreRange range = record->get_range();
        load->Internal_LoadScores(record->get_identifier(), range.from, range.count,
                                  static_cast<int32_t>(record->get_playerScope()),
                                  static_cast<int32_t>(record->get_timeScope()));
    }
    else
    {
        load->Internal_LoadScoresWithUsers(record->get_identifier(),
                                           static_cast<int32_t>(record->get_timeScope()), filter);
    }
}

bool GameCenterPlatform::GetLoading(Ref<MObject> board)
{
    if (!VerifyAuthentication())
        return false;
    LeaderboardRecord* record = AsLeaderboardRecord(board);
    const Ref<Leaderboards>& list = GetState().leaderboards;
    for (int32_t i = 0; i < list->Count(); ++i)
    {
        if (list->At(i)->m_GenericLeaderboard.Get() == record)
            return list->At(i)->Loading();
    }
    return false;
}

void GameCenterPlatform::ShowAchievementsUI()
{
    Internal_ShowAchievementsUI();
}

void GameCenterPlatform::ShowLeaderboardUI()
{
    Internal_ShowLeaderboardUI();
}

void GameCenterPlatform::LoadUsers(Ref<Identifiers> userIDs, ProfilesCallback callback)
{
    if (!VerifyAuthentication())
    {
        callback(Profiles::New(0));
        return;
    }
    GetState().users = callback;
    Internal_LoadUsers(userIDs);
}

Ref<LeaderboardRecord> GameCenterPlatform::CreateLeaderboard()
{
    return calvex::New<LeaderboardRecord>();
}

Ref<AchievementRecord> GameCenterPlatform::CreateAchievement()
{
    return calvex::New<AchievementRecord>();
}

void GameCenterPlatform::ResetAllAchievements(ResultCallback callback)
{
    GetState().reset = callback;
    Internal_ResetAllAchievements();
}

void GameCenterPlatform::ShowDefaultAchievementCompletionBanner(bool value)
{
    Internal_ShowDefaultAchievementBanner(value);
}

void GameCenterPlatform::ShowLeaderboardUIForScope(Ref<ManagedString> leaderboard, TimeScope timeScope)
{
    Internal_ShowSpecificLeaderboardUI(leaderboard, static_cast<int32_t>(timeScope));
}

void GameCenterPlatform::Internal_Authenticate()
{
    s_Authenticate();
}

bool GameCenterPlatform::Internal_Authenticated()
{
    return s_Authenticated();
}

Ref<ManagedString> GameCenterPlatform::Internal_UserName()
{
    return Ref<ManagedString>(s_UserName());
}

Ref<ManagedString> GameCenterPlatform::Internal_UserID()
{
    return Ref<ManagedString>(s_UserID());
}

bool GameCenterPlatform::Internal_Underage()
{
    return s_Underage();
}

Ref<MObject> GameCenterPlatform::Internal_UserImage()
{
    return Ref<MObject>(s_UserImage());
}

void GameCenterPlatform::Internal_LoadFriends()
{
    s_LoadFriends();
}

void GameCenterPlatform::Internal_LoadUsers(Ref<StringArray> userIDs)
{
    s_LoadUsers(userIDs.Get());
}

void GameCenterPlatform::Internal_LoadAchievementDescriptions()
{
    s_LoadAchievementDescriptions();
}

void GameCenterPlatform::Internal_LoadAchievements()
{
    s_LoadAchievements();
}

void GameCenterPlatform::Internal_ReportProgress(Ref<ManagedString> identifier, double progress)
{
    s_ReportProgress(identifier.Get(), progress);
}

void GameCenterPlatform::Internal_ResetAllAchievements()
{
    s_ResetAllAchievements();
}

void GameCenterPlatform::Internal_ShowDefaultAchievementBanner(bool show)
{
    s_ShowDefaultAchievementBanner(show);
}

void GameCenterPlatform::Internal_ReportScore(int64_t score, Ref<ManagedString> leaderboard)
{
    s_ReportScore(score, leaderboard.Get());
}

void GameCenterPlatform::Internal_LoadScores(Ref<ManagedString> leaderboard)
{
    s_LoadScores(leaderboard.Get());
}

void GameCenterPlatform::Internal_ShowAchievementsUI()
{
    s_ShowAchievementsUI();
}

void GameCenterPlatform::Internal_ShowLeaderboardUI()
{
    s_ShowLeaderboardUI();
}

void GameCenterPlatform::Internal_ShowSpecificLeaderboardUI(Ref<ManagedString> leaderboard, int32_t timeScope)
{
    s_ShowSpecificLeaderboardUI(leaderboard.Get(), timeScope);
}

void GameCenterPlatform::AuthenticateCallbackWrapper(int32_t result)
{
    PopulateLocalUser();
    State& state = GetState();
    if (state.authenticate.IsEmpty())
        return;
    const ResultCallback callback = state.authenticate;
    state.authenticate = nullptr;
    callback(result == 1);
}

void GameCenterPlatform::PopulateLocalUser()
{
    Ref<LocalPlayer> player = LocalPlayerRecord();
    player->SetAuthenticated(Internal_Authenticated());
    player->SetName(Internal_UserName());
    player->SetIdentifier(Internal_UserID());
    player->SetUnderage(Internal_Underage());
    // The texture maker's object, as the profiles' images take it.
    player->SetImage(Ref<Texture2D>(static_cast<Texture2D*>(Internal_UserImage().Get())));
}

void GameCenterPlatform::ClearFriends(int32_t size)
{
    GetState().friendList = Resized(GetState().friendList, size);
}

void GameCenterPlatform::ClearUsers(int32_t size)
{
    GetState().userList = Resized(GetState().userList, size);
}

void GameCenterPlatform::SetFriends(Ref<GcUserProfileData> data, int32_t index)
{
    if (!data)
        calvex::RaiseNullReference();
    data->AddToArray(GetState().friendList, index);
}

void GameCenterPlatform::SetUser(Ref<GcUserProfileData> data, int32_t index)
{
    if (!data)
        calvex::RaiseNullReference();
    data->AddToArray(GetState().userList, index);
}

void GameCenterPlatform::SetFriendImage(Ref<MObject> texture, int32_t index)
{
    SafeSetUserImage(GetState().friendList, texture, index);
}

void GameCenterPlatform::SetUserImage(Ref<MObject> texture, int32_t index)
{
    SafeSetUserImage(GetState().userList, texture, index);
}

void GameCenterPlatform::SafeSetUserImage(Ref<Profiles> list, Ref<MObject> texture, int32_t index)
{
    if (!list || index < 0 || index >= list->GetLength() || !(*list)[static_cast<uint32_t>(index)])
    {
        LogInfo("Failed to set a player's image: its index is outside the list.");
        LogInfo("The image is dropped.");
        return;
    }
    (*list)[static_cast<uint32_t>(index)]->SetImage(Ref<Texture2D>(static_cast<Texture2D*>(texture.Get())));
}

void GameCenterPlatform::TriggerFriendsCallbackWrapper(int32_t result)
{
    State& state = GetState();
    LocalPlayerRecord()->SetFriends(state.friendList);
    Answer(state.friends, result);
}

void GameCenterPlatform::TriggerUsersCallbackWrapper()
{
    State& state = GetState();
    if (!state.users.IsEmpty())
        state.users(state.userList);
}

void GameCenterPlatform::ClearAchievementDescriptions(int32_t size)
{
    GetState().descriptionCache = Resized(GetState().descriptionCache, size);
}

void GameCenterPlatform::SetAchievementDescription(Ref<GcAchievementDescriptionData> data, int32_t index)
{
    Ref<AchievementInfo>& slot = GetState().descriptionCache->At(index);
    if (!data)
        calvex::RaiseNullReference();
    slot = data->ToAchievementDescription();
}

void GameCenterPlatform::SetAchievementDescriptionImage(Ref<MObject> texture, int32_t index)
{
    const Ref<Descriptions>& cache = GetState().descriptionCache;
    if (index < 0 || index >= cache->GetLength() || !(*cache)[static_cast<uint32_t>(index)])
    {
        LogInfo("Failed to set an achievement's image: its index is outside the list.");
        return;
    }
    (*cache)[static_cast<uint32_t>(index)]->SetImage(Ref<Texture2D>(static_cast<Texture2D*>(texture.Get())));
}

void GameCenterPlatform::TriggerAchievementDescriptionCallback()
{
    State& state = GetState();
    if (state.descriptions.IsEmpty() || !state.descriptionCache)
        return;
    if (state.descriptionCache->GetLength() == 0)
        LogInfo("No achievement descriptions returned");
    state.descriptions(state.descriptionCache);
}

void GameCenterPlatform::AchievementCallbackWrapper(Ref<calvex::Array<Ref<GcAchievementData>>> data)
{
    State& state = GetState();
    if (state.achievements.IsEmpty())
        return;
    if (!data)
        calvex::RaiseNullReference();
    if (data->GetLength() == 0)
        LogInfo("No achievements returned");
    Ref<Achievements> records = Achievements::New(data->GetLength());
    for (int32_t i = 0; i < data->GetLength(); ++i)
    {
        const Ref<GcAchievementData>& item = (*data)[static_cast<uint32_t>(i)];
        if (!item)
            calvex::RaiseNullReference();
        (*records)[static_cast<uint32_t>(i)] = item->ToAchievement();
    }
    state.achievements(records);
}

void GameCenterPlatform::ProgressCallbackWrapper(int32_t result)
{
    Answer(GetState().progress, result);
}

void GameCenterPlatform::ScoreCallbackWrapper(int32_t result)
{
    Answer(GetState().score, result);
}

void GameCenterPlatform::LeaderboardCallbackWrapper(int32_t result)
{
    State& state = GetState();
    ReleaseAnsweredLoads(state);
    Answer(state.leaderboard, result);
}

void GameCenterPlatform::TriggerResetAchievementCallback(int32_t result)
{
    Answer(GetState().reset, result);
}

namespace
{
Ref<GameCenterPlatform::Scores> ToScoreRecords(const Ref<calvex::Array<Ref<GcScoreData>>>& data)
{
    if (!data)
        calvex::RaiseNullReference();
    auto records = GameCenterPlatform::Scores::New(data->GetLength());
    for (int32_t i = 0; i < data->GetLength(); ++i)
    {
        const Ref<GcScoreData>& item = (*data)[static_cast<uint32_t>(i)];
        if (!item)
            calvex::RaiseNullReference();
        (*records)[static_cast<uint32_t>(i)] = item->ToScore();
    }
    return records;
}
} // namespace

void GameCenterPlatform::ScoreLoaderCallbackWrapper(Ref<calvex::Array<Ref<GcScoreData>>> data)
{
    State& state = GetState();
    if (state.scores.IsEmpty())
        return;
    state.scores(ToScoreRecords(data));
}

void GcLeaderboard::Reflect(calvex::ClassBuilder<GcLeaderboard>& r)
{
    using L = GcLeaderboard;
    r.Native(&L::m_InternalLeaderboard);
    r.Method(".ctor", &L::Ctor);
    r.Field("m_GenericLeaderboard", &L::m_GenericLeaderboard, calvex::FA::Private);
    r.Field("m_Replaced", &L::m_Replaced, calvex::FA::Private);
    r.Method("Internal_LoadScores", &L::Internal_LoadScores);
    r.Method("Internal_LoadScoresWithUsers", &L::Internal_LoadScoresWithUsers);
    r.Method("Loading", &L::Loading);
    r.Method("Dispose", &L::Dispose);
    r.Method("SetScores", &L::SetScores);
    r.Method("SetLocalScore", &L::SetLocalScore);
    r.Method("SetMaxRange", &L::SetMaxRange);
    r.Method("SetTitle", &L::SetTitle);
    r.Finalizer(&L::Finalize);
}

void GcLeaderboard::SetScores(Ref<ScoreData> scores)
{
    if (m_GenericLeaderboard && !m_Replaced)
        m_GenericLeaderboard->SetScores(ToScoreRecords(scores));
}

void GcLeaderboard::SetLocalScore(Ref<GcScoreData> score)
{
    if (!m_GenericLeaderboard || m_Replaced)
        return;
    if (!score)
        calvex::RaiseNullReference();
    m_GenericLeaderboard->SetLocalPlayerScore(score->ToScore());
}

void GcLeaderboard::SetMaxRange(uint32_t maxRange)
{
    if (m_GenericLeaderboard && !m_Replaced)
        m_GenericLeaderboard->SetMaxRange(maxRange);
}

void GcLeaderboard::SetTitle(Ref<ManagedString> title)
{
    if (m_GenericLeaderboard && !m_Replaced)
        m_GenericLeaderboard->SetTitle(title);
}

void GcLeaderboard::Internal_LoadScores(Ref<ManagedString> leaderboard, int32_t from, int32_t count,
                                        int32_t playerScope, int32_t timeScope)
{
    s_BoardLoadScores(this, leaderboard.Get(), from, count, playerScope, timeScope);
}

void GcLeaderboard::Internal_LoadScoresWithUsers(Ref<ManagedString> leaderboard, int32_t timeScope,
                                                 Ref<StringArray> userIDs)
{
    s_BoardLoadScoresWithUsers(this, leaderboard.Get(), timeScope, userIDs.Get());
}

bool GcLeaderboard::Loading()
{
    return s_BoardLoading(this);
}

void GcLeaderboard::Dispose()
{
    s_BoardDispose(this);
}
} // namespace OrvelEngine
