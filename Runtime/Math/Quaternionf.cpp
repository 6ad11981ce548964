#include "Runtime/Math/Quaternionf.h"

#include "Runtime/Serialize/TolerantBinaryReader.h"

void Quaternionf::TransferSafeRead(TolerantBinaryReader& reader)
{
    Transfer(reader);
}
