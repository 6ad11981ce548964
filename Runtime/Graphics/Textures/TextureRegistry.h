#pragma once

#include "Runtime/Graphics/Device/TextureID.h"

class Texture;

// Which texture object stands for a device texture ID: textures register
// themselves when made and leave when destroyed. The device reads it on its
// own thread (a render texture's colour format for random writes), so calls
// may come from any thread.
void RegisterTexture(TextureID id, Texture* texture);
void UnregisterTexture(TextureID id, const Texture* texture);
// Null when nothing is registered under the ID.
Texture* FindRegisteredTexture(TextureID id);
