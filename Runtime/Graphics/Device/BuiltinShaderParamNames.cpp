/*
 * Keeps the ordered name lists of the built-in shader parameters and answers lookups in both
 * directions. Index to name reads the lists directly and works at any time. Name to index goes
 * through sorted tables held behind one shared pointer: the build function fills them from the
 * lists and the aliases, the find functions search them by bisection, and the destroy function
 * frees them. Each family has its own table, so a name is found only through the function of its
 * own family.
 */
#include "Runtime/Graphics/Device/BuiltinShaderParamNames.h"

#include <algorithm>
#include <cstring>
#include <span>
#include <string_view>
#include <vector>

// Position in each list is the built-in index; the device and compiled
// shaders rely on these positions, so entries are only ever appended.
namespace
{
// The count comes from the header and has to change with the list: extra names do not compile,
// while missing ones leave null pointers that the string comparison in BuildTable cannot take.
const char* const kPerObjectMatrixNames[kBuiltinPerObjectMatrixCount] = {
    "glstate_matrix_mvp", "glstate_matrix_modelview0",           "_Object2World",
    "_World2Object",      "glstate_matrix_transpose_modelview0", "glstate_matrix_invtrans_modelview0",
};
// This list is constexpr, unlike the other three, because the static_assert below reads it at
// compile time.
constexpr const char* kVectorNames[kBuiltinVectorCount] = {
    "orvel_LightColor0",
    "orvel_LightColor1",
    "orvel_LightColor2",
    "orvel_LightColor3",
    "orvel_LightColor4",
    "orvel_LightColor5",
    "orvel_LightColor6",
    "orvel_LightColor7",
    "orvel_LightPosition0",
    "orvel_LightPosition1",
    "orvel_LightPosition2",
    "orvel_LightPosition3",
    "orvel_LightPosition4",
    "orvel_LightPosition5",
    "orvel_LightPosition6",
    "orvel_LightPosition7",
    "orvel_SpotDirection0",
    "orvel_SpotDirection1",
    "orvel_SpotDirection2",
    "orvel_SpotDirection3",
    "orvel_SpotDirection4",
    "orvel_SpotDirection5",
    "orvel_SpotDirection6",
    "orvel_SpotDirection7",
    "orvel_LightAtten0",
    "orvel_LightAtten1",
    "orvel_LightAtten2",
    "orvel_LightAtten3",
    "orvel_LightAtten4",
    "orvel_LightAtten5",
    "orvel_LightAtten6",
    "orvel_LightAtten7",
    "orvel_VertexLightParams",
    "glstate_lightmodel_ambient",
    "_WorldSpaceLightPos0",
    "_LightColor0",
    "_WorldSpaceCameraPos",
    "orvel_WorldTransformParams",
    "_ProjectionParams",
    "_ScreenParams",
    "_ZBufferParams",
    "orvel_OrthoParams",
    "_LightPositionRange",
    "orvel_Ambient",
    "orvel_LightmapFade",
    "_ShadowOffsets0",
    "_ShadowOffsets1",
    "_ShadowOffsets2",
    "_ShadowOffsets3",
    "_LightShadowData",
    "orvel_LightShadowBias",
    "_LightSplitsNear",
    "_LightSplitsFar",
    "orvel_ShadowSplitSpheres0",
    "orvel_ShadowSplitSpheres1",
    "orvel_ShadowSplitSpheres2",
    "orvel_ShadowSplitSpheres3",
    "orvel_ShadowSplitSqRadii",
    "orvel_ShadowCascadeScales",
    "orvel_ShadowFadeCenterAndType",
    "orvel_LODFade",
    "orvel_LightmapST",
    "orvel_DynamicLightmapST",
    "orvel_SHAr",
    "orvel_SHAg",
    "orvel_SHAb",
    "orvel_SHBr",
    "orvel_SHBg",
    "orvel_SHBb",
    "orvel_SHC",
    "_Time",
    "_SinTime",
    "_CosTime",
    "_PiTime",
    "orvel_DeltaTime",
    "orvel_4LightPosX0",
    "orvel_4LightPosY0",
    "orvel_4LightPosZ0",
    "orvel_4LightAtten0",
    "orvel_FogStart",
    "orvel_FogEnd",
    "orvel_FogDensity",
    "orvel_FogColor",
    "orvel_FogParams",
    "orvel_ColorSpaceGrey",
    "orvel_ColorSpaceDouble",
    "orvel_ColorSpaceLuminance",
    "orvel_NPOTScale",
    "orvel_CameraWorldClipPlanes0",
    "orvel_CameraWorldClipPlanes1",
    "orvel_CameraWorldClipPlanes2",
    "orvel_CameraWorldClipPlanes3",
    "orvel_CameraWorldClipPlanes4",
    "orvel_CameraWorldClipPlanes5",
    "orvel_AmbientSky",
    "orvel_AmbientEquator",
    "orvel_AmbientGround",
    "orvel_ColorSpaceDielectricSpec",
    "_PlanarReflection0",
    "_PlanarReflection1",
    "_PlanarReflection2",
    "_PlanarReflectionTangent0",
    "_PlanarReflectionTangent1",
    "_PlanarReflectionTangent2",
    "_PlanarReflectionBiTangent0",
    "_PlanarReflectionBiTangent1",
    "_PlanarReflectionBiTangent2",
    "orvel_SpecCube0_HDR",
    "orvel_SpecCube0_BoxMax",
    "orvel_SpecCube0_BoxMin",
    "orvel_SpecCube0_ProbePosition",
    "orvel_SpecCube1_HDR",
    "orvel_SpecCube1_BoxMax",
    "orvel_SpecCube1_BoxMin",
    "orvel_SpecCube1_ProbePosition",
    "orvel_BillboardNormal",
    "orvel_BillboardTangent",
    "orvel_BillboardCameraParams",
};

// The indices the device writes directly must name what the shaders read.
constexpr bool VectorIs(int32_t index, std::string_view name)
{
    // The string_view makes this a comparison of characters; comparing two const char pointers
    // would compare addresses and could not serve in the check below.
    return kVectorNames[index] == name;
}
// Inserting a name in the middle of the list moves the later ones and stops the build here. Only
// the vector enum is checked, and of the six clip planes only the first. The matrix enum and the
// index numbers in the alias lists have to be kept in step by hand.
static_assert(VectorIs(kShaderVecLightPosition0, "orvel_LightPosition0") &&
              VectorIs(kShaderVecWorldSpaceCameraPos, "_WorldSpaceCameraPos") &&
              VectorIs(kShaderVecProjectionParams, "_ProjectionParams") &&
              VectorIs(kShaderVecScreenParams, "_ScreenParams") &&
              VectorIs(kShaderVecZBufferParams, "_ZBufferParams") &&
              VectorIs(kShaderVecOrthoParams, "orvel_OrthoParams") &&
              VectorIs(kShaderVecLightShadowBias, "orvel_LightShadowBias") &&
              VectorIs(kShaderVecShadowFadeCenterAndType, "orvel_ShadowFadeCenterAndType") &&
              VectorIs(kShaderVecLODFade, "orvel_LODFade") && VectorIs(kShaderVecTime, "_Time") &&
              VectorIs(kShaderVecSinTime, "_SinTime") && VectorIs(kShaderVecCosTime, "_CosTime") &&
              VectorIs(kShaderVecPiTime, "_PiTime") && VectorIs(kShaderVecDeltaTime, "orvel_DeltaTime") &&
              VectorIs(kShaderVecColorSpaceGrey, "orvel_ColorSpaceGrey") &&
              VectorIs(kShaderVecColorSpaceDouble, "orvel_ColorSpaceDouble") &&
              VectorIs(kShaderVecColorSpaceLuminance, "orvel_ColorSpaceLuminance") &&
              VectorIs(kShaderVecCameraWorldClipPlanes0, "orvel_CameraWorldClipPlanes0") &&
              VectorIs(kShaderVecColorSpaceDielectricSpec, "orvel_ColorSpaceDielectricSpec"));
// The matrix enum values are positions here: orvel_CameraProjection is entry 15, matching
// kShaderMatCameraProjection.
const char* const kMatrixNames[kBuiltinMatrixCount] = {
    "orvel_MatrixV",
    "glstate_matrix_projection",
    "orvel_MatrixVP",
    "_WorldToCamera",
    "_CameraToWorld",
    "_World2Shadow",
    "_World2Shadow1",
    "_World2Shadow2",
    "_World2Shadow3",
    "orvel_LightmapMatrix",
    "_Projector",
    "_ProjectorDistance",
    "_ProjectorClip",
    "_GUIClipTextureMatrix",
    "_LightMatrix0",
    "orvel_CameraProjection",
    "orvel_CameraInvProjection",
};
// Both spellings of grey are entries in their own right, not aliases: "gray" is 3 and "grey" is 4,
// and each index reads back as its own spelling.
const char* const kTextureNames[kBuiltinTextureCount] = {
    "white",
    "black",
    "red",
    "gray",
    "grey",
    "grayscaleRamp",
    "greyscaleRamp",
    "bump",
    "blackCube",
    "lightmap",
    "orvel_Lightmap",
    "orvel_LightmapInd",
    "orvel_DynamicLightmap",
    "orvel_DynamicDirectionality",
    "orvel_DynamicNormal",
    "_DitherMaskLOD",
    "_DitherMaskLOD2D",
    "orvel_RandomRotation16",
    "orvel_NHxRoughness",
    "orvel_SpecCube0",
    "orvel_SpecCube1",
    "_PlanarReflectionTex0",
    "_PlanarReflectionTex1",
    "_PlanarReflectionTex2",
};

struct NameAlias
{
    const char* name;
    // Position of the canonical name in the family's list. For example, glstate_light0_position
    // has 8, and index 8 reads back as orvel_LightPosition0.
    int32_t index;
};

// Older names still found in shader source; they resolve to the canonical
// entry's index, and reading an identifier back gives the canonical name.
const NameAlias kVectorAliases[] = {
    {"glstate_light0_diffuse", 0},        {"glstate_light1_diffuse", 1},
    {"glstate_light2_diffuse", 2},        {"glstate_light3_diffuse", 3},
    {"glstate_light0_position", 8},       {"glstate_light1_position", 9},
    {"glstate_light2_position", 10},      {"glstate_light3_position", 11},
    {"glstate_light0_attenuation", 24},   {"glstate_light1_attenuation", 25},
    {"glstate_light2_attenuation", 26},   {"glstate_light3_attenuation", 27},
    {"glstate_light0_spotDirection", 16}, {"glstate_light1_spotDirection", 17},
    {"glstate_light2_spotDirection", 18}, {"glstate_light3_spotDirection", 19},
};
// Two of these names share index 5, whose canonical name is _World2Shadow.
const NameAlias kMatrixAliases[] = {
    {"orvel_World2Shadow", 5},  {"orvel_World2Shadow0", 5}, {"orvel_World2Shadow1", 6},
    {"orvel_World2Shadow2", 7}, {"orvel_World2Shadow3", 8},
};

struct NameEntry
{
    // Points at a string literal from the lists above, so the tables own no text and destroying
    // them leaves the names valid.
    const char* name;
    int32_t index;
};

using NameTable = std::vector<NameEntry>;

struct NameTables
{
    NameTable perObjectMatrices;
    NameTable vectors;
    NameTable matrices;
    NameTable textures;
};

// Null except between the build and destroy calls; the find functions take null to mean that
// nothing can be found.
NameTables* s_Tables = nullptr;

// Merges a family's canonical names and aliases into one table sorted by name. The array reference
// lets the compiler deduce Count, so the loop covers exactly the list. Names must be unique within
// a family, aliases included: among equal names the sort promises no order, so either index could
// be returned.
template <size_t Count>
NameTable BuildTable(const char* const (&names)[Count], std::span<const NameAlias> aliases = {})
{
    NameTable table;
    table.reserve(Count + aliases.size());
    for (size_t i = 0; i < Count; ++i)
        table.push_back({names[i], int32_t(i)});
    for (const NameAlias& alias : aliases)
        table.push_back({alias.name, alias.index});
    // Sorting loses the list position, which is why each entry carries its index. The order must
    // be the same strcmp order that Find searches by.
    std::sort(table.begin(), table.end(),
              [](const NameEntry& a, const NameEntry& b) { return std::strcmp(a.name, b.name) < 0; });
    return table;
}

bool Find(const NameTable* table, const char* name, int32_t* index)
{
    if (!table || !name)
        return false;
    // Stops at the first entry not less than the name, which need not be a match: "blue" among the
    // textures stops at "bump". The equality test below turns that into a miss.
    const auto it = std::lower_bound(table->begin(), table->end(), name,
                                     [](const NameEntry& entry, const char* key)
                                     { return std::strcmp(entry.name, key) < 0; });
    if (it == table->end() || std::strcmp(it->name, name) != 0)
        return false;
    // Written only on success, so after a miss the caller's variable keeps its old value.
    if (index)
        *index = it->index;
    return true;
}

template <size_t Count> const char* NameAt(const char* const (&names)[Count], int32_t index)
{
    // The sign is tested before the conversion, since a negative index would become a huge
    // unsigned number; -1 and Count both give null.
    return index >= 0 && size_t(index) < Count ? names[index] : nullptr;
}
} // namespace

