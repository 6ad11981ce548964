/*
 * Passes the global audio pause from scripts to the native engine; the method is static, so the
 * slot takes the flag alone and no listener object.
 */
#include "Scripts/EngineAPI/Audio/AudioListener.h"

#include "Scripts/EngineAPI/Core/InternalCallSlot.h"

using calvex::MA::Public;
using calvex::MA::Static;

namespace OrvelEngine
{
namespace
{
InternalCall<void(bool)> s_SetPause{"OrvelEngine.AudioListener::set_pause(System.Boolean)"};
} // namespace

void AudioListener::Reflect(calvex::ClassBuilder<AudioListener>& r)
{
    r.Method("set_pause", &AudioListener::set_pause, Public | Static);
}

void AudioListener::set_pause(bool pause)
{
    s_SetPause(pause);
}
} // namespace OrvelEngine
