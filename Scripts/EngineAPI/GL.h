#pragma once

#include "Platform/Calvex/Calvex.h"

// Low-level drawing for scripts; so far saving and restoring the device's
// matrices around a script's own drawing (at most 15 saves deep).
namespace OrvelEngine
{
class GL : public calvex::MObject
{
    CALVEX_CLASS(GL, calvex::MObject);
    // Saves the view, world and projection matrices.
    static void PushMatrix();
    // Restores the matrices of the matching PushMatrix.
    static void PopMatrix();
};
} // namespace OrvelEngine
