#include "Runtime/Core/Callbacks/RuntimeStatic.h"

void CopyRuntimeStaticName(char (&destination)[kRuntimeStaticNameSize], const char* name)
{
    size_t i = 0;
    for (; name != nullptr && name[i] != '\0' && i < kRuntimeStaticNameSize - 1; ++i)
        destination[i] = name[i];
    destination[i] = '\0';
}
