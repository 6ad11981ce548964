#pragma once

// Adds the registration of the classes of loading; start-up calls it once,
// before the class registry is set up.
void RegisterMiscSubsystem();
