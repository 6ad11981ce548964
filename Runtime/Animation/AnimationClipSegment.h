#pragma once

class AnimationClip;

// Appends to destination the parts of source's rotation, Euler, position, scale and float curves between
// min(a, b) and max(a, b), each shifted to start at 0, clamped at both ends and named as its source. A
// curve with no keys in the range adds nothing. With addLoopFrame each copied curve is closed with a key
// one sample interval (of source's sample rate) past the segment's end repeating its first value, a
// rotation's on the near hemisphere. Object-reference curves, events and the muscle clip are not copied.
// Used by the legacy Animation component's ranged AddClip; the caller marks destination modified.
void CopyClipSegment(const AnimationClip& source, AnimationClip& destination, bool addLoopFrame, float a,
                     float b);
