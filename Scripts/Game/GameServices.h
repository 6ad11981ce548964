#pragma once

#include "Platform/Calvex/Calvex.h"

namespace TouchGame
{
// What the game installs into the libraries it links before its first scene loads: the widget kit's
// sound volume becomes the settings' sound-effect volume, and the character library's game services are
// the game's own (GameCharacterServices). Install runs on load ([[scripts]] runOnLoad, phase "before");
// Uninstall puts the libraries' own defaults back (tests).
class GameServices : public calvex::MObject
{
    CALVEX_CLASS(GameServices, calvex::MObject);

public:
    static void Install();
    static void Uninstall();
};
} // namespace TouchGame
