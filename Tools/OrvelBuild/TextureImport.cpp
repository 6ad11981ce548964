#include "Tools/OrvelBuild/TextureImport.h"

#include "Runtime/Graphics/Image/ImageFileLoading.h"
#include "Runtime/Graphics/Image/ImageRef.h"
#include "Runtime/Graphics/Textures/SharedTextureData.h"
#include "Runtime/Graphics/Textures/Texture2D.h"
#include "Runtime/Graphics/Textures/TextureFormat.h"
#include "Tools/OrvelBuild/Manifest.h"
#include "Tools/OrvelBuild/TextureCompression.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <span>
#include <string_view>
#include <vector>

namespace fs = std::filesystem;

namespace
{
struct Named
{
    std::string_view name;
    int32_t value;
};

constexpr Named kFormats[] = {
    {"RGBA32", kTexFormatRGBA32},
    {"RGB24", kTexFormatRGB24},
    {"ARGB4444", kTexFormatARGB4444},
    {"RGB565", kTexFormatRGB565},
    {"DXT5", kTexFormatDXT5},
    {"ASTC_4x4", kTexFormatASTC_RGBA_4x4},
    {"ASTC_6x6", kTexFormatASTC_RGBA_6x6},
    {"ASTC_8x8", kTexFormatASTC_RGBA_8x8},
    {"ETC2_RGBA8", kTexFormatETC2_RGBA8},
};
constexpr Named kFilters[] = {{"point", 0}, {"bilinear", 1}, {"trilinear", 2}};
constexpr Named kWraps[] = {{"repeat", 0}, {"clamp", 1}};

std::string NamesOf(std::span<const Named> names)
{
    std::string text;
    for (const Named& named : names)
        text += (text.empty() ? "\"" : ", \"") + std::string(named.name) + "\"";
    return text;
}

int32_t ChoiceOf(const toml::table& entry, const char* name, const std::string& key,
                 std::span<const Named> names, const char* fallback)
{
    const std::string text = TextOf(entry, name, key, fallback);
    for (const Named& named : names)
        if (text == named.name)
            return named.value;
    FailAt(*Find(entry, name), Joined(key, name), "expected one of " + NamesOf(names));
}

bool FlagOf(const toml::table& entry, const char* name, const std::string& key, bool fallback)
{
    const toml::node* value = Find(entry, name);
    return value != nullptr ? BooleanOf(*value, Joined(key, name)) : fallback;
}

std::vector<uint8_t> ReadSource(const TextureImport& import, const toml::node& at, const std::string& key)
{
    std::error_code error;
    const uint64_t size = fs::file_size(import.path, error);
    if (error || !fs::is_regular_file(import.path, error))
        FailAt(at, key, "cannot read " + import.path);
    if (size > kMaxTextureSourceBytes)
        FailAt(at, key, import.path + " is larger than " + std::to_string(kMaxTextureSourceBytes) + " bytes");
    std::vector<uint8_t> bytes(size);
    std::ifstream in(import.path, std::ios::binary);
    if (!in.read(reinterpret_cast<char*>(bytes.data()), std::streamsize(size)))
        FailAt(at, key, "cannot read " + import.path);
    return bytes;
}

bool IsPNG(const std::vector<uint8_t>& bytes)
{
    return bytes.size() >= 4 && bytes[0] == 0x89 && bytes[1] == 'P' && bytes[2] == 'N' && bytes[3] == 'G';
}

bool IsJPEG(const std::vector<uint8_t>& bytes)
{
    return bytes.size() >= 2 && bytes[0] == 0xFF && bytes[1] == 0xD8;
}

int32_t LevelSide(int32_t side, int32_t mip)
{
    return std::max(1, side >> mip);
}

// Compresses every level of the RGBA32 store into a new store of the import's format: the levels of
// the image's own sizes, down to 1x1.
bool CompressStore(Texture2D& texture, const TextureImport& import)
{
    SharedTextureData& rgba = *texture.GetTextureData();
    const int32_t width = rgba.GetWidth(), height = rgba.GetHeight();
    const int32_t count = import.mipMaps ? ComputeMipCount(width, height, 1) : 1;
    if (rgba.GetMipCount() < count)
        return false;
    std::vector<std::vector<uint8_t>> levels;
    for (int32_t mip = 0; mip < count; ++mip)
    {
        levels.push_back(CompressTextureImage(rgba.GetImageLevel(0, mip), LevelSide(width, mip),
                                              LevelSide(height, mip), import.format));
        if (levels.back().empty())
            return false;
    }
    const uint32_t flags = Texture2D::kDontFill | (import.mipMaps ? Texture2D::kMipMaps : 0u);
    if (!texture.InitTexture(width, height, import.format, flags, 1, count))
        return false;
    SharedTextureData& store = *texture.GetTextureData();
    if (store.GetMipCount() != count || store.GetData() == nullptr)
        return false;
    for (int32_t mip = 0; mip < count; ++mip)
    {
        const std::vector<uint8_t>& level = levels[size_t(mip)];
        if (ComputeTextureLevelSize(LevelSide(width, mip), LevelSide(height, mip), import.format) !=
            level.size())
            return false;
        std::copy(level.begin(), level.end(), store.GetImageLevel(0, mip));
    }
    return true;
}

// Converts level 0 of the decoded store into a new store of the import's format (by way of RGBA32
// for the compressed ones).
bool ConvertStore(Texture2D& texture, const TextureImport& import)
{
    if (CanCompressTextureFormat(import.format))
    {
        TextureImport rgba = import;
        rgba.format = kTexFormatRGBA32;
        return ConvertStore(texture, rgba) && CompressStore(texture, import);
    }
    ImageRef decoded;
    if (!texture.GetWritableImageRef(decoded, 0, 0))
        return false;
    std::vector<uint8_t> pixels(decoded.data,
                                decoded.data + size_t(decoded.rowBytes) * size_t(decoded.height));
    const ImageRef source(decoded.width, decoded.height, decoded.rowBytes, decoded.format, pixels.data());
    // The levels of the image's own sizes: a chain counted from a device's power-of-two size would
    // name levels the store does not hold, and the player refuses such a texture.
    const uint32_t flags = Texture2D::kDontFill | (import.mipMaps ? Texture2D::kMipMaps : 0u);
    const int32_t count = import.mipMaps ? ComputeMipCount(source.width, source.height, 1) : 1;
    ImageRef converted;
    if (!texture.InitTexture(source.width, source.height, import.format, flags, 1, count) ||
        !texture.GetWritableImageRef(converted, 0, 0) || !converted.Blit(source, ImageRef::kBlitCopy))
        return false;
    if (import.mipMaps)
        texture.RebuildMipMap();
    return true;
}
} // namespace

