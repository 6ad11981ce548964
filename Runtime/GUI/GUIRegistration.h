#pragma once

// Registers the canvas UI classes: the canvas renderer (222), the canvas
// (223, whose start-up creates the canvas manager) and the canvas group (225).
void RegisterGUISubsystem();
