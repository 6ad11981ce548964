#pragma once

// Adds the registration of the skinned renderer (137, under Renderer), whose
// initialiser installs the frame's skinning step. Start-up calls it once,
// after the mesh subsystem and before the class registry is set up.
void RegisterSkinningSubsystem();