TextureImport ReadTextureImport(const toml::table& entry, const std::string& key,
                                const std::string& manifestPath)
{
    TextureImport import;
    import.name = TextOf(entry, "name", key, nullptr);
    CheckPlainText(*Find(entry, "name"), import.name, Joined(key, "name"));
    import.source = TextOf(entry, "source", key, nullptr);
    fs::path path = import.source;
    if (path.is_relative())
        path = fs::path(manifestPath).parent_path() / path;
    import.path = path.string();
    import.format = ChoiceOf(entry, "format", key, kFormats, "RGBA32");
    import.mipMaps = FlagOf(entry, "mipmaps", key, true);
    import.readable = FlagOf(entry, "readable", key, false);
    import.filter = ChoiceOf(entry, "filter", key, kFilters, "bilinear");
    import.wrap = ChoiceOf(entry, "wrap", key, kWraps, "repeat");
    import.sRGB = FlagOf(entry, "sRGB", key, true);
    if (const toml::node* aniso = Find(entry, "aniso"))
    {
        if (!aniso->is_integer() || aniso->as_integer()->get() < 0 || aniso->as_integer()->get() > 16)
            FailAt(*aniso, Joined(key, "aniso"), "expected an anisotropy level from 0 to 16");
        import.aniso = int32_t(aniso->as_integer()->get());
    }
    const std::string data = TextOf(entry, "data", key, "inline");
    if (data != "inline" && data != "stream")
        FailAt(*Find(entry, "data"), Joined(key, "data"), "expected \"inline\" or \"stream\"");
    import.stream = data == "stream";
    // A streamed texture gives up its pixels once uploaded: scripts could never read them.
    if (import.stream && import.readable)
        FailAt(*Find(entry, "data"), Joined(key, "data"), "a streamed texture cannot be readable");
    return import;
}

void ImportTexture(Texture2D& texture, const TextureImport& import, const toml::table& entry,
                   const std::string& key)
{
    const toml::node& at = *Find(entry, "source");
    const std::string sourceKey = Joined(key, "source");
    const std::vector<uint8_t> bytes = ReadSource(import, at, sourceKey);
    // The loader answers undecodable bytes with its missing-image picture; a build must not.
    if (!IsPNG(bytes) && !IsJPEG(bytes))
        FailAt(at, sourceKey, import.path + " is neither a PNG nor a JPEG file");
    if (!LoadImageIntoTexture(texture, bytes.data(), bytes.size(), false, false))
        FailAt(at, sourceKey, import.path + ": the image cannot be given a texture store");
    const int32_t decodedFormat = IsPNG(bytes) ? kTexFormatARGB32 : kTexFormatRGB24;
    if (texture.GetFormat() != decodedFormat)
        FailAt(at, sourceKey, import.path + " does not decode");
    if (!ConvertStore(texture, import))
        FailAt(at, sourceKey, import.path + ": the image cannot be converted into the texture's format");
    texture.SetName(import.name.c_str());
    texture.SetIsReadable(import.readable);
    texture.SetFilterMode(import.filter);
    texture.SetWrapMode(import.wrap);
    texture.SetAnisoLevel(import.aniso);
    texture.SetSRGBNoApply(import.sRGB ? 1 : 0);
}
