#pragma once

#include "Runtime/Math/AnimationCurve.h"

// Edits that build curves from curves, as clip preparation needs them: cutting
// a time range out with exact boundary keys, inserting a key without changing
// the shape, smooth slopes at a key, closing a curve for looping. Vector3 and
// quaternion curves are edited component by component unless stated.

// The key at time x on the segment (left, right), with the segment's value
// and derivative there; a time outside the segment copies the nearer end's
// value with flat slopes. A step component gets an infinite slope and the left
// value (a quaternion takes the whole left value when any component steps).
// Keys less than 1.7453293e-7 apart give the slope 5729578.
template <typename T>
KeyframeTpl<T> InterpolateKey(const KeyframeTpl<T>& left, const KeyframeTpl<T>& right, float x);

// The index of the key nearest in time (the earlier one on a tie); -1 without keys.
template <typename T> int FindNearestKeyIndex(const AnimationCurveTpl<T>& curve, float time);
// The left key of the segment that strictly contains time, or -1.
template <typename T> int FindInnerSegmentIndex(const AnimationCurveTpl<T>& curve, float time);
// Replaces destination's keys with the part of source between a and b
// (clamped to the key range), shifted to start at a; ends within 0.001 of a
// key copy that key, others are interpolated. False (destination unchanged)
// when source has no keys or the clamped range is 0.001 long or shorter.
template <typename T>
bool CopyCurveRange(const AnimationCurveTpl<T>& source, AnimationCurveTpl<T>& destination, float a, float b);
// Sets both slopes of a key to the blend of the slopes towards its
// neighbours (bias 1: only the previous one, -1: only the next), the curve
// treated as looping. Answers the first component of the slope (0 when the
// curve has fewer than two keys or there is no such key, which changes nothing).
template <typename T> float RecalculateSplineSlope(AnimationCurveTpl<T>& curve, int index, float bias);
// Closes the curve for looping: a key at x repeating the first key's value,
// then smooth slopes at the first and the last key.
template <typename T> void AddLoopKey(AnimationCurveTpl<T>& curve, float x);
// Keeps the last rotation key on the hemisphere of the one before it.
void EnsureLastKeyContinuity(QuaternionCurve& curve);
