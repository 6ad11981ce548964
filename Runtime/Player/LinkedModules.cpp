#include "Runtime/Player/LinkedModules.h"

void RegisterLinkedModules()
{
}
