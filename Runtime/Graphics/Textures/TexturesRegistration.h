#pragma once

// Adds the registration of the texture classes: Texture (27, abstract),
// Texture2D (28), Cubemap, Texture3D and RenderTexture (84), and of the
// lightmap settings (157) that index lightmap textures, whose class start-up
// installs its scene callbacks. Also installs the temporary render-texture
// pool's calls for the player. Start-up calls it once, before the class
// registry is set up.
void RegisterTexturesSubsystem();
