#pragma once

// Adds the registration of the classes of the scene graph; start-up calls it once,
// before the class registry is set up.
void RegisterSceneSubsystem();
