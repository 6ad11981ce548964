#pragma once

// The managed side of the canvas frame: "OrvelEngine.Canvas.SendWillRenderCanvases", run once a frame before
// the canvases update their batches, so scripts can lay out what is drawn this frame. The method is looked
// up on first use and again after the managed assemblies reload; a raised exception is logged and the frame
// goes on. Without loaded scripts the call does nothing.
void CallSendWillRenderCanvases();
