/*
 * Turns a `[[textures]]` entry into the pixels and settings of a Texture2D or a Cubemap.
 * ReadTextureImport checks the entry and fills a TextureImport, which ImportTexture or
 * ImportCubemap then takes together with the same entry and key, since they look values up again
 * to place their errors. The texture being built is also the workspace for decoding: a file is
 * decoded into its store, and the pixels are copied out before InitTexture lays out the final one.
 * ApplyGltfSampler has to come after ImportTexture, because the import sets filter and wrap
 * itself. Helpers answer false on failure and their callers turn that into a FailAt on a manifest
 * value.
 */
#include "Tools/OrvelBuild/TextureImport.h"

#include "Platform/ResolvedPath.h"
#include "Runtime/Graphics/DeviceSupport/SharedTextureData.h"
#include "Runtime/Graphics/DeviceSupport/TextureFormat.h"
#include "Runtime/Graphics/Image/ImageRef.h"
#include "Runtime/Graphics/Textures/Cubemap.h"
#include "Runtime/Graphics/Textures/ImageFileLoading.h"
#include "Runtime/Graphics/Textures/Texture2D.h"
#include "Tools/OrvelBuild/GltfImport.h"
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
// One row of the tables below: the word a manifest may use and the number it stands for. The same
// tables feed the parsing and the lists of names in messages, so the two cannot drift apart.
struct Named
{
    std::string_view name;
    int32_t value;
};

// Matching is exact, case included. A name added here is accepted by ReadTextureImport and listed
// by TextureFormatNames at once, so ConvertStore has to be able to produce the format.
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
// These numbers go to SetFilterMode unchanged and are also what FilterFor returns; the wraps below
// match WrapFor in the same way.
constexpr Named kFilters[] = {{"point", 0}, {"bilinear", 1}, {"trilinear", 2}};
constexpr Named kWraps[] = {{"repeat", 0}, {"clamp", 1}};

// Quotes the names and puts a comma before each one but the first, in table order: kWraps gives
// "repeat", "clamp".
std::string NamesOf(std::span<const Named> names)
{
    std::string text;
    for (const Named& named : names)
        text += (text.empty() ? "\"" : ", \"") + std::string(named.name) + "\"";
    return text;
}

// The fallback must itself be one of the names. An entry without the key then matches in the loop,
// so FailAt is reached only when the key is present and Find has a node to dereference.
int32_t ChoiceOf(const toml::table& entry, const char* name, const std::string& key,
                 std::span<const Named> names, const char* fallback)
{
    const std::string text = TextOf(entry, name, key, fallback);
    for (const Named& named : names)
        if (text == named.name)
            return named.value;
    FailAt(*Find(entry, name), Joined(key, name), "expected one of " + NamesOf(names));
}

// Looks at the first four bytes of the signature only; damage further in shows up when the loader
// decodes. The size test comes first so that a short or empty file is not indexed past its end.
bool IsPNG(const std::vector<uint8_t>& bytes)
{
    return bytes.size() >= 4 && bytes[0] == 0x89 && bytes[1] == 'P' && bytes[2] == 'N' && bytes[3] == 'G';
}

// FF D8 is the start-of-image marker that opens a JPEG stream.
bool IsJPEG(const std::vector<uint8_t>& bytes)
{
    return bytes.size() >= 2 && bytes[0] == 0xFF && bytes[1] == 0xD8;
}

// Decodes the file into the texture's store (ARGB32 for a PNG, RGB24 for a JPEG); at and key name
// the manifest value that named the file.
void DecodeInto(Texture2D& texture, const std::string& path, const toml::node& at, const std::string& key)
{
    const std::vector<uint8_t> bytes = ReadSourceFile(path, at, key, kMaxTextureSourceBytes);
    // The loader answers undecodable bytes with its missing-image picture; a build must not.
    if (!IsPNG(bytes) && !IsJPEG(bytes))
        FailAt(at, key, path + " is neither a PNG nor a JPEG file");
    // Two results are needed: the return value tells whether the texture got a store, and this
    // flag whether the picture in it came from the file. A true return alone could mean the
    // missing-image picture.
    bool decoded = false;
    if (!LoadImageIntoTexture(texture, bytes.data(), bytes.size(), false, false, &decoded))
        FailAt(at, key, path + ": the image cannot be given a texture store");
    if (!decoded)
        FailAt(at, key, path + " does not decode");
}

