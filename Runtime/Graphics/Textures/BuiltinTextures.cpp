/*
 * Fills small textures pixel by pixel through callbacks and keeps their instance IDs in one static
 * slot record, s_Slots. InitializeBuiltinTextures drives the work: it fixes the lookup format and
 * reseeds the rotation generator, creates the textures, registers the per-dimension defaults and
 * finally copies device IDs into the shader texture table. Order matters there, because the
 * default entries and the table copy the IDs that exist at that moment. The getters turn a stored
 * instance ID back into an object on each call, or return the copies kept per dimension.
 */
#include "Runtime/Graphics/Textures/BuiltinTextures.h"

#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Graphics/Device/BuiltinShaderParamNames.h"
#include "Runtime/Graphics/Device/CurrentGfxDevice.h"
#include "Runtime/Graphics/Device/GfxDevice.h"
#include "Runtime/Graphics/DeviceSupport/BuiltinDefaultTextures.h"
#include "Runtime/Graphics/DeviceSupport/GraphicsCaps.h"
#include "Runtime/Graphics/DeviceSupport/TextureFormat.h"
#include "Runtime/Graphics/Textures/Cubemap.h"
#include "Runtime/Graphics/Textures/Texture2D.h"
#include "Runtime/Graphics/Textures/Texture3D.h"
#include "Runtime/Math/LightAttenuation.h"

#include <bit>
#include <cmath>
#include <cstring>

