#include "Runtime/Math/ColorRGBA32.h"

#include "Runtime/Transfer/TolerantBinaryReader.h"

void ColorRGBA32::TransferSafeRead(TolerantBinaryReader& reader)
{
    Transfer(reader);
}

namespace
{
uint8_t ChannelToByte(float value)
{
    // Written so that NaN fails both tests and ends at 0.
    if (!(value > 0.0f))
        return 0;
    if (!(value < 1.0f))
        return 255;
    return uint8_t(value * 255.0f + 0.5f);
}
} // namespace

ColorRGBA32 ColorRGBA32::FromFloatColor(const ColorRGBAf& color)
{
    return {ChannelToByte(color.r), ChannelToByte(color.g), ChannelToByte(color.b), ChannelToByte(color.a)};
}
