/*
 * Chooses between an SDL window and a headless back end. An explicit option decides outright;
 * otherwise the environment and then SDL itself are tried before falling back to headless. The
 * reason travels in one string, filled by HasDisplay or by SdlBackend::Create, into whichever
 * message is printed.
 */
#include "Tools/OrvelPlayer/PlayerBackend.h"

#include "Platform/AppKitLinux/SdlBackend.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace
{
// SDL's offscreen and dummy drivers open windows nobody sees: no display.
bool HasDisplay(std::string& why)
{
    const char* driver = std::getenv("SDL_VIDEODRIVER");
    if (driver != nullptr && (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0))
    {
        why = std::string("no display: SDL_VIDEODRIVER is ") + driver;
        return false;
    }
    return true;
}
} // namespace

std::unique_ptr<appkit::Backend> OpenPlayerBackend(const PlayerOptions& options,
                                                   appkit::HeadlessBackend::Config config)
{
    std::string why;
    // With --window the display check is skipped, so SDL's dummy driver does not rule a window
    // out.
    if (!options.headless && (options.window || HasDisplay(why)))
    {
        appkit::SdlBackend::Config window;
        window.screenSize = config.screenSize;
        window.title = "orvel-player";
        // Assigned, not moved, as the headless fallback may still need config.
        window.input = config.input;
        if (auto backend = appkit::SdlBackend::Create(std::move(window), why))
            return backend;
        if (options.window)
        {
            std::fprintf(stderr, "orvel-player: %s\n", why.c_str());
            return nullptr;
        }
    }
    if (!options.headless)
    {
        std::fprintf(stderr, "orvel-player: %s; running headless in real time\n", why.c_str());
        config.realTimePacing = true;
    }
    return std::make_unique<appkit::HeadlessBackend>(std::move(config));
}
