#pragma once

#include "Platform/SoundKitLinux/Result.h"

// The kit's plain types: modes, units, speaker modes, records passed in and
// out and the callback signatures. Numbers are fixed; callers store them.
namespace skit
{
class System;
class Sound;
class Channel;
class ChannelGroup;
class DSP;
class DSPConnection;

using FMOD_MODE = unsigned int;
constexpr FMOD_MODE FMOD_DEFAULT = 0x0;
constexpr FMOD_MODE FMOD_LOOP_OFF = 0x1;
constexpr FMOD_MODE FMOD_LOOP_NORMAL = 0x2;
constexpr FMOD_MODE FMOD_LOOP_BIDI = 0x4;
constexpr FMOD_MODE FMOD_2D = 0x8;
constexpr FMOD_MODE FMOD_3D = 0x10;
constexpr FMOD_MODE FMOD_HARDWARE = 0x20; // taken, played as software
constexpr FMOD_MODE FMOD_SOFTWARE = 0x40;
constexpr FMOD_MODE FMOD_CREATESTREAM = 0x80;
constexpr FMOD_MODE FMOD_CREATESAMPLE = 0x100;
constexpr FMOD_MODE FMOD_CREATECOMPRESSEDSAMPLE = 0x200;
constexpr FMOD_MODE FMOD_OPENUSER = 0x400;
constexpr FMOD_MODE FMOD_OPENMEMORY = 0x800;
constexpr FMOD_MODE FMOD_OPENRAW = 0x1000;
constexpr FMOD_MODE FMOD_OPENONLY = 0x2000;
constexpr FMOD_MODE FMOD_ACCURATETIME = 0x4000;
constexpr FMOD_MODE FMOD_NONBLOCKING = 0x10000;

// A playing mode changed by setMode: only the loop (off or normal) and 2D/3D bits given change.
inline FMOD_MODE MergeMode(FMOD_MODE current, FMOD_MODE mode)
{
    constexpr FMOD_MODE loops = FMOD_LOOP_OFF | FMOD_LOOP_NORMAL | FMOD_LOOP_BIDI;
    if ((mode & loops) != 0)
        current = (current & ~loops) | ((mode & FMOD_LOOP_NORMAL) != 0 ? FMOD_LOOP_NORMAL : FMOD_LOOP_OFF);
    if ((mode & (FMOD_2D | FMOD_3D)) != 0)
        current = (current & ~(FMOD_2D | FMOD_3D)) | ((mode & FMOD_3D) != 0 ? FMOD_3D : FMOD_2D);
    return current;
}

using FMOD_TIMEUNIT = unsigned int;
constexpr FMOD_TIMEUNIT FMOD_TIMEUNIT_MS = 0x1;
constexpr FMOD_TIMEUNIT FMOD_TIMEUNIT_PCM = 0x2;
constexpr FMOD_TIMEUNIT FMOD_TIMEUNIT_PCMBYTES = 0x4;
constexpr FMOD_TIMEUNIT FMOD_TIMEUNIT_RAWBYTES = 0x8;

enum FMOD_SPEAKERMODE
{
    FMOD_SPEAKERMODE_RAW = 0,
    FMOD_SPEAKERMODE_MONO = 1,
    FMOD_SPEAKERMODE_STEREO = 2,
    FMOD_SPEAKERMODE_QUAD = 3,
    FMOD_SPEAKERMODE_SURROUND = 4,
    FMOD_SPEAKERMODE_5POINT1 = 5,
    FMOD_SPEAKERMODE_7POINT1 = 6,
    FMOD_SPEAKERMODE_SRS5_1_MATRIX = 7,
};

// Output channels of a speaker mode this kit plays (1..6), 0 for any other.
int SpeakerModeChannels(int mode);

enum FMOD_OUTPUTTYPE
{
    FMOD_OUTPUTTYPE_AUTODETECT = 0,
    // A thread mixing at real time into nothing.
    FMOD_OUTPUTTYPE_NOSOUND = 2,
    // Mixes only in System::mixManual, appending to the file of System::setManualOutputFile.
    FMOD_OUTPUTTYPE_MANUAL = 5,
    // SDL2's audio device; its callback pulls the blocks.
    FMOD_OUTPUTTYPE_SDL = 20,
};

enum FMOD_SOUND_FORMAT
{
    FMOD_SOUND_FORMAT_NONE = 0,
    FMOD_SOUND_FORMAT_PCM8 = 1,
    FMOD_SOUND_FORMAT_PCM16 = 2,
    FMOD_SOUND_FORMAT_PCM24 = 3,
    FMOD_SOUND_FORMAT_PCM32 = 4,
    FMOD_SOUND_FORMAT_PCMFLOAT = 5,
};

enum FMOD_SOUND_TYPE
{
    FMOD_SOUND_TYPE_UNKNOWN = 0,
    FMOD_SOUND_TYPE_FSB = 8, // the engine's sound bank
    FMOD_SOUND_TYPE_IT = 10,
    FMOD_SOUND_TYPE_MOD = 12,
    FMOD_SOUND_TYPE_MPEG = 13,
    FMOD_SOUND_TYPE_RAW = 14,
    FMOD_SOUND_TYPE_USER = 16,
    FMOD_SOUND_TYPE_S3M = 17,
    FMOD_SOUND_TYPE_WAV = 20,
    FMOD_SOUND_TYPE_XM = 21,
};

enum FMOD_OPENSTATE
{
    FMOD_OPENSTATE_READY = 0,
    FMOD_OPENSTATE_LOADING = 1,
    FMOD_OPENSTATE_ERROR = 2,
};

enum FMOD_DELAYTYPE
{
    FMOD_DELAYTYPE_END_MS = 0,
    FMOD_DELAYTYPE_DSPCLOCK_START = 1,
    FMOD_DELAYTYPE_DSPCLOCK_END = 2,
    FMOD_DELAYTYPE_DSPCLOCK_PAUSE = 3,
    FMOD_DELAYTYPE_MAX = 4,
};

enum FMOD_CHANNELINDEX
{
    FMOD_CHANNEL_FREE = -1,
    FMOD_CHANNEL_REUSE = -2,
};

enum FMOD_CHANNEL_CALLBACKTYPE
{
    FMOD_CHANNEL_CALLBACKTYPE_END = 0,
};

enum FMOD_SYSTEM_CALLBACKTYPE
{
    FMOD_SYSTEM_CALLBACKTYPE_DEVICELISTCHANGED = 0,
};

enum FMOD_DSP_TYPE
{
    FMOD_DSP_TYPE_UNKNOWN = 0,
    FMOD_DSP_TYPE_MIXER = 1,
};

using FMOD_INITFLAGS = unsigned int;
constexpr FMOD_INITFLAGS FMOD_INIT_NORMAL = 0;

using FMOD_CAPS = unsigned int;
constexpr FMOD_CAPS FMOD_CAPS_NONE = 0;

using FMOD_MEMORY_TYPE = unsigned int;
constexpr FMOD_MEMORY_TYPE FMOD_MEMORY_ALL = 0xFFFFFFFF;

enum FMOD_DSP_RESAMPLER
{
    FMOD_DSP_RESAMPLER_LINEAR = 1,
};

struct FMOD_VECTOR
{
    float x, y, z;
};

// Reverb send levels of a channel; kept and answered, not mixed by this kit.
struct FMOD_REVERB_CHANNELPROPERTIES
{
    int Direct = 0;
    int Room = 0;
    unsigned int Flags = 0;
    DSP* ConnectionPoint = nullptr;
};

// The C types of callbacks name the objects as opaque records.
using FMOD_SOUND = Sound;
using FMOD_CHANNEL = Channel;
using FMOD_SYSTEM = System;

using FMOD_SOUND_PCMREADCALLBACK = FMOD_RESULT (*)(FMOD_SOUND* sound, void* data, unsigned int datalen);
using FMOD_SOUND_PCMSETPOSCALLBACK = FMOD_RESULT (*)(FMOD_SOUND* sound, int subsound, unsigned int position,
                                                     FMOD_TIMEUNIT postype);
using FMOD_CHANNEL_CALLBACK = FMOD_RESULT (*)(FMOD_CHANNEL* channel, FMOD_CHANNEL_CALLBACKTYPE type,
                                              void* commanddata1, void* commanddata2);
using FMOD_SYSTEM_CALLBACK = FMOD_RESULT (*)(FMOD_SYSTEM* system, FMOD_SYSTEM_CALLBACKTYPE type,
                                             void* commanddata1, void* commanddata2);
// Gain of a 3D channel at a distance; asked in System::update, used from the next block.
using FMOD_3D_ROLLOFFCALLBACK = float (*)(FMOD_CHANNEL* channel, float distance);

using FMOD_MEMORY_ALLOCCALLBACK = void* (*)(unsigned int size, FMOD_MEMORY_TYPE type, const char* source);
using FMOD_MEMORY_REALLOCCALLBACK = void* (*)(void* ptr, unsigned int size, FMOD_MEMORY_TYPE type,
                                              const char* source);
using FMOD_MEMORY_FREECALLBACK = void (*)(void* ptr, FMOD_MEMORY_TYPE type, const char* source);

using FMOD_FILE_OPENCALLBACK = FMOD_RESULT (*)(const char* name, int unicode, unsigned int* filesize,
                                               void** handle, void** userdata);
using FMOD_FILE_CLOSECALLBACK = FMOD_RESULT (*)(void* handle, void* userdata);
using FMOD_FILE_READCALLBACK = FMOD_RESULT (*)(void* handle, void* buffer, unsigned int sizebytes,
                                               unsigned int* bytesread, void* userdata);
using FMOD_FILE_SEEKCALLBACK = FMOD_RESULT (*)(void* handle, unsigned int pos, void* userdata);

// What createSound reads beyond name and mode. Fields left 0 take the kit's defaults.
struct FMOD_CREATESOUNDEXINFO
{
    int cbsize = sizeof(FMOD_CREATESOUNDEXINFO);
    unsigned int length = 0;     // bytes of memory data, or of the user sound's PCM
    unsigned int fileoffset = 0; // bytes skipped at the start of a file or memory block
    int numchannels = 0;
    int defaultfrequency = 0;
    FMOD_SOUND_FORMAT format = FMOD_SOUND_FORMAT_NONE;
    unsigned int decodebuffersize = 0;
    int initialsubsound = 0;
    int numsubsounds = 0;
    FMOD_SOUND_PCMREADCALLBACK pcmreadcallback = nullptr;
    FMOD_SOUND_PCMSETPOSCALLBACK pcmsetposcallback = nullptr;
    FMOD_SOUND_TYPE suggestedsoundtype = FMOD_SOUND_TYPE_UNKNOWN;
    void* userdata = nullptr;
    // A sound's own file callbacks; when useropen is set they read the named file instead of the system's.
    FMOD_FILE_OPENCALLBACK useropen = nullptr;
    FMOD_FILE_CLOSECALLBACK userclose = nullptr;
    FMOD_FILE_READCALLBACK userread = nullptr;
    FMOD_FILE_SEEKCALLBACK userseek = nullptr;
};

struct FMOD_DSP_STATE
{
    DSP* instance;
    void* plugindata;
    unsigned short speakermask;
};

using FMOD_DSP_CREATECALLBACK = FMOD_RESULT (*)(FMOD_DSP_STATE* state);
using FMOD_DSP_RELEASECALLBACK = FMOD_RESULT (*)(FMOD_DSP_STATE* state);
using FMOD_DSP_RESETCALLBACK = FMOD_RESULT (*)(FMOD_DSP_STATE* state);
// The output block holds the input when called: a unit that leaves it alone passes its input on.
using FMOD_DSP_READCALLBACK = FMOD_RESULT (*)(FMOD_DSP_STATE* state, float* inbuffer, float* outbuffer,
                                              unsigned int length, int inchannels, int outchannels);
using FMOD_DSP_SETPOSITIONCALLBACK = FMOD_RESULT (*)(FMOD_DSP_STATE* state, unsigned int pos);
using FMOD_DSP_SETPARAMCALLBACK = FMOD_RESULT (*)(FMOD_DSP_STATE* state, int index, float value);
using FMOD_DSP_GETPARAMCALLBACK = FMOD_RESULT (*)(FMOD_DSP_STATE* state, int index, float* value,
                                                  char* valuestr);

struct FMOD_DSP_PARAMETERDESC
{
    float min;
    float max;
    float defaultval;
    char name[16];
    char label[16];
    const char* description;
};

struct FMOD_DSP_DESCRIPTION
{
    char name[32];
    unsigned int version;
    int channels;
    FMOD_DSP_CREATECALLBACK create;
    FMOD_DSP_RELEASECALLBACK release;
    FMOD_DSP_RESETCALLBACK reset;
    FMOD_DSP_READCALLBACK read;
    FMOD_DSP_SETPOSITIONCALLBACK setposition;
    int numparameters;
    FMOD_DSP_PARAMETERDESC* paramdesc;
    FMOD_DSP_SETPARAMCALLBACK setparameter;
    FMOD_DSP_GETPARAMCALLBACK getparameter;
    void* userdata; // the new unit's user data (DSP::getUserData), already inside create
};
} // namespace skit
