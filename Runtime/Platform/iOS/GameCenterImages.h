#pragma once

#include "Platform/AppKitLinux/GameKit.h"
#include "Runtime/BaseClasses/ScriptingHandles.h"

#include <cstddef>
#include <cstdint>
#include <optional>

// How game-centre photos and achievement images become managed textures.
// The layer that owns textures installs a factory at start-up; without one
// every image is null (the answers still arrive, carrying no image). The
// callers run attached to scripting.
struct GameCenterTextureFactory
{
    // A new texture of that size, nothing drawn in it.
    ScriptingObjectPtr (*createBlank)(int32_t width, int32_t height);
    // A new texture of that size filled from PNG bytes; the texture is
    // answered even when the bytes could not be decoded.
    ScriptingObjectPtr (*fromPNG)(int32_t width, int32_t height, const uint8_t* png, size_t size);
};
// Installs the factory (null: none); it must outlive its use.
void SetGameCenterTextureFactory(const GameCenterTextureFactory* factory);

// A blank 76 x 76 image, the stand-in for a photo not loaded yet.
ScriptingObjectPtr CreateBlankUserImage();
// The image as a texture of its size.
ScriptingObjectPtr TextureFromImage(const appkit::GameKit::Photo& image);
// A loaded photo: its texture when the load brought one, else a blank image.
ScriptingObjectPtr TextureFromGameKitPhoto(const std::optional<appkit::GameKit::Photo>& photo);
// Whether a factory is installed (without one no image needs scripting).
bool HasGameCenterTextureFactory();
