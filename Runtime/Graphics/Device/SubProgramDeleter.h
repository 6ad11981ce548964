#pragma once

namespace Vesperine
{
class SubProgram;
}

// Sub-programs belong to the shader layer above the device. A back end frees
// one it was handed by DestroySubProgram through the deleter that layer
// installs (SubProgram.cpp, at static initialisation): only that layer knows
// how they are made.
using SubProgramDeleter = void (*)(Vesperine::SubProgram* subProgram);

// Null uninstalls.
void SetSubProgramDeleter(SubProgramDeleter deleter);
// Without a deleter nothing made the sub-program, and nothing is freed.
void DeleteDeviceSubProgram(Vesperine::SubProgram* subProgram);