// An RGBA32 image, bottom row first.
struct Pixels
{
    int32_t width = 0, height = 0;
    std::vector<uint8_t> rgba;
    // The view points into rgba, so it is good only while this object lives and the vector is not
    // resized. Rows are packed without padding.
    ImageRef View() { return ImageRef(width, height, width * 4, kTexFormatRGBA32, rgba.data()); }
};

// Decodes one file and returns a copy that no longer depends on scratch. ImportCubemap can
// therefore pass the same texture for face after face, each decode replacing the one before.
Pixels DecodePixels(Texture2D& scratch, const std::string& path, const toml::node& at, const std::string& key)
{
    DecodeInto(scratch, path, at, key);
    ImageRef decoded;
    if (!scratch.GetWritableImageRef(decoded, 0, 0))
        FailAt(at, key, path + " does not decode");
    // Widening the width to size_t first keeps the product out of 32-bit arithmetic: 32768 x 32768
    // x 4 is 4 GiB, more than an int32_t holds.
    Pixels pixels{decoded.width, decoded.height,
                  std::vector<uint8_t>(size_t(decoded.width) * decoded.height * 4)};
    // Both images have the same size, so the blit only changes the format (from ARGB32 or RGB24)
    // and the row length.
    pixels.View().Blit(decoded, ImageRef::kBlitCopy);
    return pixels;
}

// A side x side cell of a cross, its column and row counted from the top left; turned a half turn
// for the last face of a vertical cross, which lies upside down there.
Pixels CrossFace(const Pixels& cross, int32_t side, int32_t column, int32_t row, bool halfTurn)
{
    Pixels face{side, side, std::vector<uint8_t>(size_t(side) * side * 4)};
    // Rows are counted from the top, so the top row has the highest offset: in a cross 300 high
    // with sides of 100, row 0 starts at 200 and row 2 at 0.
    const int32_t bottom = cross.height - (row + 1) * side; // the store's rows run bottom first
    for (int32_t y = 0; y < side; ++y)
        for (int32_t x = 0; x < side; ++x)
        {
            // Reversing both axes is a rotation and not a mirror image: with a side of 4, texel
            // (0, 0) lands at (3, 3) and (1, 0) at (2, 3).
            const int32_t fx = halfTurn ? side - 1 - x : x;
            const int32_t fy = halfTurn ? side - 1 - y : y;
            // For a cross 400 wide, side 100, column 2 and bottom 100, the cell's first texel is
            // at (100 * 400 + 200) * 4 = byte 160800.
            const size_t from = (size_t(bottom + y) * cross.width + size_t(column * side + x)) * 4;
            std::copy_n(cross.rgba.begin() + std::ptrdiff_t(from), 4,
                        face.rgba.begin() + std::ptrdiff_t((size_t(fy) * side + fx) * 4));
        }
    return face;
}

