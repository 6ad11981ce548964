#pragma once

// Adds the registration of the classes of script binding; start-up calls it once,
// before the class registry is set up.
void RegisterMonoSubsystem();
