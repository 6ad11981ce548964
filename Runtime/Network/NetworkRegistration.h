#pragma once

// Adds the registration of the classes of networking; start-up calls it once,
// before the class registry is set up.
void RegisterNetworkSubsystem();
// Adds the bodies of the networking's script calls to the start-up list.
void AddNetworkInternalCalls();