// The six faces of a horizontal (4 x 3 cells) or vertical (3 x 4) cross, in the order +X, -X, +Y,
// -Y, +Z, -Z.
std::vector<Pixels> SplitCross(const Pixels& cross, const std::string& path, const toml::node& at,
                               const std::string& key)
{
    struct Cell
    {
        int32_t column, row;
    };
    // Cross-multiplying compares the proportions without rounding: 400 x 300 gives 1200 on both
    // sides and a face side of 100, while 400 x 301 is refused.
    const bool horizontal = cross.width * 3 == cross.height * 4 && cross.width % 4 == 0;
    const bool vertical = cross.width * 4 == cross.height * 3 && cross.width % 3 == 0;
    if (!horizontal && !vertical)
        FailAt(at, key,
               path + " is " + std::to_string(cross.width) + " x " + std::to_string(cross.height) +
                   ": a cross is 4 x 3 or 3 x 4 square faces");
    // Cells are column and row from the top left. The two layouts share their first five cells and
    // differ in -Z, which ends the middle row of the horizontal cross and sits at the foot of the
    // vertical one.
    static constexpr Cell kHorizontal[6] = {{2, 1}, {0, 1}, {1, 0}, {1, 2}, {1, 1}, {3, 1}};
    static constexpr Cell kVertical[6] = {{2, 1}, {0, 1}, {1, 0}, {1, 2}, {1, 1}, {1, 3}};
    const int32_t side = horizontal ? cross.width / 4 : cross.width / 3;
    std::vector<Pixels> faces;
    for (int32_t face = 0; face < 6; ++face)
    {
        const Cell cell = horizontal ? kHorizontal[face] : kVertical[face];
        faces.push_back(CrossFace(cross, side, cell.column, cell.row, vertical && face == 5));
    }
    return faces;
}

// The shorter side of an oblong image reaches 1 first and has to stay there: an 8 x 2 image has
// levels 8 x 2, 4 x 1, 2 x 1 and 1 x 1, where a bare shift would give 0.
int32_t LevelSide(int32_t side, int32_t mip)
{
    return std::max(1, side >> mip);
}

// Compresses every level of the RGBA32 store into a new store of the import's format: the levels of
// the image's own sizes, down to 1x1.
bool CompressStore(Texture2D& texture, const TextureImport& import)
{
    // This reference is to the RGBA32 store and is of use only until InitTexture below replaces
    // that store.
    SharedTextureData& rgba = *texture.GetTextureData();
    const int32_t width = rgba.GetWidth(), height = rgba.GetHeight();
    const int32_t count = import.mipMaps ? ComputeMipCount(width, height, 1) : 1;
    if (rgba.GetMipCount() < count)
        return false;
    // Every level is compressed into memory of its own first, because source and result belong to
    // the same texture and the source must outlast the last level.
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
    // Fetched again, as the store is now the one InitTexture made.
    SharedTextureData& store = *texture.GetTextureData();
    if (store.GetMipCount() != count || store.GetData() == nullptr)
        return false;
    for (int32_t mip = 0; mip < count; ++mip)
    {
        const std::vector<uint8_t>& level = levels[size_t(mip)];
        // Checked before the copy, which would otherwise run past the level or leave part of it
        // unwritten. In DXT5, for example, a 6 x 6 level is 2 x 2 blocks of 16 bytes, 64 in all.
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
    // Recurses once: the inner call asks for RGBA32, takes the path below and builds the mips from
    // plain pixels, and CompressStore then codes each finished level.
    if (CanCompressTextureFormat(import.format))
    {
        TextureImport rgba = import;
        rgba.format = kTexFormatRGBA32;
        return ConvertStore(texture, rgba) && CompressStore(texture, import);
    }
    ImageRef decoded;
    if (!texture.GetWritableImageRef(decoded, 0, 0))
        return false;
    // The pixels are copied out because InitTexture, called on this same texture, replaces the
    // store that decoded points into.
    std::vector<uint8_t> pixels(decoded.data,
                                decoded.data + size_t(decoded.rowBytes) * size_t(decoded.height));
    const ImageRef source(decoded.width, decoded.height, decoded.rowBytes, decoded.format, pixels.data());
    // The levels of the image's own sizes: a chain counted from a device's power-of-two size would
    // name levels the store does not hold, and the player refuses such a texture.
    const uint32_t flags = Texture2D::kDontFill | (import.mipMaps ? Texture2D::kMipMaps : 0u);
    // The count goes by the longer side down to 1 x 1: a 256 x 64 image has 9 levels. Without
    // mipmaps there is level 0 alone.
    const int32_t count = import.mipMaps ? ComputeMipCount(source.width, source.height, 1) : 1;
    ImageRef converted;
    // The order matters: converted can only be taken from the new store, and the blit into it does
    // the change of format.
    if (!texture.InitTexture(source.width, source.height, import.format, flags, 1, count) ||
        !texture.GetWritableImageRef(converted, 0, 0) || !converted.Blit(source, ImageRef::kBlitCopy))
        return false;
    // The smaller levels are derived from level 0, so this has to follow the blit.
    if (import.mipMaps)
        texture.RebuildMipMap();
    return true;
}
} // namespace

