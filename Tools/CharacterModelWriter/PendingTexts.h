#pragma once

// Stand-ins for the setting's and the expressions' key texts until their branch lands them in
// CharacterTexts.h, with the texts it announced.
namespace Puppet
{
inline constexpr const char* kSettingNameKey = "name";
inline constexpr const char* kSettingModelKey = "model";
inline constexpr const char* kSettingTexturesKey = "textures";
inline constexpr const char* kSettingHitAreasKey = "hitAreas";
inline constexpr const char* kSettingIdKey = "id";
inline constexpr const char* kSettingPhysicsKey = "physics";
inline constexpr const char* kSettingPoseKey = "pose";
inline constexpr const char* kSettingExpressionsKey = "expressions";
inline constexpr const char* kSettingFileKey = "file";
inline constexpr const char* kSettingMotionsKey = "motions";
inline constexpr const char* kSettingSoundKey = "sound";
inline constexpr const char* kSettingFadeInKey = "fadeIn";
inline constexpr const char* kSettingFadeOutKey = "fadeOut";
inline constexpr const char* kSettingLayoutKey = "layout";
inline constexpr const char* kSettingInitParametersKey = "initialParameters";
inline constexpr const char* kSettingInitPartsVisibleKey = "initialPartVisibilities";
inline constexpr const char* kSettingValueKey = "value";
inline constexpr const char* kExpressionParamsKey = "parameters";
inline constexpr const char* kExpressionCalcKey = "calc";
inline constexpr const char* kExpressionDefKey = "default";
inline constexpr const char* kExpressionCalcAdd = "add";
inline constexpr const char* kExpressionCalcMultiply = "multiply";
inline constexpr const char* kExpressionCalcSet = "set";
inline constexpr const char* kResourceBytesSuffix = ".bytes";
} // namespace Puppet
