#pragma once

// The native bodies of the legacy networking's script calls: players, view
// IDs, the state stream a script packs through and the view lookup, all over
// the network manager. The local IPv4 address is not bound: its call raises
// MissingMethodException.
void RegisterNetworkBindings();
