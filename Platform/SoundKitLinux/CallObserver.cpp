/*
 * Keeps one observer function and its user pointer for the process and passes calls to it.
 */
#include "Platform/SoundKitLinux/CallObserver.h"

#include <atomic>

namespace skit
{
namespace
{
std::atomic<FMOD_CALL_OBSERVER> g_Observer{nullptr};
std::atomic<void*> g_User{nullptr};
} // namespace

void SetCallObserver(FMOD_CALL_OBSERVER observer, void* user)
{
    // Stored before the observer: the release and acquire pair then shows the matching user
    // pointer to whoever sees the observer.
    g_User.store(user, std::memory_order_relaxed);
    g_Observer.store(observer, std::memory_order_release);
}

FMOD_RESULT ObserveCall(const char* object, const char* call)
{
    FMOD_CALL_OBSERVER observer = g_Observer.load(std::memory_order_acquire);
    return observer != nullptr ? observer(object, call, g_User.load(std::memory_order_relaxed)) : FMOD_OK;
}
} // namespace skit
