#pragma once

#include <toml++/toml.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

// An `[[atlases]]` entry: PNG sprites packed into one RGBA32 texture for the
// widget kit's atlas. Each sprite may be trimmed of its fully transparent
// margins, which it keeps as padding so it lays out as its whole image; the
// packed sprites lie `padding` pixels apart in a square power-of-two texture
// of at most `maxSize`. Equal inputs pack to equal bytes.
struct AtlasSpriteImport
{
    std::string name;
    std::string path;                // the PNG read, relative paths from the manifest's folder
    std::array<int32_t, 4> border{}; // left, bottom, right, top, in source pixels
    bool trim = false;
    const toml::node* at = nullptr; // the sprite's table, where its errors point
    std::string key;                // "atlases[0].sprites[2]"
};

struct AtlasImport
{
    std::string name;
    std::vector<AtlasSpriteImport> sprites;
    int32_t padding = 1;
    int32_t maxSize = 2048;
    float pixelScale = 1.0f;
    bool premultiplied = false;
};

// Where a sprite lies in the packed texture, in pixels with y from the top,
// its border, and the transparent margins trimming cut off (left, bottom,
// right, top), each in source pixels.
struct PackedSprite
{
    std::string name;
    int32_t x = 0, y = 0, width = 0, height = 0;
    std::array<int32_t, 4> border{};
    std::array<int32_t, 4> padding{};
};

struct PackedAtlas
{
    int32_t size = 0;                  // the texture's width and height
    std::vector<uint8_t> rgba;         // RGBA32 rows, bottom row first as a texture stores them
    std::vector<PackedSprite> sprites; // in the entry's order
};

// Reads the entry's settings (its keys, and its sprites', checked here);
// throws a ManifestError naming the value at fault, a repeated sprite name
// at the later one.
AtlasImport ReadAtlasImport(const toml::table& entry, const std::string& key,
                            const std::string& manifestPath);
// The atlas's prefab as a manifest game object: its root holds the kit's
// atlas script over the material, the pixel scale and one sprite record per
// sprite (pixels, y from the top; a border reaching into a trimmed margin is
// cut to the kept pixels), under the field names the kit registers.
toml::table AtlasPrefab(const AtlasImport& atlas, const PackedAtlas& packed, const std::string& materialName);

// Reads every sprite's PNG, trims and packs them, premultiplying the pixels
// for a premultiplied atlas; throws a ManifestError at the sprite at fault
// (an unreadable PNG, a border wider than the sprite, a sprite over maxSize)
// or at the entry when the sprites do not fit together.
PackedAtlas PackAtlas(const AtlasImport& atlas, const toml::table& entry, const std::string& key);
