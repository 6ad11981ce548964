// The guide's script assembly "Guide.dll": the classes it registers, and the
// entry function the player and orvel-build find in Guide.so.
#include "Blinker.h"
#include "Bumper.h"
#include "Chime.h"
#include "Clickable.h"
#include "ScoreLabel.h"
#include "Walker.h"

#include "Platform/Calvex/AssemblyLibraryEntry.h"

namespace
{
void RegisterGuide(calvex::AssemblyBuilder& a)
{
    a.Class<Guide::ScoreLabel>("Guide", "ScoreLabel");
    a.Class<Guide::Chime>("Guide", "Chime");
    a.Class<Guide::Clickable>("Guide", "Clickable");
    a.Class<Guide::Bumper>("Guide", "Bumper");
    a.Class<Guide::Walker>("Guide", "Walker");
    a.Class<Guide::Blinker>("Guide", "Blinker");
}
} // namespace

ORVEL_SCRIPT_ASSEMBLY("Guide.dll", &RegisterGuide)