namespace
{
constexpr uint32_t kBuiltinHideFlags = 61;
constexpr int32_t kLinear = 0;
constexpr int32_t kSRGB = 1;
constexpr int32_t kClampWrap = 1;
constexpr int32_t kPointFilter = 0;
constexpr int32_t kDimensionCount = 6;
constexpr int32_t kDeviceTableCount = 20;

// Textures are held as instance IDs rather than pointers, with 0 meaning none was made, so each
// use has to look the object up again. The member initialisers let ForgetBuiltinTextures reset the
// whole record by assigning a fresh one.
struct BuiltinSlots
{
    bool initialized = false;
    int32_t normalMap = 0, white = 0, black = 0, randomRotation = 0, red = 0, grey = 0, grayscaleRamp = 0;
    int32_t halo = 0, attenuation = 0, default2D = 0, ditherMask2D = 0, nhxRoughness = 0;
    int32_t blackCube = 0, defaultCube = 0, default3D = 0, ditherMask3D = 0;
    // Indexed by dimension. Entries that SetDefaultTexture is not called for keep the empty ID.
    TextureID defaultIDs[kDimensionCount];
    TexturePropertyEntry defaultEntries[kDimensionCount];
};
BuiltinSlots s_Slots;

using PixelFunction = void (*)(uint8_t* pixel, int32_t x, int32_t y, int32_t width, int32_t height);

// The cast relies on the lookup being given the class ID of the same TextureClass. ID 0 is
// answered here without a lookup, so an empty slot yields null.
template <typename TextureClass = Texture2D> TextureClass* TextureOf(int32_t instanceID)
{
    if (instanceID == 0)
        return nullptr;
    return static_cast<TextureClass*>(DereferenceInstanceIDOfClass(instanceID, TextureClass::kClassID));
}

TextureID DeviceIDOf(int32_t instanceID)
{
    const Texture* texture = TextureOf<Texture>(instanceID);
    return texture ? texture->GetTextureID() : TextureID();
}

void StoreRGBA(uint8_t* pixel, uint8_t r, uint8_t g, uint8_t b, uint8_t a)
{
    pixel[0] = r;
    pixel[1] = g;
    pixel[2] = b;
    pixel[3] = a;
}

// A lookup value in [0, 1] in the table's format: 16-bit when the device
// has R16, else one byte.
void StoreUnorm(uint8_t* pixel, float value, int32_t format)
{
    if (format == kTexFormatR16)
    {
        // Adding 0.5 before the truncating cast rounds to nearest: 0.5 becomes 32767.5 + 0.5 =
        // 32768. There is no clamp, so the caller must keep the value within 0 to 1. The two bytes
        // are copied because pixel is a plain byte pointer with no alignment promise for a
        // uint16_t.
        const uint16_t stored = uint16_t(value * 65535.0f + 0.5f);
        std::memcpy(pixel, &stored, 2);
    }
    else
        *pixel = uint8_t(value * 255.0f + 0.5f);
}

int32_t LookupFormat()
{
    return GetGraphicsCaps().supportsTextureFormat[kTexFormatR16] ? kTexFormatR16 : kTexFormatAlpha8;
}

// PixelFunction has no format parameter, so the lookup callbacks read the format from here. It
// must equal the format passed to Create2D for those textures; writing 16-bit values into one-byte
// pixels would run past the end of the image.
int32_t s_LookupFormat = kTexFormatAlpha8;

// The built-in random-rotation sequence: xorshift-128 from fixed seeds, so
// the texture is the same on every run.
struct RotationGenerator
{
    // A xorshift state of four zeros would produce zeros for ever, so at least one seed must be
    // nonzero.
    uint32_t x = 0, y = 1, z = 0x6C078966u, w = 0x714ACB3Fu;
    uint32_t Next()
    {
        const uint32_t t = x ^ (x << 11);
        x = y;
        y = z;
        z = w;
        w = w ^ (w >> 19) ^ t ^ (t >> 8);
        return w;
    }
};
RotationGenerator s_Rotation;

// Clamps first, because converting a float outside the range of uint8_t is undefined, then rounds
// to nearest: 0.5 becomes 128.
uint8_t ToByte(float v)
{
    if (v < 0.0f)
        return 0;
    if (v > 1.0f)
        return 255;
    return uint8_t(v * 255.0f + 0.5f);
}

template <uint8_t R, uint8_t G, uint8_t B, uint8_t A>
void SolidPixel(uint8_t* pixel, int32_t, int32_t, int32_t, int32_t)
{
    StoreRGBA(pixel, R, G, B, A);
}

// Ignores the pixel position and draws the next generator value instead, so the picture depends on
// the order in which pixels are visited.
void RandomRotationPixel(uint8_t* pixel, int32_t, int32_t, int32_t, int32_t)
{
    const float step = std::bit_cast<float>(0x34000001u);
    // The low 23 bits are scaled to a fraction from 0 to about 1 and then to a full turn in
    // radians. 23 bits fit a float exactly, so the conversion loses nothing.
    const float angle = float(s_Rotation.Next() & 0x7FFFFFu) * step * 6.2831855f;
    const float c = std::cos(angle);
    const float s = std::sin(angle);
    const uint8_t ra = ToByte(0.5f * c + 0.5f);
    // The channels hold the 2x2 rotation matrix (cos, -sin, sin, cos), each term moved from -1..1
    // into 0..1. Angle 0 gives 255, 128, 128, 255.
    StoreRGBA(pixel, ra, ToByte(0.5f - 0.5f * s), ToByte(0.5f * s + 0.5f), ra);
}

void GreyRampPixel(uint8_t* pixel, int32_t x, int32_t, int32_t, int32_t)
{
    // The column number is the grey value, which covers 0 to 255 exactly at the width of 256 used
    // here; a wider texture would wrap round to 0.
    const uint8_t v = uint8_t(x);
    StoreRGBA(pixel, v, v, v, v);
}

void HaloPixel(uint8_t* pixel, int32_t x, int32_t y, int32_t width, int32_t height)
{
    const int32_t cx = width >> 1;
    const int32_t cy = height >> 1;
    // The half-texel offset makes the disc symmetric. At width 64, columns 0 and 63 give -0.984
    // and 0.984, and the centre falls between columns 31 and 32. Width and height must be at least
    // 2, or the halved size used as divisor is 0.
    const float fx = (float(x - cx) + 0.5f) / float(cx);
    const float fy = (float(y - cy) + 0.5f) / float(cy);
    // Squared distance from the centre, so brightness falls as 1 - d*d without a square root.
    // Texels beyond distance 1, such as the corners, are cut to 0, as a negative value must not
    // reach the byte cast.
    const float g = fx * fx + fy * fy;
    *pixel = g > 1.0f ? 0 : uint8_t((1.0f - g) * 255.0f + 0.5f);
}

void AttenuationPixel(uint8_t* pixel, int32_t x, int32_t, int32_t width, int32_t)
{
    // Dividing by width, not width - 1, means the last of 1024 columns samples 1023/1024 and the
    // input never reaches 1.
    StoreUnorm(pixel, LightAttenuateNormalized(float(x) / float(width)), s_LookupFormat);
}

// The standard piecewise sRGB curve, linear near black and a power above that, with input outside
// 0 to 1 clamped. For example, 0.5 becomes about 0.735.
float EncodeSRGB(float v)
{
    if (v <= 0.0f)
        return 0.0f;
    if (v <= 0.0031308f)
        return v * 12.92f;
    if (v < 1.0f)
        return 1.055f * std::pow(v, 0.41666669f) - 0.055f;
    return 1.0f;
}

// Specular highlight strength over N.H (columns) and roughness (rows).
void NHxRoughnessPixel(uint8_t* pixel, int32_t x, int32_t y, int32_t width, int32_t height)
{
    // Columns are spaced by the fourth power of N.H, which spends most of them near 1 where a
    // highlight changes fastest: column 128 of 256 already stands for about 0.84.
    const float nh = std::pow(float(x) / float(width - 1), 0.25f);
    // Subtracting half a row keeps r below 1; row 63 of 64 gives 63 / 63.5, about 0.992.
    const float r = float(y) / (float(height) - 0.5f);
    // The argument stays between 0.03 and 0.998, so the logarithm is always negative and the
    // divisions by l below never meet 0.
    const float l = std::log2((1.0f - r) * 0.968f + 0.03f);
    // The specular exponent: about 3 million at row 0, falling to about 1.1 at row 63.
    const float n = (10.0f / l) * (10.0f / l) * 0.25f;
    const float normalisation = std::bit_cast<float>(0x43DEDC69u);
    // A Blinn-Phong lobe with the (n + 2) / 2 pi energy factor. Smooth rows can exceed the
    // storable range, hence the clamp on the next line before encoding.
    float v = (n + 2.0f) / 6.2831855f * std::pow(nh, n) / normalisation;
    v = EncodeSRGB(std::fmin(std::fmax(v, 0.0f), 1.0f));
    // In the last column nh is exactly 1, so the power stays 1 however large n grows. Rows 0 to 3
    // of 64 are faded there instead: row 0 becomes 0 and row 1 keeps about 0.31 of its value.
    if (x >= width - 1 && r <= 0.05f)
        v *= r / 0.05f;
    StoreUnorm(pixel, v, s_LookupFormat);
}

// Gives null only when no object could be created. If InitTexture fails, the hidden but unnamed
// and unfilled object is still returned, and its ID ends up in the slot.
Texture2D* CreateBuiltinTexture2D(const char* name, int32_t width, int32_t height, int32_t format,
                                  PixelFunction pixelFunction, int32_t colorSpace, bool mips)
{
    Texture2D* texture = CreateTexture2DObject();
    if (texture == nullptr)
        return nullptr;
    texture->SetHideFlags(kBuiltinHideFlags);
    if (!texture->InitTexture(width, height, format, mips ? Texture2D::kMipMaps : 0u, 1))
        return texture;
    texture->SetSRGBNoApply(colorSpace);
    texture->SetName(name);
    texture->SetAnisoLevelNoApply(0);
    // Done before the pixel pointer is fetched, so that the pointer belongs to the store this
    // texture will upload.
    texture->UnshareTextureData();
    uint8_t* pixel = texture->GetTextureData()->GetImageLevel(0, 0);
    const int32_t pixelBytes = GetBytesPerPixel(format);
    // Rows are tightly packed, so one pointer walks the whole level. The row-by-row order is also
    // part of the random-rotation texture's content.
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x, pixel += pixelBytes)
            pixelFunction(pixel, x, y, width, height);
    // The loop filled level 0 alone, so a texture with mips takes the Apply path and the others
    // skip the mip rebuild.
    if (mips)
        texture->Apply();
    else
        texture->UploadWithoutMipRebuild();
    return texture;
}

