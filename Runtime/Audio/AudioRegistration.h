#pragma once

// Registers the audio classes: the audio manager (11), the audio behaviour (180), the clips (271, 83).
void RegisterAudioSubsystem();
