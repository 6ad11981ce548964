/*
 * Decodes LZMA data led by its property bytes, in one call or over several. A stream runs from
 * BeginStream through DecompressStream, whose first call sets up the decoder from the properties,
 * to EndStream. Sizes go in as what is available and come back as what was used, so a caller moves
 * its input on by the consumed count and offers the rest again.
 */
#include "Runtime/Files/Compression/LzmaDecompressor.h"

#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Files/Compression/LzmaAllocator.h"

#include <lzma/LzmaDec.h>

namespace
{
// Streams decode through a dictionary of the size their properties name;
// larger claims than any encoder level uses are refused, not allocated.
constexpr UInt32 kMaxStreamDictionarySize = 256u << 20;

// Lives in raw memory without a constructor run, so BeginStream has to set each field.
// tablesAllocated tells whether the decoder owns memory to be freed.
struct LzmaStreamState
{
    CLzmaDec decoder;
    bool propertiesRead;
    bool tablesAllocated;
};
} // namespace

bool LzmaDecompressor::Decompress(const void* input, uint64_t& inputSize, void* output,
                                  uint64_t& outputSize) const
{
    if (inputSize < kPropertySize)
        return false;
    const Byte* bytes = static_cast<const Byte*>(input);
    SizeT coded = static_cast<SizeT>(inputSize - kPropertySize);
    SizeT produced = static_cast<SizeT>(outputSize);
    ELzmaStatus status;
    // Input that runs out before the output is full gives an error unless an end mark was reached.
    // For data without a mark, outputSize must therefore not exceed the decoded length.
    SRes result = LzmaDecode(static_cast<Byte*>(output), &produced, bytes + kPropertySize, &coded, bytes,
                             kPropertySize, LZMA_FINISH_ANY, &status, GetLzmaAllocator());
    if (result != SZ_OK)
        return false;
    inputSize = coded + kPropertySize;
    outputSize = produced;
    return true;
}

bool LzmaDecompressor::BeginStream(void*& state) const
{
    LzmaStreamState* stream = static_cast<LzmaStreamState*>(state);
    if (stream == nullptr)
    {
        stream = static_cast<LzmaStreamState*>(ORVEL_MALLOC_ALIGNED(kMemFile, sizeof(LzmaStreamState), 16));
        if (stream == nullptr)
            return false;
        LzmaDec_Construct(&stream->decoder);
        stream->tablesAllocated = false;
        state = stream;
    }
    else if (stream->tablesAllocated)
    {
        // A restarted stream may name other properties, so the old tables and dictionary go before
        // the new ones are allocated.
        LzmaDec_Free(&stream->decoder, GetLzmaAllocator());
        LzmaDec_Construct(&stream->decoder);
        stream->tablesAllocated = false;
    }
    stream->propertiesRead = false;
    return true;
}

void LzmaDecompressor::EndStream(void* state) const
{
    LzmaStreamState* stream = static_cast<LzmaStreamState*>(state);
    if (stream == nullptr)
        return;
    if (stream->tablesAllocated)
        LzmaDec_Free(&stream->decoder, GetLzmaAllocator());
    ORVEL_FREE(kMemFile, stream);
}

bool LzmaDecompressor::DecompressStream(void* state, const void* input, uint64_t& inputSize, void* output,
                                        uint64_t& outputSize, bool final) const
{
    LzmaStreamState* stream = static_cast<LzmaStreamState*>(state);
    if (stream == nullptr)
        return false;
    const Byte* bytes = static_cast<const Byte*>(input);
    uint64_t consumed = 0;
    if (!stream->propertiesRead)
    {
        // A shorter first piece is refused, not kept for the next call.
        if (inputSize < kPropertySize)
            return false;
        CLzmaProps props;
        // Decoded separately first, so that the dictionary size is known before LzmaDec_Allocate
        // reserves it: exactly 256 MiB passes, one byte more fails.
        if (LzmaProps_Decode(&props, bytes, kPropertySize) != SZ_OK ||
            props.dicSize > kMaxStreamDictionarySize)
            return false;
        if (LzmaDec_Allocate(&stream->decoder, bytes, kPropertySize, GetLzmaAllocator()) != SZ_OK)
            return false;
        stream->tablesAllocated = true;
        // Resets the decoder for a new stream; needed after allocation and before the first
        // decode.
        LzmaDec_Init(&stream->decoder);
        stream->propertiesRead = true;
        consumed = kPropertySize;
    }
    uint64_t produced = 0;
    while (produced < outputSize)
    {
        SizeT inLength = static_cast<SizeT>(inputSize - consumed);
        SizeT outLength = static_cast<SizeT>(outputSize - produced);
        ELzmaStatus status;
        // Both lengths go in as room left and come back as used. With final set, the decoder also
        // checks that the data ends where the output fills up, so final belongs on a call whose
        // buffer takes all the rest.
        SRes result = LzmaDec_DecodeToBuf(&stream->decoder, static_cast<Byte*>(output) + produced, &outLength,
                                          bytes + consumed, &inLength,
                                          final ? LZMA_FINISH_END : LZMA_FINISH_ANY, &status);
        if (result != SZ_OK)
            return false;
        consumed += inLength;
        produced += outLength;
        // Running out of input is no failure, even on the final call: the result is true with a
        // short outputSize, which the caller must compare with what it expects.
        if (status == LZMA_STATUS_FINISHED_WITH_MARK || status == LZMA_STATUS_NEEDS_MORE_INPUT)
            break;
        // Without progress another round would repeat the same call forever.
        if (inLength == 0 && outLength == 0)
            break;
    }
    inputSize = consumed;
    outputSize = produced;
    return true;
}