int32_t Create2D(const char* name, int32_t width, int32_t height, int32_t format, PixelFunction pixelFunction,
                 int32_t colorSpace, bool mips = false)
{
    Texture2D* texture = CreateBuiltinTexture2D(name, width, height, format, pixelFunction, colorSpace, mips);
    return texture ? texture->GetInstanceID() : 0;
}

// Hands the ID back so it can wrap a Create2D call; 0 passes through untouched.
int32_t Clamped(int32_t instanceID)
{
    if (Texture2D* texture = TextureOf(instanceID))
        texture->SetWrapMode(kClampWrap);
    return instanceID;
}

// A 1x1-per-face cube of one colour, clamped.
int32_t CreateBuiltinCubemap(const char* name, const uint8_t (&rgba)[4], int32_t colorSpace)
{
    auto* cube =
        static_cast<Cubemap*>(Object::Produce(Cubemap::kClassID, 0, kMemBaseObject, kCreationModeNormal));
    if (cube == nullptr)
        return 0;
    cube->Reset();
    cube->SetHideFlags(kBuiltinHideFlags);
    if (!cube->InitTexture(1, 1, kTexFormatRGBA32, 0, Cubemap::kFaceCount))
        return cube->GetInstanceID();
    cube->SetSRGBNoApply(colorSpace);
    cube->SetName(name);
    cube->UnshareTextureData();
    // rgba is a reference to an array, so sizeof gives 4 bytes, exactly one RGBA32 pixel for each
    // 1x1 face.
    for (int32_t face = 0; face < Cubemap::kFaceCount; ++face)
        std::memcpy(cube->GetTextureData()->GetImageLevel(face, 0), rgba, sizeof(rgba));
    cube->UploadWithoutMipRebuild();
    cube->SetWrapMode(kClampWrap);
    return cube->GetInstanceID();
}

