/*
 * Gives scripts their application-wide calls by passing nearly all of them straight to engine
 * functions, each reached through a slot constant that carries its full name and signature. Two
 * methods differ: LoadScene goes through SceneManager, and CallLogCallback runs in the other
 * direction, handing a log entry to the script callbacks held in static fields. Apart from those
 * two callbacks no state is kept here, so each getter asks the engine anew and nothing is cached.
 */
#include "Scripts/EngineAPI/Platform/Application.h"

#include "Scripts/EngineAPI/Core/InternalCallSlot.h"
#include "Scripts/EngineAPI/Loading/SceneManager.h"

using calvex::MA::Public;
using calvex::MA::Static;

namespace OrvelEngine
{
namespace
{
// The signature in the template and the one in the text describe the same function and have to
// change together: calvex::String* stands for System.String and int32_t for System.Int32.
// Enumerations such as the platform or the language cross as plain int32_t.
InternalCall<void()> s_Quit{"OrvelEngine.Application::Quit()"};
InternalCall<void(calvex::String*, int32_t)> s_RequestScreenshot{
    "OrvelEngine.Application::RequestScreenshot(System.String,System.Int32)"};
InternalCall<int32_t()> s_GetInstallMode{"OrvelEngine.Application::get_installMode()"};
InternalCall<calvex::String*()> s_GetDataPath{"OrvelEngine.Application::get_dataPath()"};
InternalCall<calvex::String*()> s_GetPersistentDataPath{"OrvelEngine.Application::get_persistentDataPath()"};
InternalCall<bool()> s_GetIsPlaying{"OrvelEngine.Application::get_isPlaying()"};
InternalCall<bool()> s_GetIsEditor{"OrvelEngine.Application::get_isEditor()"};
InternalCall<bool()> s_GetIsWebPlayer{"OrvelEngine.Application::get_isWebPlayer()"};
InternalCall<int32_t()> s_GetPlatform{"OrvelEngine.Application::get_platform()"};
InternalCall<bool()> s_GetIsHumanControllingUs{"OrvelEngine.Application::get_isHumanControllingUs()"};
InternalCall<calvex::String*()> s_GetOrvelVersion{"OrvelEngine.Application::get_orvelVersion()"};
InternalCall<calvex::String*()> s_GetVersion{"OrvelEngine.Application::get_version()"};
InternalCall<calvex::String*()> s_GetBundleIdentifier{"OrvelEngine.Application::get_bundleIdentifier()"};
InternalCall<calvex::String*()> s_GetCloudProjectId{"OrvelEngine.Application::get_cloudProjectId()"};
InternalCall<void(calvex::String*)> s_OpenURL{"OrvelEngine.Application::OpenURL(System.String)"};
InternalCall<int32_t()> s_GetSystemLanguage{"OrvelEngine.Application::get_systemLanguage()"};
InternalCall<int32_t()> s_GetInternetReachability{"OrvelEngine.Application::get_internetReachability()"};
// The two literals join into one name without a gap, the slash marking a type nested in
// Application. The delegate crosses as a plain MObject*, so the template no longer shows which
// arguments the callback takes.
InternalCall<bool(calvex::MObject*)> s_RequestAdvertisingIdentifierAsync{
    "OrvelEngine.Application::RequestAdvertisingIdentifierAsync(OrvelEngine.Application/"
    "AdvertisingIdentifierCallback)"};
} // namespace

// Properties are registered as their get_ methods, and every entry carries Static because no
// method here uses an instance. An entry's text is the name seen through reflection, so renaming
// the C++ method alone does not change it.
void Application::Reflect(calvex::ClassBuilder<Application>& r)
{
    r.Method("Quit", &Application::Quit, Public | Static);
    r.Method("LoadScene", &Application::LoadScene, Public | Static);
    r.Method("RequestScreenshot", &Application::RequestScreenshot, Public | Static);
    r.Method("CallLogCallback", &Application::CallLogCallback, Public | Static);
    r.Method("get_installMode", &Application::get_installMode, Public | Static);
    r.Method("get_dataPath", &Application::get_dataPath, Public | Static);
    r.Method("get_persistentDataPath", &Application::get_persistentDataPath, Public | Static);
    r.Method("RequestAdvertisingIdentifierAsync", &Application::RequestAdvertisingIdentifierAsync,
             Public | Static);
    r.Method("get_isPlaying", &Application::get_isPlaying, Public | Static);
    r.Method("get_isEditor", &Application::get_isEditor, Public | Static);
    r.Method("get_isWebPlayer", &Application::get_isWebPlayer, Public | Static);
    r.Method("get_platform", &Application::get_platform, Public | Static);
    r.Method("get_isHumanControllingUs", &Application::get_isHumanControllingUs, Public | Static);
    r.Method("get_orvelVersion", &Application::get_orvelVersion, Public | Static);
    r.Method("get_version", &Application::get_version, Public | Static);
    r.Method("get_bundleIdentifier", &Application::get_bundleIdentifier, Public | Static);
    r.Method("get_cloudProjectId", &Application::get_cloudProjectId, Public | Static);
    r.Method("OpenURL", &Application::OpenURL, Public | Static);
    r.Method("get_systemLanguage", &Application::get_systemLanguage, Public | Static);
    r.Method("get_internetReachability", &Application::get_internetReachability, Public | Static);
}

void Application::CallLogCallback(calvex::Ref<calvex::String> logString,
                                  calvex::Ref<calvex::String> stackTrace, int32_t type,
                                  bool invokedOnMainThread)
{
    // Two separate tests, not an either-or: with both callbacks set, a main-thread entry is
    // delivered twice, while an entry from another thread reaches only the second. The emptiness
    // checks let either callback be unset without affecting the other.
    if (invokedOnMainThread && !s_LogCallbackHandler.IsEmpty())
        s_LogCallbackHandler(logString, stackTrace, type);
    if (!s_LogCallbackHandlerThreaded.IsEmpty())
        s_LogCallbackHandlerThreaded(logString, stackTrace, type);
}

void Application::Quit()
{
    s_Quit();
}

void Application::LoadScene(calvex::Ref<calvex::String> sceneName)
{
    // Single is fixed here, so callers who want to keep the loaded scenes have to go to
    // SceneManager themselves. The request does not pass through a slot of this class.
    SceneManagement::SceneManager::LoadScene(std::move(sceneName), SceneManagement::LoadSceneMode::Single);
}

void Application::RequestScreenshot(calvex::Ref<calvex::String> path, int32_t superSize)
{
    // The slot takes a bare pointer. The by-value parameter holds its reference until this method
    // returns, which keeps the string alive for the length of the call. superSize is passed on
    // unchecked, zero and negative values included.
    s_RequestScreenshot(path.Get(), superSize);
}
} // namespace OrvelEngine

