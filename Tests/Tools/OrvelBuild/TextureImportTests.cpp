/*
 * Checks how the filter and wrap modes of a glTF sampler are carried over to a texture by
 * ApplyGltfSampler, and which messages it returns for modes the texture cannot hold. A table runs
 * samplers against an entry without settings, then one more call shows that an entry's own
 * settings win.
 */
#include "Tools/OrvelBuild/TextureImport.h"

#include "Runtime/Graphics/DeviceSupport/TextureFormat.h"
#include "Tests/Runtime/Graphics/Textures/Texture2DTestSupport.h"
#include "Tools/OrvelBuild/GltfImport.h"

namespace
{
using GltfSampler = Texture2DTest;

// The numbers glTF stores, which are OpenGL's own enum values; -1 in the table stands for a filter
// the sampler does not give.
constexpr int kNearest = 9728, kLinear = 9729, kLinearMipmapNearest = 9985, kNearestMipmapLinear = 9986,
              kLinearMipmapLinear = 9987;
constexpr int kRepeat = 10497, kClamp = 33071, kMirrored = 33648;

// A glTF sampler's modes become the texture's where the entry names none; what a texture cannot do
// is named with the mode used in its place.
TEST_F(GltfSampler, FiltersAndWrapsMapOntoTheTexturesOwnAndWhatItLacksIsNamed)
{
    const struct
    {
        const char* name;
        // After the image name come the magnifying filter, the minifying filter, the wrap across
        // and the wrap up.
        ImportedTexture sampler;
        // The texture's own numbering: filter 0 is point, 1 linear and 2 linear across mips; wrap
        // 0 repeats and 1 clamps.
        int32_t filter, wrap;
        std::vector<std::string> lacking;
    } cases[] = {
        {"none given", {0, "a.png", -1, -1, kRepeat, kRepeat}, 1, 0, {}},
        {"nearest, clamped", {0, "a.png", kNearest, kNearest, kClamp, kClamp}, 0, 1, {}},
        {"linear mips", {0, "a.png", kLinear, kLinearMipmapLinear, kRepeat, kRepeat}, 2, 0, {}},
        {"linear, nearest mips", {0, "a.png", -1, kLinearMipmapNearest, kRepeat, kRepeat}, 1, 0, {}},
        {"mirrored", {0, "a.png", -1, -1, kMirrored, kMirrored}, 1, 0, {"mirrored repeat (repeat is used)"}},
        {"a wrap per axis",
         {0, "a.png", -1, -1, kClamp, kRepeat},
         1,
         1,
         {"a wrap of its own across and up (the one across is used)"}},
        {"mixed filters",
         {0, "a.png", kNearest, kLinear, kRepeat, kRepeat},
         1,
         0,
         {"magnifying and minifying by different filters (the minifying one is used)"}},
        {"nearest texels, linear mips",
         {0, "a.png", kNearest, kNearestMipmapLinear, kRepeat, kRepeat},
         0,
         0,
         {"nearest texels blended across mips (point filtering is used)"}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        Texture2D* texture = NewTexture(4, 4, kTexFormatRGBA32);
        texture->SetFilterMode(1);
        texture->SetWrapMode(0);
        // The whole list is compared, so a message too many fails as surely as a missing one.
        EXPECT_EQ(ApplyGltfSampler(*texture, TextureImport{}, c.sampler), c.lacking);
        EXPECT_EQ(texture->GetFilterMode(), c.filter);
        EXPECT_EQ(texture->GetWrapMode(), c.wrap);
    }
    // The entry's own settings stay, and nothing is said of what they replace.
    Texture2D* texture = NewTexture(4, 4, kTexFormatRGBA32);
    // Chosen to differ from what the sampler below would give, filter 0 and wrap 0, so that
    // overwriting either would show. Its mirrored wrap, unlike the one up, would also bring
    // messages if the entry's settings did not silence them.
    texture->SetFilterMode(2);
    texture->SetWrapMode(1);
    TextureImport own;
    own.filterSet = own.wrapSet = true;
    EXPECT_EQ(ApplyGltfSampler(*texture, own, {0, "a.png", kNearest, kNearest, kMirrored, kRepeat}),
              std::vector<std::string>{});
    EXPECT_EQ(texture->GetFilterMode(), 2);
    EXPECT_EQ(texture->GetWrapMode(), 1);
}
} // namespace