// A hidden volume without mips holding the given bytes, or nothing (0) on a
// device without 3D textures.
Texture3D* CreateBuiltinTexture3D(const char* name, int32_t width, int32_t height, int32_t depth,
                                  int32_t format, const uint8_t* bytes, int32_t colorSpace)
{
    if (!GetGraphicsCaps().has3DTextures)
        return nullptr;
    auto* volume =
        static_cast<Texture3D*>(Object::Produce(Texture3D::kClassID, 0, kMemBaseObject, kCreationModeNormal));
    if (volume == nullptr)
        return nullptr;
    volume->Reset();
    volume->SetHideFlags(kBuiltinHideFlags);
    if (!volume->InitTexture(width, height, depth, format, false))
        return volume;
    volume->SetSRGBNoApply(colorSpace);
    volume->SetName(name);
    // bytes must hold the full volume: the 4x4x16 one-byte mask needs 256. The upload is left to
    // the caller, which can still change sampler settings first.
    std::memcpy(volume->GetData(), bytes,
                size_t(width) * size_t(height) * size_t(depth) * size_t(GetBytesPerPixel(format)));
    return volume;
}

int32_t CreateDefault3D()
{
    static constexpr uint8_t kGrey[4] = {128, 128, 128, 128};
    Texture3D* volume = CreateBuiltinTexture3D("OrvelDefault3D", 1, 1, 1, kTexFormatRGBA32, kGrey, kSRGB);
    if (volume == nullptr)
        return 0;
    volume->UploadTexture(false);
    return volume->GetInstanceID();
}

// Slice s of 16 (a 4x4 block of bytes) sets s of the 16 positions for s up
// to 7 and s + 1 from 8 on, so neighbouring fade levels never coincide.
void FillDitherSlices(uint8_t (&bytes)[256])
{
    // Eight positions carry the ranks 0 to 7 and the other eight carry 9, which no slice up to 7
    // reaches.
    static constexpr int32_t kThreshold[16] = {0, 9, 3, 9, 9, 4, 9, 7, 2, 9, 1, 9, 9, 6, 9, 5};
    for (int32_t s = 0; s < 16; ++s)
        for (int32_t j = 0; j < 16; ++j)
        {
            // Slice 3 sets ranks 0, 1 and 2, three positions; slice 12 sets ranks 3 and up,
            // thirteen positions. Slices s and 15 - s are exact complements, running from empty at
            // 0 to full at 15.
            const bool set = s <= 7 ? kThreshold[j] < s : kThreshold[j] >= 15 - s;
            bytes[16 * s + j] = set ? 255 : 0;
        }
}

