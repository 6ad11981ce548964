#pragma once

#include "Tools/OrvelBuild/Manifest.h"

#include <cstdint>
#include <string>
#include <vector>

// One [[audioClips]] entry: a WAV source encoded into a sound bank of one
// sub-sound, for the clip's resource in the stream file beside the assets.
struct AudioClipImport
{
    std::string name;
    std::string path;        // the source, resolved against the manifest's folder
    int32_t compression = 0; // the clip's compression format: 0 PCM, 1 Vorbis, 2 IMA ADPCM, 3 MP3, 7 AAC
    int32_t loadType = 0;    // 0 decompress, 1 compressed, 2 stream
    bool preload = true;
    bool background = false;
    bool legacy3D = false;
};

struct EncodedAudioClip
{
    std::vector<uint8_t> bank;
    int32_t channels = 0;
    int32_t rate = 0;
    uint32_t frames = 0; // of the source; AAC data holds 2112 more before them
};

// Throws "file:line: key: message" for a bad entry.
AudioClipImport ReadAudioClipImport(const toml::table& entry, const std::string& key,
                                    const std::string& manifestPath);
// Decodes the source and encodes it; throws at `at` when the source is no readable WAV or an encoder fails.
EncodedAudioClip EncodeAudioClip(const AudioClipImport& import, const toml::node& at, const std::string& key);
