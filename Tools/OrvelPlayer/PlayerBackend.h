#pragma once

#include "Platform/AppKitLinux/HeadlessBackend.h"
#include "Tools/OrvelPlayer/PlayerOptions.h"

#include <memory>

// The back end the player runs on: headless with --headless, a window with
// --window, and without either a window when a display exists, else headless
// in real time (said in one line on standard error). Null, with one line on
// standard error naming what failed, when --window cannot open one.
std::unique_ptr<appkit::Backend> OpenPlayerBackend(const PlayerOptions& options,
                                                   appkit::HeadlessBackend::Config config);