int32_t CreateDitherMask2D()
{
    Texture2D* texture = CreateTexture2DObject();
    if (texture == nullptr)
        return 0;
    // The sixteen 4x4 slices are stacked in one column, slice s filling rows 4s to 4s + 3, so the
    // 256 bytes can be copied in one go.
    if (!texture->InitTexture(4, 64, kTexFormatAlpha8, 0, 1))
        return texture->GetInstanceID();
    texture->SetHideFlags(kBuiltinHideFlags);
    texture->SetName("OrvelDitherMask2D");
    texture->SetAnisoLevelNoApply(0);
    // Applies the settings: the filter mode differs from the default.
    texture->SetFilterMode(kPointFilter);
    uint8_t bytes[256];
    FillDitherSlices(bytes);
    texture->UnshareTextureData();
    std::memcpy(texture->GetTextureData()->GetImageLevel(0, 0), bytes, sizeof(bytes));
    texture->Apply();
    return texture->GetInstanceID();
}

// The same slices as a 4x4x16 volume, slice s at depth s.
int32_t CreateDitherMask3D()
{
    uint8_t bytes[256];
    FillDitherSlices(bytes);
    Texture3D* volume =
        CreateBuiltinTexture3D("OrvelDitherMask3D", 4, 4, 16, kTexFormatAlpha8, bytes, kLinear);
    if (volume == nullptr)
        return 0;
    volume->SetAnisoLevelNoApply(0);
    volume->SetFilterMode(kPointFilter);
    volume->UploadTexture(false);
    return volume->GetInstanceID();
}

// Copies the IDs as they stand, so it has to run after the 2D, 3D and cube defaults are set.
void CreateDefaultTexEnvs()
{
    FastPropertyName name;
    name.Init("default TexEnvs");
    for (int32_t dimension = 0; dimension < kDimensionCount; ++dimension)
    {
        TexturePropertyEntry entry;
        entry.Assign(s_Slots.defaultIDs[dimension], dimension, name);
        s_Slots.defaultEntries[dimension] = entry;
    }
}

void SetBuiltinShaderTextures()
{
    // The position in this list is the device's table index, so entries must not be reordered. A
    // slot holding 0 binds no texture, with dimension kTexDimNone.
    const int32_t table[kDeviceTableCount] = {
        s_Slots.white,        s_Slots.black,          s_Slots.red,           s_Slots.grey,
        s_Slots.grey,         s_Slots.grayscaleRamp,  s_Slots.grayscaleRamp, s_Slots.normalMap,
        s_Slots.blackCube,    s_Slots.black,          s_Slots.black,         s_Slots.black,
        s_Slots.black,        s_Slots.black,          s_Slots.black,         s_Slots.ditherMask3D,
        s_Slots.ditherMask2D, s_Slots.randomRotation, s_Slots.nhxRoughness,  s_Slots.blackCube,
    };
    BuiltinShaderParamValues& values = GetGfxDevice().GetBuiltinParamValues();
    for (int32_t i = 0; i < kDeviceTableCount; ++i)
    {
        // Starts from the current value so that only the texture and its dimension are replaced.
        BuiltinTextureValue value = values.GetTexture(i);
        const Texture* texture = TextureOf<Texture>(table[i]);
        value.texture = texture ? texture->GetTextureID() : TextureID();
        value.dimension = texture ? texture->GetDimension() : kTexDimNone;
        values.SetTexture(i, value);
    }
}

// Keeps the local copy, which the getters read, in step with the one handed to the device layer.
void SetDefaultTexture(int32_t dimension, TextureID id)
{
    s_Slots.defaultIDs[dimension] = id;
    SetBuiltinDefaultTexture(dimension, id);
}
} // namespace