std::string TextureFormatNames()
{
    return NamesOf(kFormats);
}

std::string TextureFilterNames()
{
    return NamesOf(kFilters);
}

std::string TextureWrapNames()
{
    return NamesOf(kWraps);
}

// Reads and checks one entry without opening an image file. The key is the prefix for the names in
// error messages, and manifestPath serves only to resolve relative file names. Checks that combine
// several settings come after all of those have been read.
TextureImport ReadTextureImport(const toml::table& entry, const std::string& key,
                                const std::string& manifestPath)
{
    TextureImport import;
    import.name = TextOf(entry, "name", key, nullptr);
    CheckPlainText(*Find(entry, "name"), import.name, Joined(key, "name"));
    if (Find(entry, "faces") != nullptr && Find(entry, "source") != nullptr)
        FailAt(*Find(entry, "faces"), Joined(key, "faces"), "a texture has a source or six faces, not both");
    import.source = TextOf(entry, "source", key, Find(entry, "faces") != nullptr ? "" : nullptr);
    // With faces given, source is empty and this path comes to nothing more than the manifest's
    // folder; ImportCubemap then reads facePaths instead.
    fs::path path = import.source;
    if (path.is_relative())
        path = fs::path(manifestPath).parent_path() / path;
    import.path = path.string();
    import.format = ChoiceOf(entry, "format", key, kFormats, "RGBA32");
    import.mipMaps = FlagOf(entry, "mipmaps", key, true);
    import.readable = FlagOf(entry, "readable", key, false);
    import.filter = ChoiceOf(entry, "filter", key, kFilters, "bilinear");
    import.wrap = ChoiceOf(entry, "wrap", key, kWraps, "repeat");
    import.filterSet = Find(entry, "filter") != nullptr;
    import.wrapSet = Find(entry, "wrap") != nullptr;
    import.sRGB = FlagOf(entry, "sRGB", key, true);
    if (const toml::node* aniso = Find(entry, "aniso"))
    {
        // The range is tested on the 64-bit TOML integer, before the cast, so a huge number cannot
        // wrap round into 0 to 16. Without the key the level stays 1.
        if (!aniso->is_integer() || aniso->as_integer()->get() < 0 || aniso->as_integer()->get() > 16)
            FailAt(*aniso, Joined(key, "aniso"), "expected an anisotropy level from 0 to 16");
        import.aniso = int32_t(aniso->as_integer()->get());
    }
    if (const toml::node* faces = Find(entry, "faces"))
    {
        // as_array gives null for a value of another type, so a single file name here gets the
        // same message as a list of the wrong length.
        const toml::array* list = faces->as_array();
        if (list == nullptr || list->size() != 6)
            FailAt(*faces, Joined(key, "faces"), "expected six image files: +X, -X, +Y, -Y, +Z, -Z");
        for (size_t i = 0; i < 6; ++i)
        {
            // Names the element in messages, as in "faces[2]" for the third file, +Y.
            const std::string faceKey = Joined(key, "faces") + "[" + std::to_string(i) + "]";
            const toml::node& face = *list->get(i);
            if (!face.is_string())
                FailAt(face, faceKey, "expected a file name");
            fs::path facePath = face.as_string()->get();
            if (facePath.is_relative())
                facePath = fs::path(manifestPath).parent_path() / facePath;
            import.facePaths.push_back(facePath.string());
        }
    }
    import.cross = TextOf(entry, "layout", key, "image") == "cross";
    if (import.cross && !import.facePaths.empty())
        FailAt(*Find(entry, "layout"), Joined(key, "layout"), "six faces are no cross: leave layout out");
    if (!import.cross && TextOf(entry, "layout", key, "image") != "image")
        FailAt(*Find(entry, "layout"), Joined(key, "layout"), "expected \"image\" or \"cross\"");
    // IsCube looks at cross and facePaths, so this has to wait until both are set. The default
    // format is uncompressed, so a failure here means the entry has a format value to point at.
    if (import.IsCube() && IsCompressedTextureFormat(import.format))
        FailAt(*Find(entry, "format"), Joined(key, "format"),
               "cube maps are imported as RGBA32, RGB24, ARGB4444 or RGB565");
    const std::string data = TextOf(entry, "data", key, "inline");
    if (data != "inline" && data != "stream")
        FailAt(*Find(entry, "data"), Joined(key, "data"), "expected \"inline\" or \"stream\"");
    import.stream = data == "stream";
    // A streamed texture gives up its pixels once uploaded: scripts could never read them.
    if (import.stream && import.readable)
        FailAt(*Find(entry, "data"), Joined(key, "data"), "a streamed texture cannot be readable");
    return import;
}

