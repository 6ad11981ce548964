#pragma once

// Adds the registration of the texture classes: Texture (27, abstract) and
// Texture2D (28), with the texture classes of this build that have no
// implementation yet registered by ID, name and base under them. Start-up
// calls it once, before the class registry is set up.
void RegisterTexturesSubsystem();
