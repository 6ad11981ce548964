#include "Runtime/Math/ColorRGBA32.h"

#include "Runtime/Serialize/TolerantBinaryReader.h"

void ColorRGBA32::TransferSafeRead(TolerantBinaryReader& reader)
{
    Transfer(reader);
}
