#pragma once

#include <cstdint>

// The names of the shader parameters the device computes itself, in four
// families. A name's position in its list is its built-in index: into the
// device's value block, and the low bits of its shader property identifier.
// These lists are the one source of those names.

constexpr int32_t kBuiltinPerObjectMatrixCount = 6;
constexpr int32_t kBuiltinVectorCount = 118;
constexpr int32_t kBuiltinMatrixCount = 17;
constexpr int32_t kBuiltinTextureCount = 24;

// Indices the device itself writes.
enum BuiltinVectorIndex : int32_t
{
    kShaderVecLightPosition0 = 8,
    kShaderVecWorldSpaceCameraPos = 36,
    kShaderVecProjectionParams = 38,
    kShaderVecScreenParams = 39,
    kShaderVecZBufferParams = 40,
    kShaderVecOrthoParams = 41,
    kShaderVecLightShadowBias = 50,
    kShaderVecShadowFadeCenterAndType = 59,
    kShaderVecLODFade = 60,
    kShaderVecTime = 70,
    kShaderVecSinTime = 71,
    kShaderVecCosTime = 72,
    kShaderVecPiTime = 73,
    kShaderVecDeltaTime = 74,
    kShaderVecColorSpaceGrey = 84,
    kShaderVecColorSpaceDouble = 85,
    kShaderVecColorSpaceLuminance = 86,
    kShaderVecCameraWorldClipPlanes0 = 88, // six in a row
    kShaderVecColorSpaceDielectricSpec = 97,
};
enum BuiltinMatrixIndex : int32_t
{
    kShaderMatView = 0,
    kShaderMatProj = 1,
    kShaderMatViewProj = 2,
    kShaderMatWorldToCamera = 3,
    kShaderMatCameraToWorld = 4,
    kShaderMatCameraProjection = 15,
    kShaderMatCameraInvProjection = 16,
};

// The canonical name at an index; null outside the list.
const char* GetBuiltinPerObjectMatrixName(int32_t index);
const char* GetBuiltinVectorName(int32_t index);
const char* GetBuiltinMatrixName(int32_t index);
const char* GetBuiltinTextureName(int32_t index);

// Name-to-index tables of the four families, with the older names that
// resolve to a canonical index. Built once by the shader property names'
// initialisation (a second build does nothing) and destroyed by its cleanup;
// lookups outside that span find nothing. Main thread; read-only once built.
void BuildBuiltinParamNameTables();
void DestroyBuiltinParamNameTables();

// Exact, case-sensitive match; on success writes the index (index may be null).
bool FindBuiltinPerObjectMatrix(const char* name, int32_t* index);
bool FindBuiltinVector(const char* name, int32_t* index);
bool FindBuiltinMatrix(const char* name, int32_t* index);
bool FindBuiltinTexture(const char* name, int32_t* index);
