#pragma once

#include "Platform/Calvex/Calvex.h"
#include "Platform/Calvex/Delegate.h"

namespace OrvelEngine
{
class Application : public calvex::MObject
{
    CALVEX_CLASS(Application, calvex::MObject);
    // The application quits once the current frame is done.
    static void Quit();
    // The named scene replaces the loaded ones from the next frame; an unknown name is logged
    // and changes nothing.
    static void LoadScene(calvex::Ref<calvex::String> sceneName);
    // The frame presented next is stored as a PNG file at path, superSize
    // times the screen size for a factor of 2 or more.
    static void RequestScreenshot(calvex::Ref<calvex::String> path, int32_t superSize);
    // (message, stack trace, log type: 0 error, 1 assert, 2 warning, 3 log, 4 exception).
    using LogMessageCallback =
        calvex::Delegate<void(calvex::Ref<calvex::String>, calvex::Ref<calvex::String>, int32_t)>;
    // The scripts' log callbacks, empty when unset: the first hears entries
    // logged on the main thread, the second every entry.
    static inline LogMessageCallback s_LogCallbackHandler;
    static inline LogMessageCallback s_LogCallbackHandlerThreaded;
    // Called by the engine for each log entry: the first callback when the
    // entry was logged on the main thread, then the second. What a callback
    // logs itself reaches no callback (the log drops re-entered entries).
    static void CallLogCallback(calvex::Ref<calvex::String> logString, calvex::Ref<calvex::String> stackTrace,
                                int32_t type, bool invokedOnMainThread);
    // How the application was distributed: 0 unknown (store builds), 1 a
    // profile listing no devices, 2 development, 3 ad hoc, 4 all devices.
    static int32_t get_installMode();
    // The bundle's "Data" folder, and the documents folder (made when missing;
    // empty when there is none or it cannot be made).
    static calvex::Ref<calvex::String> get_dataPath();
    static calvex::Ref<calvex::String> get_persistentDataPath();

    // (advertising identifier, tracking enabled, error text).
    using AdvertisingIdentifierCallback =
        calvex::Delegate<void(calvex::Ref<calvex::String>, bool, calvex::Ref<calvex::String>)>;
    // The callback is called once with the platform's answer (here at once:
    // an empty identifier, tracking off, no error); true, the request being
    // supported. An exception the callback raises is logged.
    static bool RequestAdvertisingIdentifierAsync(AdvertisingIdentifierCallback callback);

    // Always true in the player; no editor or web player runs these scripts.
    static bool get_isPlaying();
    static bool get_isEditor();
    static bool get_isWebPlayer();
    // The runtime platform code: 8.
    static int32_t get_platform();
    // False when the command line holds "-batchmode" or "-automated".
    static bool get_isHumanControllingUs();
    static calvex::Ref<calvex::String> get_orvelVersion();
    // The bundle's version and identifier; empty when it gives none.
    static calvex::Ref<calvex::String> get_version();
    static calvex::Ref<calvex::String> get_bundleIdentifier();
    static calvex::Ref<calvex::String> get_cloudProjectId();
    // Hands the URL, unchanged, to the application to open outside the game.
    static void OpenURL(calvex::Ref<calvex::String> url);
    // The user's language as the SystemLanguage number: 42 when unknown.
    static int32_t get_systemLanguage();
    // 0 not reachable, 1 through a carrier network, 2 through a local network.
    static int32_t get_internetReachability();
};
} // namespace OrvelEngine
