#pragma once

#include <toml++/toml.h>

#include <cstdint>
#include <string>
#include <vector>

class Cubemap;
class Texture2D;
struct ImportedTexture;

// A `[[textures]]` entry: an image file imported as a Texture2D asset. The
// file is decoded by the engine's own loader (PNG or JPEG), converted into
// the entry's format and given its sampler settings; the texture's write
// pass then stores it like any other object, so equal inputs give equal
// bytes.
struct TextureImport
{
    std::string name;
    std::string source; // as the manifest names it
    std::string path;   // the file read, relative paths from the manifest's folder
    int32_t format = 0;
    bool mipMaps = true;
    bool readable = false;
    int32_t filter = 1; // point 0, bilinear 1, trilinear 2
    int32_t wrap = 0;   // repeat 0, clamp 1
    int32_t aniso = 1;
    bool filterSet = false, wrapSet = false; // the entry names its own filter, wrap
    bool sRGB = true;
    bool stream = false; // the pixels in the stream file beside the asset file, uploaded as read
    // A cube map: six face files (+X, -X, +Y, -Y, +Z, -Z), or the source as a cross.
    std::vector<std::string> facePaths;
    bool cross = false;
    bool IsCube() const { return cross || !facePaths.empty(); }
};

// The largest image file read, in bytes: bigger ones are refused unread.
constexpr uint64_t kMaxTextureSourceBytes = 256ull << 20;

// Reads the entry's settings (its keys checked by the caller); throws a
// ManifestError naming the value at fault.
// The names "format", "filter" and "wrap" take, as the reference lists them.
std::string TextureFormatNames();
std::string TextureFilterNames();
std::string TextureWrapNames();

TextureImport ReadTextureImport(const toml::table& entry, const std::string& key,
                                const std::string& manifestPath);
// Decodes the source into the texture, converts and applies the settings;
// throws a ManifestError at the entry's source value when the file cannot be
// read or holds no image the loader takes.
void ImportTexture(Texture2D& texture, const TextureImport& import, const toml::table& entry,
                   const std::string& key);
// Gives the texture a glTF sampler's filter and wrap (unless the entry names its own): nearest or
// linear filtering, with linear mip blending as trilinear; repeat or clamp to the edge. Returns what
// the sampler asks that a texture lacks, each with the mode used instead: mirrored repeat (repeat),
// a wrap per axis (the one across), filters that differ between magnifying and minifying (the
// minifying one) and nearest texels blended across mips (point).
std::vector<std::string> ApplyGltfSampler(Texture2D& texture, const TextureImport& import,
                                          const ImportedTexture& sampler);
// The cube map's six square power-of-two faces from six files or from a
// horizontal (4 x 3 faces) or vertical (3 x 4) cross, converted and given
// the settings; throws a ManifestError at the faces or source value at fault.
void ImportCubemap(Cubemap& cube, const TextureImport& import, const toml::table& entry,
                   const std::string& key);
