#pragma once

#include "Platform/SoundKitLinux/Result.h"

// Logs a failed kit call as "file(line) : Error executing call (error text)"
// and goes on: the callers of the kit treat its failures as non-fatal.
void LogFailedAudioCall(skit::FMOD_RESULT result, const char* file, int line, const char* call);

// The file is named without its extension, as the messages have always shown it.
#define AUDIO_CHECK_IN(file, call)                                                                           \
    do                                                                                                       \
    {                                                                                                        \
        skit::FMOD_RESULT audioCheckResult = (call);                                                         \
        if (audioCheckResult != skit::FMOD_OK)                                                               \
            LogFailedAudioCall(audioCheckResult, file, __LINE__, #call);                                     \
    } while (false)
#define AUDIO_CHECK(call) AUDIO_CHECK_IN("Runtime/Audio/AudioManager", call)
