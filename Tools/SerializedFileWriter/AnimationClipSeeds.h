#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

class AnimationClip;

// Fills a fresh clip with one curve of every kind, two events and a muscle clip with a clip, binding table
// and value arrays, for seeds and tests; compressed stores its rotation curves packed.
void FillAnimationClipSeed(AnimationClip& clip, bool compressed);

// Damages the stored bytes of a seed clip (as FillAnimationClipSeed fills it, written by the write pass) in
// place: "hugearray" makes a float curve's attribute length reach far beyond the stream, "hugesamples" the
// muscle clip's sample count, "nonfinite" the float curve's key value NaN and a dense sample infinite; on a
// compressed clip "packeditems" gives the first packed time vector more items than its bytes hold and
// "packedbits" a bit size of 40. False when the field was not found.
bool DamageAnimationClipSeedBytes(uint8_t* bytes, size_t size, const std::string& kind);
