#pragma once

// The tones of a sample's --audio-wav run (a 44100 Hz float stereo WAV, a frame of 1/30 s being 1470
// samples): for every tone of the content table (`[[tones]]` name, hz, seconds, amplitude) that the
// schedule names, the amplitude a Hann-windowed Goertzel filter at its frequency finds in each frame's block
// of the left side is the sum of the amplitude x volume products of its scheduled starts sounding through
// that whole block, within 0.03; blocks where one of them starts or ends are not judged. A schedule line is
// "FRAME NAME VOLUME" (the tone started at that frame's first sample) or "loop NAME VOLUME [FROM [TO]]"
// (repeated from the first sample on, or from frame FROM's first sample up to frame TO's); "#" begins a
// comment. Prints its findings; answers 0 as expected, 1 when the files cannot be read or a block is off.
int CheckTones(const char* wavPath, const char* contentPath, const char* schedulePath);