const char* GetBuiltinPerObjectMatrixName(int32_t index)
{
    return NameAt(kPerObjectMatrixNames, index);
}

const char* GetBuiltinVectorName(int32_t index)
{
    return NameAt(kVectorNames, index);
}

const char* GetBuiltinMatrixName(int32_t index)
{
    return NameAt(kMatrixNames, index);
}

const char* GetBuiltinTextureName(int32_t index)
{
    return NameAt(kTextureNames, index);
}

void BuildBuiltinParamNameTables()
{
    // Building again would leak the first tables. After a destroy the pointer is null, so a new
    // build works.
    if (s_Tables)
        return;
    // The initialisers follow the member order of NameTables; swapping two would compile and send
    // lookups to the wrong family.
    s_Tables = new NameTables{BuildTable(kPerObjectMatrixNames), BuildTable(kVectorNames, kVectorAliases),
                              BuildTable(kMatrixNames, kMatrixAliases), BuildTable(kTextureNames)};
}

void DestroyBuiltinParamNameTables()
{
    delete s_Tables;
    // Makes later lookups miss instead of reading freed tables, and a second destroy harmless.
    s_Tables = nullptr;
}

bool FindBuiltinPerObjectMatrix(const char* name, int32_t* index)
{
    // Without tables Find receives null and reports a miss, so callers need not check whether the
    // build has run.
    return Find(s_Tables ? &s_Tables->perObjectMatrices : nullptr, name, index);
}

bool FindBuiltinVector(const char* name, int32_t* index)
{
    return Find(s_Tables ? &s_Tables->vectors : nullptr, name, index);
}

bool FindBuiltinMatrix(const char* name, int32_t* index)
{
    return Find(s_Tables ? &s_Tables->matrices : nullptr, name, index);
}

bool FindBuiltinTexture(const char* name, int32_t* index)
{
    return Find(s_Tables ? &s_Tables->textures : nullptr, name, index);
}
