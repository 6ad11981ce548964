#pragma once

#include "Platform/Calvex/Calvex.h"

#include <cstdint>

// The scripts' game-centre platform: static calls into the engine's game
// centre (authentication, the local player, achievement progress, scores,
// reset, the completion banner), and the static methods through which the
// engine's answers arrive. The answer methods receive and drop them for now.
namespace OrvelEngine
{
class GameCenterPlatform : public calvex::MObject
{
    CALVEX_CLASS(GameCenterPlatform, calvex::MObject);
    // Answered through "AuthenticateCallbackWrapper".
    static void Internal_Authenticate();
    static bool Internal_Authenticated();
    // Empty without a game-centre service.
    static calvex::Ref<calvex::String> Internal_UserName();
    static calvex::Ref<calvex::String> Internal_UserID();
    static bool Internal_Underage();
    // Answered through "ProgressCallbackWrapper".
    static void Internal_ReportProgress(calvex::Ref<calvex::String> identifier, double progress);
    // Answered through "TriggerResetAchievementCallback".
    static void Internal_ResetAllAchievements();
    static void Internal_ShowDefaultAchievementBanner(bool show);
    // Answered through "ScoreCallbackWrapper".
    static void Internal_ReportScore(int64_t score, calvex::Ref<calvex::String> leaderboard);

    static void ReceiveAnswer() {}
};
} // namespace OrvelEngine
