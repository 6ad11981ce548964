/*
 * Holds the table of stored fields whose integers have named values and checks manifest fields
 * against it. CheckEnumFields picks the rows of one class, looks each field up by its path and
 * refuses a number outside its list, with AllowedValuesText wording the choices. EnumFields hands
 * out the same table, so whatever is made from it agrees with the check.
 */
#include "Tools/OrvelBuild/EnumFields.h"

#include "Tools/OrvelBuild/Manifest.h"

#include <algorithm>
#include <string_view>

namespace
{
constexpr EnumValue kClearFlags[] = {{1, "Skybox"}, {2, "SolidColor"}, {3, "Depth"}, {4, "Nothing"}};
// Only the camera may say -1. The player settings have a field of the same name with the shorter
// list below, so a field is matched together with its class.
constexpr EnumValue kCameraRenderingPaths[] = {{-1, "UsePlayerSettings"},
                                               {0, "VertexLit"},
                                               {1, "Forward"},
                                               {2, "DeferredLighting"},
                                               {3, "DeferredShading"}};
constexpr EnumValue kRenderingPaths[] = {
    {0, "VertexLit"}, {1, "Forward"}, {2, "DeferredLighting"}, {3, "DeferredShading"}};
constexpr EnumValue kLightTypes[] = {{0, "Spot"}, {1, "Directional"}, {2, "Point"}, {3, "Area"}};
constexpr EnumValue kLightRenderModes[] = {{0, "Auto"}, {1, "Important"}, {2, "NotImportant"}};
constexpr EnumValue kShadowTypes[] = {{0, "None"}, {1, "Hard"}, {2, "Soft"}};
constexpr EnumValue kFogModes[] = {{1, "Linear"}, {2, "Exponential"}, {3, "ExponentialSquared"}};
// The value 2 is missing here, as 3 is from kSkinQualities, so a number is compared with each
// entry and not with a range.
constexpr EnumValue kAmbientModes[] = {{0, "Skybox"}, {1, "Trilight"}, {3, "Flat"}, {4, "Custom"}};
constexpr EnumValue kReflectionModes[] = {{0, "Skybox"}, {1, "Custom"}};
constexpr EnumValue kSkinQualities[] = {{0, "Auto"}, {1, "Bone1"}, {2, "Bones2"}, {4, "Bones4"}};

constexpr EnumField kEnumFields[] = {
    {"Camera", "m_ClearFlags", kClearFlags},
    {"Camera", "m_RenderingPath", kCameraRenderingPaths},
    {"Light", "m_Type", kLightTypes},
    {"Light", "m_RenderMode", kLightRenderModes},
    {"Light", "m_Shadows.m_Type", kShadowTypes},
    {"RenderSettings", "m_FogMode", kFogModes},
    {"RenderSettings", "m_AmbientMode", kAmbientModes},
    {"RenderSettings", "m_DefaultReflectionMode", kReflectionModes},
    {"SkinnedMeshRenderer", "m_Quality", kSkinQualities},
    {"PlayerSettings", "m_RenderingPath", kRenderingPaths},
    {"PlayerSettings", "m_MobileRenderingPath", kRenderingPaths},
};
} // namespace

std::span<const EnumField> EnumFields()
{
    // The span views a constant array of static lifetime, so it stays valid after the call.
    return kEnumFields;
}

std::string AllowedValuesText(const EnumField& field)
{
    std::string text;
    for (size_t i = 0; i < field.values.size(); ++i)
    {
        // Nothing precedes the first value, " or " precedes the last and a comma those between, so
        // two values give "0 (Skybox) or 1 (Custom)".
        if (i != 0)
            text += i + 1 == field.values.size() ? " or " : ", ";
        text += std::to_string(field.values[i].value) + " (" + field.values[i].name + ")";
    }
    return text;
}

void CheckEnumFields(const toml::table& fields, const std::string& className, const std::string& key)
{
    for (const EnumField& field : kEnumFields)
    {
        // The loop goes on after a match, because a class such as Camera has several rows.
        if (className != field.className)
            continue;
        const toml::node* value = AtPath(fields, field.field);
        if (value == nullptr || !value->is_integer())
            continue; // absent, or refused as the wrong kind by the field encoder
        // Compared at 64 bits: cut to 32, a number such as 4294967297 would become 1 and pass.
        const int64_t number = value->as_integer()->get();
        if (std::none_of(field.values.begin(), field.values.end(),
                         [&](const EnumValue& allowed) { return allowed.value == number; }))
            FailAt(*value, Joined(key, field.field),
                   "expected " + AllowedValuesText(field) + ", found " + std::to_string(number));
    }
}
