#pragma once

#include "Runtime/Graphics/Device/TextureID.h"

class Texture;

// Which texture object stands for a device texture ID. Textures add their
// IDs when they upload and remove them when destroyed. The main thread
// changes the map; a threaded device's render thread looks IDs up while it
// does (a render texture's colour format for random writes), so the map is
// guarded by a reader-writer lock.
namespace TextureRegistry
{
// Inserts only when the ID is absent: an existing entry is kept.
void Add(TextureID id, Texture* texture);
// True when there was an entry.
bool Remove(TextureID id);
// Removes the entry only while it names that texture (an ID handed out
// again belongs to its new owner).
void RemoveIfOwned(TextureID id, const Texture* texture);
// Null when nothing is registered under the ID.
Texture* Find(TextureID id);
// Empties the map (the texture class's start-up and clean-up).
void Clear();
} // namespace TextureRegistry
