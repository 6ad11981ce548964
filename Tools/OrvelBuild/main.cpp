#include "Runtime/Core/Memory/MemoryManager.h"
#include "Tools/OrvelBuild/OrvelBuild.h"

int main(int argc, char** argv)
{
    InitializeMemory();
    const int result = RunOrvelBuild(argc - 1, argv + 1);
    CleanupMemory();
    return result;
}