namespace
{
// Shared by both imports, which call it last, once the store has its final format and pixels.
void ApplySettings(Texture2D& texture, const TextureImport& import)
{
    texture.SetName(import.name.c_str());
    texture.SetIsReadable(import.readable);
    texture.SetFilterMode(import.filter);
    texture.SetWrapMode(import.wrap);
    texture.SetAnisoLevel(import.aniso);
    texture.SetSRGBNoApply(import.sRGB ? 1 : 0);
}
} // namespace

// The entry must have a source, so this is not for an import made from six faces. Decoding leaves
// the loader's own format in the texture, and ConvertStore replaces it with the one asked for.
void ImportTexture(Texture2D& texture, const TextureImport& import, const toml::table& entry,
                   const std::string& key)
{
    const toml::node& at = *Find(entry, "source");
    const std::string sourceKey = Joined(key, "source");
    DecodeInto(texture, import.path, at, sourceKey);
    if (!ConvertStore(texture, import))
        FailAt(at, sourceKey, import.path + ": the image cannot be converted into the texture's format");
    ApplySettings(texture, import);
}

namespace
{
// glTF's sampler numbers.
constexpr int kNearest = 9728, kNearestMipmapNearest = 9984, kNearestMipmapLinear = 9986,
              kLinearMipmapLinear = 9987;
constexpr int kClampToEdge = 33071, kMirroredRepeat = 33648;

// Tells how texels are picked within a level, whatever happens between mips. An absent filter (-1)
// counts as not nearest.
bool IsNearest(int filter)
{
    return filter == kNearest || filter == kNearestMipmapNearest || filter == kNearestMipmapLinear;
}

// The texture filter for a sampler's filters (one of them may be -1, not both).
int32_t FilterFor(int magFilter, int minFilter, std::vector<std::string>& lacking)
{
    if (magFilter >= 0 && minFilter >= 0 && IsNearest(magFilter) != IsNearest(minFilter))
        lacking.push_back("magnifying and minifying by different filters (the minifying one is used)");
    if (minFilter == kNearestMipmapLinear)
        lacking.push_back("nearest texels blended across mips (point filtering is used)");
    // The minifying filter decides when there is one; the magnifying filter is asked only in its
    // absence.
    if (IsNearest(minFilter >= 0 ? minFilter : magFilter))
        return 0;
    // Blending across mips makes it trilinear: 9987 gives 2, while plain linear (9729) or a lone
    // linear magnifying filter gives 1.
    return minFilter == kNearestMipmapLinear || minFilter == kLinearMipmapLinear ? 2 : 1;
}

int32_t WrapFor(int wrapS, int wrapT, std::vector<std::string>& lacking)
{
    if (wrapS == kMirroredRepeat || wrapT == kMirroredRepeat)
        lacking.push_back("mirrored repeat (repeat is used)");
    // Mirrored repeat falls in with repeat here, so mirrored across and repeat up add one note,
    // while mirrored across and clamped up add two and give repeat.
    const auto wrap = [](int mode) { return mode == kClampToEdge ? 1 : 0; };
    if (wrap(wrapS) != wrap(wrapT))
        lacking.push_back("a wrap of its own across and up (the one across is used)");
    return wrap(wrapS);
}
} // namespace

