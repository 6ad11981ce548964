#pragma once

// Adds the registration of the classes of time and input; start-up calls it once,
// before the class registry is set up.
void RegisterInputSubsystem();
