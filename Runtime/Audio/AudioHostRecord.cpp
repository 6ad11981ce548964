/*
 * Provides the process-wide audio host record, built on the first call.
 */
#include "Runtime/Audio/AudioHostRecord.h"

AudioHostRecord& GetAudioHostRecord()
{
    static AudioHostRecord record;
    return record;
}
