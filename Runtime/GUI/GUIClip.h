#pragma once

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Math/Matrix4x4f.h"
#include "Runtime/Math/Rectf.h"
#include "Runtime/Math/Vector2f.h"

struct InputEvent;
struct DisplayGUIState;

// One pushed clip: its rectangle in absolute GUI pixels, the rectangle its pusher passed, the scroll offset
// and the offsets accumulated from the entries below it.
struct GUIClipEntry
{
    Rectf absoluteRect;
    Rectf givenRect;
    Vector2f scrollOffset;
    Vector2f accumulatedScrollOffset;
    Vector2f renderOffset;
};
static_assert(sizeof(GUIClipEntry) == 14 * sizeof(float));

// The clip stack of one display's GUI state: every begin rebuilds it from the base entry, which covers
// (-10000, -10000) to (30000, 30000) and scrolls by 10000 so that GUI (0, 0) is absolute (0, 0).
struct GUIClipStack
{
    dynamic_array<GUIClipEntry> entries;
    Matrix4x4f matrix;
    Matrix4x4f inverseMatrix;
    Vector2f absoluteMousePosition;
    Vector2f previousAbsoluteMousePosition;
};

GUIClipEntry MakeBaseGUIClipEntry();

// Starts the clip stack for an event: the base entry, identity GUI matrix, the event's mouse taken as
// absolute; applies it (the event's mouse becomes clip-relative, and for a repaint the device is set up).
void BeginGUIClip(DisplayGUIState& state, InputEvent& event);
// Pops the base entry with the balance check (errors for unbalanced pushes and pops of non-ignored events)
// and gives the event its absolute mouse position and delta back. An empty stack is never popped.
void EndGUIClip(DisplayGUIState& state, InputEvent& event);
// Drops every entry unchecked (after a script raised inside OnGUI).
void ClearGUIClip(DisplayGUIState& state);

// Makes the top entry current: mouse unclipped into it, the mouse-in-clip flag and visible rect set, and
// for a repaint the viewport, projection and clip-texture matrix of the device.
void ApplyTopGUIClip(DisplayGUIState& state, InputEvent& event);

// The projection that maps the top entry's GUI units onto a target of that size (y down), before the
// device's half-texel adjustment.
Matrix4x4f CalculateGUIClipProjection(const GUIClipStack& clips, float targetWidth, float targetHeight,
                                      float pixelsPerPoint);

// The matrix that maps the rectangle onto 1/16 .. 15/16 of the 16 x 16 clip texture, whose border texels are
// transparent: drawing outside the rectangle samples alpha 0.
Matrix4x4f CalculateGUIClipTextureMatrix(const Rectf& rect);
// Sets the device's clip-texture matrix for the rectangle (GUI pixels) and remembers it.
void SetGUIClipRect(const Rectf& rect);
// The rectangle the clip-texture matrix was last set for.
const Rectf& GetCurrentGUIClipRect();
