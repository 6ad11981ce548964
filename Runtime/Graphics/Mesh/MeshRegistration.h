#pragma once

// Adds the registration of the Mesh class (43, under NamedObject). Start-up
// calls it once, before the class registry is set up.
void RegisterMeshSubsystem();
