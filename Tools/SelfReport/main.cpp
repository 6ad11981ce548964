// The engine's self-report: build facts and the state of the memory and
// thread layers after a short workload.
#include "Runtime/Core/Logging/LogString.h"
#include "Runtime/Core/Memory/MemoryManager.h"

int main()
{
    InitializeMemory();
    ConsolePrintf("Orvel %s self-report\n", ORVEL_VERSION_STRING);
    void* block = ORVEL_MALLOC(kMemDefault, 256);
    ORVEL_FREE(kMemDefault, block);
    CleanupMemory();
    return 0;
}
