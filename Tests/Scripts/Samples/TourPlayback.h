#pragma once

#include <initializer_list>
#include <string>

// The tour's scripts as a user meets them: a manifest built by orvel-build
// into a bundle in a temporary folder, run headless by the player.
namespace TourPlayback
{
// The player's log after the frames; the test fails (fatally) when building or playing fails.
void BuildAndPlay(const std::string& manifest, int frames, const char* name, std::string& log);
// Each line appears in the log, in order.
void ExpectLinesInOrder(const std::string& log, std::initializer_list<const char*> lines);
} // namespace TourPlayback
