#pragma once

#include "Runtime/Graphics/DeviceSupport/MeshVertexData.h"

#include <cstddef>
#include <cstdint>

// The vertices of a mesh: up to eight channels, each with its own component
// format and dimension, interleaved into up to four streams inside one data
// buffer. The layout rule (ComputeLayout) places a stream's channels in
// channel order without gaps, starts every stream at a multiple of 16 and
// ends the data at the last used stream; the buffer has 16 spare zeroed
// bytes after the data and 32-byte alignment. A VertexData owns its buffer
// unless it was made by WrapSingleChannel.

constexpr int32_t kMaxVertexStreams = 4;

extern const ChannelFormatPair kDefaultChannelFormats[kVertexChannelCount];
extern const uint32_t kDefaultStreamMasks[kMaxVertexStreams];
// Position, normal and tangent in stream 0; colour and texture coordinates in 1.
extern const uint32_t kSkinnedStreamMasks[kMaxVertexStreams];

// Bytes of one component: 4, 2, 1 or 1; 0 for a code that is no format.
uint32_t GetChannelFormatSize(uint32_t format);

// One channel of a layout; dimension 0: the channel is absent. Also the
// stored record.
struct ChannelInfo
{
    uint8_t stream = 0;
    uint8_t offset = 0;
    uint8_t format = 0;
    uint8_t dimension = 0;

    static constexpr uint64_t kMinimumStreamBytes = 4;
    static const char* GetTypeString() { return "ChannelInfo"; }
    template <typename TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(stream, "stream");
        transfer.Transfer(offset, "offset");
        transfer.Transfer(format, "format");
        transfer.Transfer(dimension, "dimension");
    }
    bool operator==(const ChannelInfo&) const = default;
};
static_assert(sizeof(ChannelInfo) == 4);

struct VertexStream
{
    uint32_t channelMask = 0;
    uint32_t offset = 0; // of the stream's first vertex in the data buffer
    uint8_t stride = 0;
    bool operator==(const VertexStream&) const = default;
};

// Walks one channel of successive vertices.
struct StrideIterator
{
    uint8_t* pointer = nullptr;
    uint32_t stride = 1;
};

// Sum over the mask's channels of size x dimension; writes each channel's
// running offset when offsets is given.
uint32_t ComputeVertexStride(uint32_t channelMask, const ChannelFormatPair formats[kVertexChannelCount],
                             uint8_t* offsets = nullptr);
// The mask's channels as stream 0 at running offsets; returns the stride.
uint32_t BuildChannelLayout(uint32_t channelMask, const ChannelFormatPair formats[kVertexChannelCount],
                            ChannelInfo channels[kVertexChannelCount]);
// As BuildChannelLayout over A or B, each pair taken from A when its bit is in A.
uint32_t BuildMergedChannelLayout(uint32_t maskA, const ChannelFormatPair formatsA[kVertexChannelCount],
                                  uint32_t maskB, const ChannelFormatPair formatsB[kVertexChannelCount],
                                  ChannelInfo channels[kVertexChannelCount]);

// Copies the channels of the mask over n vertices from one layout to another,
// converting formats: Float16, UNorm8 and SNorm8 to Float32, and Float32 to
// UNorm8 and SNorm8 (NaN gives 0). Extra destination components are zeroed.
// Any other pair logs "Unsupported conversion of vertex formats" and leaves
// that destination channel untouched.
void CopyChannels(uint32_t vertexCount, uint32_t channelMask, const VertexStream* sourceStreams,
                  const ChannelInfo* sourceChannels, const uint8_t* sourceData,
                  const VertexStream* destinationStreams, const ChannelInfo* destinationChannels,
                  uint8_t* destinationData);

// Bytes of a data buffer of the size: the size + 16, aligned to 32, zeroed.
uint8_t* AllocateVertexDataBuffer(uint32_t dataSize);
void FreeVertexDataBuffer(uint8_t* buffer);

class VertexData
{
public:
    VertexData() = default;
    ~VertexData();
    VertexData(const VertexData&) = delete;
    VertexData& operator=(const VertexData&) = delete;

    // Recomputes the layout for n vertices over (A or (current and not R));
    // channels in A take their pairs from formats, the others keep theirs.
    // Touches no data.
    void ComputeLayout(uint32_t vertexCount, uint32_t addMask, uint32_t removeMask,
                       const uint32_t streamMasks[kMaxVertexStreams],
                       const ChannelFormatPair formats[kVertexChannelCount]);
    // The new layout, keeping the contents of the channels present before and after.
    void Resize(uint32_t vertexCount, uint32_t addMask, uint32_t removeMask,
                const uint32_t streamMasks[kMaxVertexStreams],
                const ChannelFormatPair formats[kVertexChannelCount]);
    // This record becomes a copy of the source limited to the mask.
    void CopyConstruct(const VertexData& source, uint32_t channelMask);
    void CopyChannelsTo(uint32_t vertexCount, uint32_t channelMask, VertexData& destination) const;
    // Colour bytes 0xFF, every other channel's bytes 0.
    void FillDefaults(uint32_t firstVertex, uint32_t count, uint32_t channelMask);
    // Describes an outside array as a one-channel layout; owns nothing.
    void WrapSingleChannel(void* array, uint32_t vertexCount, int32_t channel, ChannelFormatPair pair);
    void GetChannelFormats(ChannelFormatPair formats[kVertexChannelCount]) const;
    void GetStreamMasks(uint32_t masks[kMaxVertexStreams]) const;
    StrideIterator MakeStrided(int32_t channel, uint32_t firstVertex) const;
    // Reverses the bytes of every Float32 and Float16 component.
    void ByteSwap();
    void Swap(VertexData& other);
    void FreeData();

    // Whether the records obey the layout rule for the vertex count and the
    // data buffer holds every vertex. A record read from a file that fails
    // this must not be used.
    bool IsLayoutValid() const;

    uint32_t GetChannelMask() const { return m_CurrentChannels; }
    bool HasChannel(int32_t channel) const { return (m_CurrentChannels >> channel) & 1; }
    uint32_t GetVertexCount() const { return m_VertexCount; }
    uint32_t GetDataSize() const { return m_DataSize; }
    uint64_t GetVertexSize() const { return m_VertexSize; }
    uint8_t* GetDataPtr() const { return m_Data; }
    const ChannelInfo& GetChannel(int32_t channel) const { return m_Channels[channel]; }
    const ChannelInfo* GetChannels() const { return m_Channels; }
    const VertexStream& GetStream(int32_t stream) const { return m_Streams[stream]; }
    const VertexStream* GetStreams() const { return m_Streams; }
    // The view batching and the device read.
    MeshVertexData MakeView() const;

    static const char* GetTypeString() { return "VertexData"; }
    template <typename TransferFunction> void Transfer(TransferFunction& transfer);

private:
    // Frees the buffer and zeroes every field.
    void Reset();
    // After the records were read: the layout rebuilt from them, the data
    // buffer sized for the stored bytes.
    void ApplyReadChannels(const ChannelInfo* stored, int32_t storedCount);

    ChannelInfo m_Channels[kVertexChannelCount] = {};
    VertexStream m_Streams[kMaxVertexStreams] = {};
    uint64_t m_VertexSize = 0;
    uint8_t* m_Data = nullptr;
    uint32_t m_CurrentChannels = 0;
    uint32_t m_VertexCount = 0;
    uint32_t m_DataSize = 0;
    bool m_OwnsData = true;
    bool m_StoredLayoutBad = false; // the last read met a record no layout can hold
};
