#pragma once

// Game-centre photos and achievement images become script textures
// (RGBA32 Texture2D objects) while the Texture2D class is registered: its
// class initializer installs the factory and its cleanup removes it.
void InstallGameCenterTextures();
void RemoveGameCenterTextures();
