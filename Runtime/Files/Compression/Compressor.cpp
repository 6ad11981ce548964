/*
 * Maps a compression id to a newly allocated coder and destroys it again. The run-time factory
 * codes plain LZ4 only; the tool factory handles LZ4HC and LZMA itself and hands every other id on
 * to the run-time one. Callers must test for null, since an id with no coder is not reported in
 * any other way.
 */
#include "Runtime/Files/Compression/Compressor.h"

#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Files/Compression/Lz4Compressor.h"
#include "Runtime/Files/Compression/Lz4HcCompressor.h"
#include "Runtime/Files/Compression/LzmaCompressor.h"
#include "Runtime/Files/Compression/LzmaDecompressor.h"

ICompressor* CreateCompressor(uint32_t compressionType, int32_t label)
{
    if (compressionType == kCompressionLz4)
        return OrvelNew<Lz4Compressor>(label);
    return nullptr;
}

IDecompressor* CreateDecompressor(uint32_t compressionType, int32_t label)
{
    switch (compressionType)
    {
    case kCompressionLzma:
        return OrvelNew<LzmaDecompressor>(label);
    case kCompressionLz4:
    case kCompressionLz4HC:
        return OrvelNew<Lz4Decompressor>(label);
    default:
        return nullptr;
    }
}

ICompressor* CreateToolCompressor(uint32_t compressionType, int32_t label, bool lzmaAloneHeader)
{
    switch (compressionType)
    {
    case kCompressionLz4HC:
        return OrvelNew<Lz4HcCompressor>(label);
    case kCompressionLzma:
        return OrvelNew<LzmaCompressor>(label, lzmaAloneHeader);
    default:
        // Plain LZ4 is made here too, with the same label; stored (0) and unknown ids end as null.
        return CreateCompressor(compressionType, label);
    }
}

void DestroyCompressor(ICompressor* compressor, int32_t label)
{
    OrvelDelete(compressor, label);
}

void DestroyDecompressor(IDecompressor* decompressor, int32_t label)
{
    OrvelDelete(decompressor, label);
}
