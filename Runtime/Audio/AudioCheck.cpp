#include "Runtime/Audio/AudioCheck.h"

#include "Runtime/Core/Logging/LogString.h"
#include "Runtime/Core/Utilities/Format.h"

void LogFailedAudioCall(skit::FMOD_RESULT result, const char* file, int line, const char* call)
{
    ORVEL_LOG_ERROR(
        Format("%s(%d) : Error executing %s (%s)", file, line, call, skit::FMOD_ErrorString(result)).c_str());
}
