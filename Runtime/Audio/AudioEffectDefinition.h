#pragma once

#include "Runtime/Audio/AudioHostRecord.h"

#include <cstddef>
#include <cstdint>

// The records by which a native audio effect describes itself to the engine and
// the state it runs on. Their layouts are fixed (little-endian, 8-byte
// pointers): plugins are built against them. A non-zero result of any
// function means failure.
struct AudioEffectState;

using AudioEffectCreateFunction = int32_t (*)(AudioEffectState* state);
using AudioEffectReleaseFunction = int32_t (*)(AudioEffectState* state);
using AudioEffectResetFunction = int32_t (*)(AudioEffectState* state);
using AudioEffectProcessFunction = int32_t (*)(AudioEffectState* state, float* in, float* out,
                                               uint32_t length, int32_t inChannels, int32_t outChannels);
using AudioEffectSetPositionFunction = int32_t (*)(AudioEffectState* state, uint32_t position);
using AudioEffectSetFloatParameterFunction = int32_t (*)(AudioEffectState* state, int32_t index, float value);
using AudioEffectGetFloatParameterFunction = int32_t (*)(AudioEffectState* state, int32_t index, float* value,
                                                         char* valueText);
using AudioEffectGetFloatBufferFunction = int32_t (*)(AudioEffectState* state, const char* name,
                                                      float* buffer, int32_t sampleCount);

struct AudioEffectParameterDefinition
{
    char name[16];
    char unit[16];
    const char* description;
    float min;
    float max;
    float defaultValue;
    float displayScale;
    float displayExponent;
    uint32_t padding;
};
static_assert(sizeof(AudioEffectParameterDefinition) == 64);

struct AudioEffectDefinition
{
    static constexpr uint64_t kSideChainTarget = 1;
    static constexpr uint64_t kSpatializer = 2;

    uint32_t structSize;
    uint32_t parameterStructSize;
    uint32_t apiVersion;
    uint32_t pluginVersion;
    uint32_t channels;
    uint32_t numParameters;
    uint64_t flags;
    char name[32];
    AudioEffectCreateFunction create;
    AudioEffectReleaseFunction release;
    AudioEffectResetFunction reset;
    AudioEffectProcessFunction process;
    AudioEffectSetPositionFunction setPosition;
    AudioEffectParameterDefinition* parameters;
    AudioEffectSetFloatParameterFunction setFloatParameter;
    AudioEffectGetFloatParameterFunction getFloatParameter;
    AudioEffectGetFloatBufferFunction getFloatBuffer;
};
static_assert(sizeof(AudioEffectDefinition) == 136 && offsetof(AudioEffectDefinition, name) == 32 &&
              offsetof(AudioEffectDefinition, create) == 64 &&
              offsetof(AudioEffectDefinition, parameters) == 104);

// Listener and source matrices (identity at creation) and what the source sets for a spatializer.
struct AudioSpatializerData
{
    float listenerMatrix[16];
    float sourceMatrix[16];
    float spatialBlend;
    float reverbZoneMix;
    float spread;
    float stereoPan;
};

// What an effect sees of its state (80 bytes), zeroed at creation.
struct AudioEffectState
{
    static constexpr uint32_t kSideChainTarget = 8;
    static constexpr uint32_t kHostApiVersion = 0x10300;

    uint32_t structSize;
    uint32_t sampleRate;
    uint64_t currentDSPTick;
    uint64_t previousDSPTick;
    float* sideChainBuffer;
    void* effectData;
    uint32_t flags;
    uint32_t padding;
    AudioHostRecord* host;
    AudioSpatializerData* spatializerData;
    uint32_t dspBufferSize;
    uint32_t hostApiVersion;
    uint64_t reserved;
};
static_assert(sizeof(AudioEffectState) == 80 && offsetof(AudioEffectState, host) == 48 &&
              offsetof(AudioEffectState, dspBufferSize) == 64);
