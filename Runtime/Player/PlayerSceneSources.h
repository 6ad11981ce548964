#pragma once

// The player's scene sources: the build settings' scene list and the scenes
// of the asset bundles the bundle manager has registered. Installed by the
// player's start-up (PlayerInitEngineNoGraphics); installing twice is harmless.
void InstallPlayerSceneSources();
