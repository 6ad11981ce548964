#pragma once

#include <atomic>
#include <cstdint>

// The output textures every system of one atlas writes into: slot 0 holds
// the RGBM irradiance of every output index except 1, slot 1 the RGBM of
// output index 1, slot 2 its directionality. Textures are Texture2D
// instance IDs (0 once destroyed or never made). One reference is held per
// (system, output) texture the kit created; a system drops its reference
// when the kit destroys it, possibly on a worker thread, hence the atomic.
// The runtime manager frees a record at the first frame that finds it
// unreferenced.
struct AtlasTextureRecord
{
    static constexpr int32_t kTextureCount = 3;

    int32_t textures[kTextureCount] = {};
    uint8_t dirty[kTextureCount] = {};
    std::atomic<int32_t> referenceCount{1};
};

// Destroys the record's textures when nothing references it; a record still
// in use is reported and kept whole (false). The caller frees the record.
bool ReleaseAtlasTextures(AtlasTextureRecord& record);
