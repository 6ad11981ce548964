/*
 * Turns a manifest's atlas entry into one packed RGBA texture and a prefab table saying where each
 * sprite lies in it. ReadAtlasImport comes first and checks the settings; PackAtlas takes its
 * result, loads the images, finds the part of each to keep, places those parts and copies their
 * pixels; AtlasPrefab then turns the packed sprites into records. Inside PackAtlas the images,
 * kept rectangles, packer rectangles and sprites are matched by index alone, so their order must
 * not change between steps. Rectangles count y from the top, while the packed bytes start with the
 * bottom row.
 */
#include "Tools/OrvelBuild/AtlasImport.h"

#include "Scripts/WidgetKit/Core/KitTexts.h"

#include "Tools/OrvelBuild/Manifest.h"
#include "Tools/OrvelBuild/ManifestKeys.h"
#include "Tools/OrvelBuild/TextureImport.h"

#include <stb/stb_image.h>
#include <stb/stb_rect_pack.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <memory>
#include <optional>
#include <set>

namespace fs = std::filesystem;

namespace
{
// The largest texture side an atlas may ask for.
constexpr int32_t kMaxAtlasSize = 8192;

// Gives four zeros when the sprite has no border. The order left, bottom, right, top matters:
// PackAtlas and AtlasPrefab unpack the array by position.
std::array<int32_t, 4> BorderOf(const toml::table& sprite, const std::string& key)
{
    std::array<int32_t, 4> border{};
    const toml::node* value = Find(sprite, "border");
    if (value == nullptr)
        return border;
    const toml::array* list = value->as_array();
    if (list == nullptr || list->size() != 4)
        FailAt(*value, Joined(key, "border"), "a border is [left, bottom, right, top] in pixels");
    for (size_t i = 0; i < 4; ++i)
    {
        const toml::node& side = *list->get(i);
        // The type test must come first, as as_integer() is null for any other type. The range is
        // checked on the 64-bit value, before it is narrowed below. With each side at most 8192,
        // the sum of two sides cannot overflow.
        if (!side.is_integer() || side.as_integer()->get() < 0 || side.as_integer()->get() > kMaxAtlasSize)
            FailAt(side, Joined(key, "border") + "[" + std::to_string(i) + "]",
                   "expected a whole number of pixels from 0 to " + std::to_string(kMaxAtlasSize));
        border[i] = int32_t(side.as_integer()->get());
    }
    return border;
}

// An RGBA image, top row first, as the PNG holds it.
struct Image
{
    int32_t width = 0, height = 0;
    std::vector<uint8_t> rgba;
    const uint8_t* At(int32_t x, int32_t y) const
    {
        // Does no bounds check: x and y must lie inside the image. In an image 10 wide, x 3 and y
        // 2 give byte (2 * 10 + 3) * 4 = 92.
        return &rgba[(size_t(y) * size_t(width) + size_t(x)) * 4];
    }
};

Image ReadPng(const AtlasSpriteImport& sprite)
{
    if (!sprite.rgba.empty())
        return Image{sprite.width, sprite.height, sprite.rgba};
    const toml::node& source = *Find(*sprite.at->as_table(), "source");
    const std::string key = Joined(sprite.key, "source");
    const std::vector<uint8_t> bytes = ReadSourceFile(sprite.path, source, key, kMaxTextureSourceBytes);
    // stb_image reads other formats too, so the signature's first bytes are compared here to
    // accept PNG only. The length test keeps those reads inside the buffer.
    const bool png =
        bytes.size() >= 8 && bytes[0] == 0x89 && bytes[1] == 'P' && bytes[2] == 'N' && bytes[3] == 'G';
    if (!png)
        FailAt(source, key, sprite.path + " is not a PNG file");
    int width = 0, height = 0, channels = 0;
    // The header's size first: a huge one is refused before any pixel is allocated.
    if (stbi_info_from_memory(bytes.data(), int(bytes.size()), &width, &height, &channels) == 0)
        FailAt(source, key, sprite.path + " does not decode: " + stbi_failure_reason());
    // This caps the decoded pixels at 8192 * 8192 * 4 bytes, which is 256 MiB.
    if (width > kMaxAtlasSize || height > kMaxAtlasSize)
        FailAt(source, key,
               sprite.path + " is " + std::to_string(width) + " x " + std::to_string(height) +
                   ", over the largest atlas of " + std::to_string(kMaxAtlasSize));
    // The smart pointer frees stb's buffer even when FailAt or the copy below throws. The last
    // argument asks for four channels, so there are four bytes a pixel whatever the file's own
    // count in channels.
    const std::unique_ptr<stbi_uc, void (*)(void*)> pixels(
        stbi_load_from_memory(bytes.data(), int(bytes.size()), &width, &height, &channels, 4),
        stbi_image_free);
    if (pixels == nullptr)
        FailAt(source, key, sprite.path + " does not decode: " + stbi_failure_reason());
    Image image{width, height, {}};
    image.rgba.assign(pixels.get(), pixels.get() + size_t(width) * size_t(height) * 4);
    return image;
}

// The kept rectangle of an image: trimmed to its pixels of some alpha (none left: empty), else whole.
struct Kept
{
    int32_t x = 0, y = 0, width = 0, height = 0; // y from the top
};

// Grows a box around every pixel whose alpha is not 0, so even an alpha of 1 is kept. A 10 x 8
// image with such pixels in columns 2 to 6 and rows 1 to 3 gives x 2, y 1, width 5, height 3.
Kept KeptRect(const Image& image, bool trim)
{
    if (!trim)
        return {0, 0, image.width, image.height};
    int32_t left = image.width, top = image.height, right = -1, bottom = -1;
    for (int32_t y = 0; y < image.height; ++y)
        for (int32_t x = 0; x < image.width; ++x)
            if (image.At(x, y)[3] != 0)
            {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
    // The box starts inside out, and only a visible pixel moves right from -1, so this one test
    // finds a fully transparent image.
    if (right < 0)
        return {};
    return {left, top, right - left + 1, bottom - top + 1};
}

// Packs the rectangles (each padded on its right and bottom, which may pass the texture's side) into
// the smallest square power of two up to maxSize; 0 when they do not fit.
int32_t PackRects(std::vector<stbrp_rect>& rects, int32_t maxSize, int32_t padding)
{
    // Summed in 64 bits, as many large sprites together can pass the 32-bit range.
    int64_t area = 0;
    for (const stbrp_rect& rect : rects)
        area += int64_t(rect.w) * rect.h;
    // Skips the squares whose area is too small to hold the sum. With an area of 300 and padding
    // 1, 17 * 17 = 289 is too little for size 16, so the search starts at 32. With no area at all
    // the size stays 1.
    int32_t size = 1;
    while (int64_t(size + padding) * (size + padding) < area && size * 2 <= maxSize)
        size *= 2;
    for (; size <= maxSize; size *= 2)
    {
        // The packer gets a square larger by the padding, so a sprite's padding may hang over the
        // right or bottom side. A sprite 64 wide with padding 1 takes 65 and still fits a texture
        // of 64.
        const int32_t side = size + padding;
        // One node for each column lets stb_rect_pack place at exact widths; with fewer it would
        // round them up.
        std::vector<stbrp_node> nodes(static_cast<size_t>(side));
        stbrp_context context;
        stbrp_init_target(&context, side, side, nodes.data(), side);
        // The result is 1 only when all rectangles were placed. The packer puts the array back in
        // its input order, which PackAtlas needs to match rectangles to sprites.
        if (stbrp_pack_rects(&context, rects.data(), int(rects.size())) == 1)
            return size;
    }
    return 0;
}
} // namespace

AtlasImport ReadAtlasImport(const toml::table& entry, const std::string& key, const std::string& manifestPath)
{
    AtlasImport atlas;
    atlas.name = TextOf(entry, "name", key, nullptr);
    CheckPlainText(*Find(entry, "name"), atlas.name, Joined(key, "name"));
    atlas.padding = int32_t(IntegerIn(entry, "padding", key, 1, 0, 64));
    atlas.maxSize = int32_t(IntegerIn(entry, "maxSize", key, 2048, 1, kMaxAtlasSize));
    // A power of two shares no bit with the number below it: 2048 & 2047 is 0, while 3000 & 2999
    // is 2992. The default passes, so a failure means the key is present and Find has a node to
    // give.
    if ((atlas.maxSize & (atlas.maxSize - 1)) != 0)
        FailAt(*Find(entry, "maxSize"), Joined(key, "maxSize"), "the atlas's side is a power of two");
    if (const toml::node* scale = Find(entry, "pixelScale"))
    {
        const std::optional<double> value = scale->value<double>();
        // NaN would pass both comparisons, so the finite test is needed as well.
        if (!value || !std::isfinite(*value) || *value <= 0.0 || *value > 1000.0)
            FailAt(*scale, Joined(key, "pixelScale"), "expected a positive number up to 1000");
        atlas.pixelScale = float(*value);
    }
    atlas.premultiplied = FlagOf(entry, "premultiplied", key, false);
    const toml::array& sprites = ArrayOf(entry, "sprites", key);
    std::set<std::string> names;
    for (size_t i = 0; i < sprites.size(); ++i)
    {
        AtlasSpriteImport sprite;
        sprite.key = Joined(key, "sprites") + "[" + std::to_string(i) + "]";
        const toml::table& table = TableOf(*sprites.get(i), sprite.key);
        CheckKeys(table, ManifestTable::kAtlasSprite, sprite.key);
        // Points into the parsed manifest, which must therefore outlive the AtlasImport: PackAtlas
        // reads the table again to place its errors.
        sprite.at = &table;
        sprite.name = TextOf(table, "name", sprite.key, nullptr);
        CheckPlainText(*Find(table, "name"), sprite.name, Joined(sprite.key, "name"));
        if (!names.insert(sprite.name).second)
            FailAt(*Find(table, "name"), Joined(sprite.key, "name"),
                   "the atlas has a sprite \"" + sprite.name + "\" already");
        fs::path path = TextOf(table, "source", sprite.key, nullptr);
        if (path.is_relative())
            path = fs::path(manifestPath).parent_path() / path;
        sprite.path = path.string();
        sprite.border = BorderOf(table, sprite.key);
        sprite.trim = FlagOf(table, "trim", sprite.key, false);
        atlas.sprites.push_back(std::move(sprite));
    }
    return atlas;
}

// Works in two passes: the first loads and measures every sprite, the second copies pixels once
// all positions are known. The entry and key serve only to place errors.
PackedAtlas PackAtlas(const AtlasImport& atlas, const toml::table& entry, const std::string& key)
{
    std::vector<Image> images;
    std::vector<Kept> kept;
    std::vector<stbrp_rect> rects;
    for (const AtlasSpriteImport& sprite : atlas.sprites)
    {
        images.push_back(ReadPng(sprite));
        const Image& image = images.back();
        const auto& [left, bottom, right, top] = sprite.border;
        // Compared with the whole image, before trimming, since borders are given in source
        // pixels. A missing border is all zeros and cannot fail here, so Find has a node to give.
        if (left + right > image.width || bottom + top > image.height)
            FailAt(*Find(*sprite.at->as_table(), "border"), Joined(sprite.key, "border"),
                   "the border is wider or taller than the sprite's " + std::to_string(image.width) + " x " +
                       std::to_string(image.height) + " pixels");
        kept.push_back(KeptRect(image, sprite.trim));
        const Kept& rect = kept.back();
        // Checked for each sprite so that the error can name it; the packer could only report that
        // the whole set does not fit. Padding is left out, as it may pass the texture's side.
        if (rect.width > atlas.maxSize || rect.height > atlas.maxSize)
            FailAt(*sprite.at, sprite.key,
                   "sprite \"" + sprite.name + "\" is " + std::to_string(rect.width) + " x " +
                       std::to_string(rect.height) + ", over the atlas's maxSize of " +
                       std::to_string(atlas.maxSize));
        // An empty sprite takes no room, not even its padding.
        const int32_t pad = rect.width > 0 && rect.height > 0 ? atlas.padding : 0;
        // The padding is added once per axis, on the right and bottom: a 10 x 6 sprite with
        // padding 2 reserves 12 x 8.
        rects.push_back(stbrp_rect{int(rects.size()), rect.width + pad, rect.height + pad, 0, 0, 0});
    }
    PackedAtlas packed;
    packed.size = PackRects(rects, atlas.maxSize, atlas.padding);
    if (packed.size == 0)
        FailAt(Find(entry, "sprites") != nullptr ? *Find(entry, "sprites") : entry, Joined(key, "sprites"),
               "the sprites do not fit together in " + std::to_string(atlas.maxSize) + " x " +
                   std::to_string(atlas.maxSize) + " pixels: raise maxSize or split the atlas");
    // Starts as transparent black, which is what the gaps between sprites keep.
    packed.rgba.assign(size_t(packed.size) * size_t(packed.size) * 4, 0);
    for (size_t i = 0; i < atlas.sprites.size(); ++i)
    {
        const Image& image = images[i];
        const Kept& rect = kept[i];
        // The last four values are the cut margins as left, bottom, right, top. For the part at x
        // 2, y 1 of size 5 x 3 in a 10 x 8 image they are 2, 8 - 1 - 3 = 4, 10 - 2 - 5 = 3 and 1.
        PackedSprite sprite{
            atlas.sprites[i].name,
            rects[i].x,
            rects[i].y,
            rect.width,
            rect.height,
            atlas.sprites[i].border,
            {rect.x, image.height - rect.y - rect.height, image.width - rect.x - rect.width, rect.y}};
        // With nothing kept, the whole image becomes margin, so kept size plus margins still adds
        // up to the source size. A 10 x 8 image gives 0, 0, 10, 8.
        if (rect.width == 0 || rect.height == 0)
            sprite.padding = {0, 0, image.width, image.height};
        for (int32_t y = 0; y < rect.height; ++y)
            for (int32_t x = 0; x < rect.width; ++x)
            {
                // Source rows run downwards and stored rows upwards: in a texture of 16, a sprite
                // at y 2 has its top row in stored row 16 - 1 - 2 = 13.
                const uint8_t* from = image.At(rect.x + x, rect.y + y);
                // Stored bottom row first.
                uint8_t* to = &packed.rgba[(size_t(packed.size - 1 - (sprite.y + y)) * size_t(packed.size) +
                                            size_t(sprite.x + x)) *
                                           4];
                // Adding 127 before dividing rounds to the nearest value: 200 at alpha 128 gives
                // (25600 + 127) / 255 = 100. Alpha itself is copied as it is, and at alpha 255
                // colours do not change.
                for (int c = 0; c < 4; ++c)
                    to[c] = atlas.premultiplied && c < 3 ? uint8_t((from[c] * from[3] + 127) / 255) : from[c];
            }
        packed.sprites.push_back(std::move(sprite));
    }
    return packed;
}

toml::table AtlasPrefab(const AtlasImport& atlas, const PackedAtlas& packed, const std::string& materialName)
{
    using namespace WidgetKit;
    toml::array records;
    for (const PackedSprite& sprite : packed.sprites)
    {
        // With a left margin of 2 and 5 pixels kept, a left border of 3 becomes 1, a border of 1
        // becomes 0, and a border of 8 is held to 5. An empty sprite gets 0 on every side.
        const auto& [padLeft, padBottom, padRight, padTop] = sprite.padding;
        const auto& [left, bottom, right, top] = sprite.border;
        // The border counts from the source image's edge; trimming moved that edge inwards.
        const auto kept = [](int32_t border, int32_t margin, int32_t size)
        { return int64_t(std::clamp(border - margin, 0, size)); };
        records.push_back(toml::table{
            {kSpriteFieldName, sprite.name},
            {kSpriteFieldX, int64_t(sprite.x)},
            {kSpriteFieldY, int64_t(sprite.y)},
            {kSpriteFieldWidth, int64_t(sprite.width)},
            {kSpriteFieldHeight, int64_t(sprite.height)},
            {kSpriteFieldBorderLeft, kept(left, padLeft, sprite.width)},
            {kSpriteFieldBorderRight, kept(right, padRight, sprite.width)},
            {kSpriteFieldBorderTop, kept(top, padTop, sprite.height)},
            {kSpriteFieldBorderBottom, kept(bottom, padBottom, sprite.height)},
            {kSpriteFieldPaddingLeft, int64_t(padLeft)},
            {kSpriteFieldPaddingRight, int64_t(padRight)},
            {kSpriteFieldPaddingTop, int64_t(padTop)},
            {kSpriteFieldPaddingBottom, int64_t(padBottom)},
        });
    }
    toml::table fields{{kAtlasFieldMaterial, materialName},
                       {kAtlasFieldPixelScale, double(atlas.pixelScale)},
                       {kAtlasFieldSprites, std::move(records)}};
    toml::table component{
        {"type", "MonoBehaviour"}, {"script", kAtlasClassName}, {"fields", std::move(fields)}};
    return toml::table{{"name", atlas.name}, {"components", toml::array{std::move(component)}}};
}
