/*
 * Forwards each deletion to one installed function pointer, and does nothing while it is null.
 */
#include "Runtime/Graphics/Device/SubProgramDeleter.h"

namespace
{
SubProgramDeleter s_Deleter = nullptr;
}

void SetSubProgramDeleter(SubProgramDeleter deleter)
{
    s_Deleter = deleter;
}

void DeleteDeviceSubProgram(Vesperine::SubProgram* subProgram)
{
    if (s_Deleter != nullptr)
        s_Deleter(subProgram);
}
