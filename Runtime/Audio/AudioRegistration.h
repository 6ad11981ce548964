#pragma once

// Registers the audio classes (the audio manager, class 11).
void RegisterAudioSubsystem();
