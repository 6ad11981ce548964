#pragma once

#include <vector>

// The Audio sample's asset and its checks (Samples/check-audio.sh): the 1 s,
// 44100 Hz mono float sine of 440 Hz and amplitude 1 the manifests encode,
// and the two --audio-wav runs' outputs (float stereo WAV files). Each
// function prints its findings and answers the process exit code: 0 as
// expected, 1 a failed check or an unreadable file.
int WriteAudioSine(const char* path);
// The interleaved float samples of a 32-bit float 44100 Hz WAV file with `channels` channels; false with
// a message on stderr.
bool ReadFloatWav(const char* path, int channels, std::vector<float>& samples);
// Samples 0 to 44099 of both sides are 1.5 x the sine within 3e-6.
int CheckAudioSources(const char* path);
// Left (Vorbis) and right (MP3) each carry 880 +- 2 zero crossings and a peak within 5 % of 1.
int CheckAudioCodecs(const char* path);
// The looping AAC clips' run: left and right are, within 3e-6 over 75 frames of 1/30 s, the plain decodes
// of the first and second AAC sound banks in the bundle's stream file, past their priming, repeated every
// 44100 samples.
int CheckAudioAAC(const char* path, const char* streamFile);
// A scripted bundle's output ("pitch", "oneshot", "delay", "pause", the script filters' "filter" and
// "listenerfilter", the widget sample's button sound "click" and its session's sounds up to the inventory's
// error sound "refused", or the touch game's start "touchgame"): every
// sample of both sides is what the script's call should give within 3e-6; "tone" (a clip-less source's 220 Hz
// filter): 440 +- 2 zero crossings and a peak of 0.5 +- 1 % over the first second; 2 for an unknown check.
int CheckAudioScripted(const char* check, const char* path);