// Call it after ImportTexture, whose ApplySettings would overwrite both modes. An empty result
// means that nothing had to be replaced by another mode.
std::vector<std::string> ApplyGltfSampler(Texture2D& texture, const TextureImport& import,
                                          const ImportedTexture& sampler)
{
    std::vector<std::string> lacking;
    // A sampler that names neither filter leaves the import's own in place, which also keeps
    // FilterFor from being called with two absent filters.
    if (!import.filterSet && (sampler.magFilter >= 0 || sampler.minFilter >= 0))
        texture.SetFilterMode(FilterFor(sampler.magFilter, sampler.minFilter, lacking));
    if (!import.wrapSet)
        texture.SetWrapMode(WrapFor(sampler.wrapS, sampler.wrapT, lacking));
    return lacking;
}

// Gathers all six faces as separate RGBA32 images before the cube gets its store, because the cube
// itself is the scratch texture for decoding. Faces stay in the order +X, -X, +Y, -Y, +Z, -Z
// throughout.
void ImportCubemap(Cubemap& cube, const TextureImport& import, const toml::table& entry,
                   const std::string& key)
{
    std::vector<Pixels> faces;
    const bool six = !import.facePaths.empty();
    // The node errors point at. Dereferencing it, and indexing six elements below, relies on the
    // entry having passed ReadTextureImport.
    const toml::node& at = *Find(entry, six ? "faces" : "source");
    if (six)
        for (size_t i = 0; i < 6; ++i)
            faces.push_back(DecodePixels(cube, import.facePaths[i], *at.as_array()->get(i),
                                         Joined(key, "faces") + "[" + std::to_string(i) + "]"));
    else
        faces = SplitCross(DecodePixels(cube, import.path, at, Joined(key, "source")), import.path, at,
                           Joined(key, "source"));
    const std::string where = six ? Joined(key, "faces") : Joined(key, "source");
    const int32_t side = faces[0].width;
    // The first face is compared with its own width too, which is what catches a first face that
    // is not square.
    for (const Pixels& face : faces)
        if (face.width != side || face.height != side)
            FailAt(at, where,
                   "the faces must be square and of one size (the first is " + std::to_string(side) + " x " +
                       std::to_string(faces[0].height) + ")");
    // A power of two has a single bit set, so 256 & 255 is 0, while 300 & 299 is 296 and is
    // refused.
    if ((side & (side - 1)) != 0)
        FailAt(at, where, "the faces' side " + std::to_string(side) + " is not a power of two");
    const uint32_t flags = Texture2D::kDontFill | (import.mipMaps ? Texture2D::kMipMaps : 0u);
    const int32_t count = import.mipMaps ? ComputeMipCount(side, side, 1) : 1;
    if (!cube.InitTexture(side, side, import.format, flags, Cubemap::kFaceCount, count))
        FailAt(at, where, "the faces cannot be given a cube map store");
    for (int32_t face = 0; face < Cubemap::kFaceCount; ++face)
    {
        ImageRef level;
        if (!cube.GetWritableImageRef(level, face, 0) ||
            !level.Blit(faces[size_t(face)].View(), ImageRef::kBlitCopy))
            FailAt(at, where, "the faces cannot be converted into the cube map's format");
    }
    // Runs once after the loop, as the smaller levels need level 0 of every face.
    if (import.mipMaps)
        cube.RebuildMipMap();
    ApplySettings(cube, import);
}
