#pragma once

// Stand-ins for the readers' key texts until their branches land them in CharacterTexts.h.
namespace Puppet
{
inline constexpr const char* kSettingNameKey = "name";
inline constexpr const char* kSettingModelKey = "model";
inline constexpr const char* kSettingTexturesKey = "textures";
inline constexpr const char* kSettingHitAreasKey = "hit_areas";
inline constexpr const char* kSettingIdKey = "id";
inline constexpr const char* kSettingPhysicsKey = "physics";
inline constexpr const char* kSettingPoseKey = "pose";
inline constexpr const char* kSettingExpressionsKey = "expressions";
inline constexpr const char* kSettingFileKey = "file";
inline constexpr const char* kSettingMotionsKey = "motions";
inline constexpr const char* kSettingSoundKey = "sound";
inline constexpr const char* kSettingFadeInKey = "fade_in";
inline constexpr const char* kSettingFadeOutKey = "fade_out";
inline constexpr const char* kSettingLayoutKey = "layout";
inline constexpr const char* kSettingInitParamsKey = "init_params";
inline constexpr const char* kSettingInitPartsVisibleKey = "init_parts_visible";
inline constexpr const char* kSettingValueKey = "val";
inline constexpr const char* kExpressionParamsKey = "params";
inline constexpr const char* kExpressionCalcKey = "calc";
inline constexpr const char* kExpressionDefKey = "def";
inline constexpr const char* kExpressionCalcAdd = "add";
inline constexpr const char* kExpressionCalcMultiply = "mult";
inline constexpr const char* kExpressionCalcSet = "set";
inline constexpr const char* kPhysicsHairsKey = "physics_hair";
inline constexpr const char* kPhysicsSetupKey = "setup";
inline constexpr const char* kPhysicsLengthKey = "length";
inline constexpr const char* kPhysicsResistanceKey = "regist";
inline constexpr const char* kPhysicsMassKey = "mass";
inline constexpr const char* kPhysicsSourcesKey = "src";
inline constexpr const char* kPhysicsTargetsKey = "targets";
inline constexpr const char* kPhysicsKindKey = "ptype";
inline constexpr const char* kPhysicsScaleKey = "scale";
inline constexpr const char* kPhysicsWeightKey = "weight";
inline constexpr const char* kPhysicsKindX = "x";
inline constexpr const char* kPhysicsKindY = "y";
inline constexpr const char* kPhysicsKindAngle = "angle";
inline constexpr const char* kPhysicsKindAngleVelocity = "angle_v";
inline constexpr const char* kPosePartsVisibleKey = "parts_visible";
inline constexpr const char* kPoseGroupKey = "group";
inline constexpr const char* kPoseLinkKey = "link";
inline constexpr const char* kPoseVisibilityPrefix = "VISIBLE:";
inline constexpr const char* kResourceBytesSuffix = ".bytes";
inline constexpr const char* kMotionVisibilityPrefix = "VISIBLE:";
inline constexpr const char* kMotionLayoutPrefix = "LAYOUT:";
inline constexpr const char* kMotionLayoutAnchorX = "ANCHOR_X";
inline constexpr const char* kMotionLayoutAnchorY = "ANCHOR_Y";
inline constexpr const char* kMotionLayoutScaleX = "SCALE_X";
inline constexpr const char* kMotionLayoutScaleY = "SCALE_Y";
inline constexpr const char* kMotionLayoutX = "X";
inline constexpr const char* kMotionLayoutY = "Y";
inline constexpr const char* kMotionFpsDirective = "fps";
inline constexpr const char* kMotionFadeInDirective = "fadein";
inline constexpr const char* kMotionFadeOutDirective = "fadeout";
} // namespace Puppet