namespace OrvelEngine
{
int32_t Application::get_installMode()
{
    return s_GetInstallMode();
}

calvex::Ref<calvex::String> Application::get_dataPath()
{
    // The slot hands back a bare String*, and wrapping it at once means callers only ever hold a
    // counted reference. The other text getters do the same.
    return calvex::Ref<calvex::String>(s_GetDataPath());
}

calvex::Ref<calvex::String> Application::get_persistentDataPath()
{
    return calvex::Ref<calvex::String>(s_GetPersistentDataPath());
}
} // namespace OrvelEngine

namespace OrvelEngine
{
bool Application::get_isPlaying()
{
    return s_GetIsPlaying();
}

bool Application::get_isEditor()
{
    return s_GetIsEditor();
}

bool Application::get_isWebPlayer()
{
    return s_GetIsWebPlayer();
}

int32_t Application::get_platform()
{
    return s_GetPlatform();
}

bool Application::get_isHumanControllingUs()
{
    return s_GetIsHumanControllingUs();
}

calvex::Ref<calvex::String> Application::get_orvelVersion()
{
    return calvex::Ref<calvex::String>(s_GetOrvelVersion());
}

calvex::Ref<calvex::String> Application::get_version()
{
    return calvex::Ref<calvex::String>(s_GetVersion());
}

calvex::Ref<calvex::String> Application::get_bundleIdentifier()
{
    return calvex::Ref<calvex::String>(s_GetBundleIdentifier());
}

calvex::Ref<calvex::String> Application::get_cloudProjectId()
{
    return calvex::Ref<calvex::String>(s_GetCloudProjectId());
}

void Application::OpenURL(calvex::Ref<calvex::String> url)
{
    s_OpenURL(url.Get());
}

int32_t Application::get_systemLanguage()
{
    return s_GetSystemLanguage();
}

int32_t Application::get_internetReachability()
{
    return s_GetInternetReachability();
}
} // namespace OrvelEngine

namespace OrvelEngine
{
bool Application::RequestAdvertisingIdentifierAsync(AdvertisingIdentifierCallback callback)
{
    // List() strips the typed delegate down to the list object the slot accepts. From here on the
    // compiler no longer checks the callback's arguments, so whoever invokes it must pass text,
    // bool and text in that order.
    return s_RequestAdvertisingIdentifierAsync(callback.List().Get());
}
} // namespace OrvelEngine
