#pragma once

// Adds the registrations of the Mesh class (43) and the Sprite class (213),
// both under NamedObject. Start-up calls it once, before the class registry
// is set up.
void RegisterMeshSubsystem();