void InitializeBuiltinTextures()
{
    // Returning without a device leaves the flag unset, so a later call can still do the work.
    if (s_Slots.initialized || !HasGfxDevice())
        return;
    s_Slots.initialized = true;
    s_LookupFormat = LookupFormat();
    // Reseeding here gives the same rotation texture when the built-ins are made again after
    // ForgetBuiltinTextures.
    s_Rotation = RotationGenerator();
    s_Slots.normalMap =
        Create2D("OrvelNormalMap", 4, 4, kTexFormatRGBA32, &SolidPixel<127, 127, 255, 127>, kLinear);
    s_Slots.white = Create2D("OrvelWhite", 4, 4, kTexFormatRGBA32, &SolidPixel<255, 255, 255, 255>, kSRGB);
    s_Slots.black = Create2D("OrvelBlack", 4, 4, kTexFormatRGBA32, &SolidPixel<0, 0, 0, 0>, kSRGB);
    s_Slots.randomRotation =
        Create2D("OrvelRandomRotation", 16, 16, kTexFormatRGBA32, &RandomRotationPixel, kLinear);
    s_Slots.red = Create2D("OrvelRed", 4, 4, kTexFormatRGBA32, &SolidPixel<255, 0, 0, 0>, kSRGB, true);
    s_Slots.grey = Create2D("OrvelGrey", 4, 4, kTexFormatRGBA32, &SolidPixel<127, 127, 127, 127>, kSRGB);
    s_Slots.grayscaleRamp =
        Clamped(Create2D("OrvelGrayscaleRamp", 256, 2, kTexFormatRGBA32, &GreyRampPixel, kLinear));
    s_Slots.halo = Clamped(Create2D("OrvelHalo", 64, 64, kTexFormatAlpha8, &HaloPixel, kLinear));
    s_Slots.attenuation =
        Clamped(Create2D("OrvelAttenuation", 1024, 1, s_LookupFormat, &AttenuationPixel, kLinear));
    s_Slots.blackCube = CreateBuiltinCubemap("OrvelBlackCube", {0, 0, 0, 0}, kSRGB);
    s_Slots.default2D =
        Create2D("OrvelDefault2D", 16, 16, kTexFormatRGBA32, &SolidPixel<128, 128, 128, 128>, kSRGB);
    SetDefaultTexture(kTexDim2D, DeviceIDOf(s_Slots.default2D));
    s_Slots.default3D = CreateDefault3D();
    SetDefaultTexture(kTexDim3D, DeviceIDOf(s_Slots.default3D));
    s_Slots.defaultCube = CreateBuiltinCubemap("OrvelDefaultCube", {128, 128, 128, 128}, kSRGB);
    SetDefaultTexture(kTexDimCube, DeviceIDOf(s_Slots.defaultCube));
    CreateDefaultTexEnvs();
    s_Slots.ditherMask2D = CreateDitherMask2D();
    s_Slots.ditherMask3D = CreateDitherMask3D();
    s_Slots.nhxRoughness =
        Clamped(Create2D("OrvelNHxRoughness", 256, 64, s_LookupFormat, &NHxRoughnessPixel, kLinear));
    SetDefaultTexture(kTexDimAny, DeviceIDOf(s_Slots.default2D));
    // Comes last because it copies device IDs, so each texture in the table must already exist.
    SetBuiltinShaderTextures();
}

// Destroys no objects. It withdraws the per-dimension defaults that were set, then clears the
// slots and the initialized flag, after which InitializeBuiltinTextures can run again.
void ForgetBuiltinTextures()
{
    for (int32_t dimension = 0; dimension < kDimensionCount; ++dimension)
        if (s_Slots.defaultIDs[dimension].m_ID != 0)
            SetBuiltinDefaultTexture(dimension, TextureID());
    s_Slots = BuiltinSlots();
}

Texture2D* GetWhiteTexture()
{
    return TextureOf(s_Slots.white);
}

Texture2D* GetBlackTexture()
{
    return TextureOf(s_Slots.black);
}

Texture2D* GetAttenuationTexture()
{
    return TextureOf(s_Slots.attenuation);
}

Texture2D* GetHaloTexture()
{
    return TextureOf(s_Slots.halo);
}

TextureID GetBlackTextureID()
{
    return DeviceIDOf(s_Slots.black);
}

Cubemap* GetBlackCubeTexture()
{
    return TextureOf<Cubemap>(s_Slots.blackCube);
}

TextureID GetBlackCubeTextureID()
{
    return DeviceIDOf(s_Slots.blackCube);
}

TextureID GetDefaultTextureIDForDimension(int32_t dimension)
{
    // Returns the ID copied at initialisation, without looking the texture up again.
    return dimension >= 0 && dimension < kDimensionCount ? s_Slots.defaultIDs[dimension] : TextureID();
}

TexturePropertyEntry GetDefaultTexEnvForDimension(int32_t dimension)
{
    return dimension >= 0 && dimension < kDimensionCount ? s_Slots.defaultEntries[dimension]
                                                         : TexturePropertyEntry();
}
