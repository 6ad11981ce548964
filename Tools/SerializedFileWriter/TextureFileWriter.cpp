/*
 * Builds a serialized file around a single texture object and reports where its pixels lie. The
 * object's fields are appended by hand, in stored order, to a byte vector, which
 * SerializedFileWriter then wraps with header and metadata. LayOutTextureFile does this in memory
 * and checks the offset; WriteTextureFile puts the result on disk. The upload description is made
 * separately from the same shape, so both must be given equal shapes to agree.
 */
#include "Tools/SerializedFileWriter/TextureFileWriter.h"

#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Serialize/SerializedFileFormat.h"
#include "Tools/SerializedFileWriter/SerializedFileWriter.h"

#include <cstdio>
#include <cstring>

namespace
{
void PutWord(std::vector<uint8_t>& bytes, uint32_t word)
{
    const uint8_t le[4] = {uint8_t(word), uint8_t(word >> 8), uint8_t(word >> 16), uint8_t(word >> 24)};
    bytes.insert(bytes.end(), le, le + 4);
}

void Align(std::vector<uint8_t>& bytes)
{
    // Rounds up to a multiple of four, filling with zeros: 5 bytes become 8, and 8 stay 8.
    bytes.resize((bytes.size() + 3) & ~size_t(3));
}

void PutString(std::vector<uint8_t>& bytes, const std::string& text)
{
    PutWord(bytes, uint32_t(text.size()));
    bytes.insert(bytes.end(), text.begin(), text.end());
    Align(bytes);
}
} // namespace

uint32_t TextureImageSize(const TextureFileShape& shape)
{
    return uint32_t(ComputeMipChainSize(shape.width, shape.height, shape.format, shape.mipCount));
}

uint64_t LayOutTextureFile(const std::string& name, const TextureFileShape& shape,
                           const std::vector<uint8_t>& pixels, std::vector<uint8_t>& output)
{
    std::vector<uint8_t> object;
    PutString(object, name);
    for (int32_t value :
         {shape.width, shape.height, int32_t(TextureImageSize(shape)), shape.format, shape.mipCount})
        PutWord(object, uint32_t(value));
    object.push_back(0); // m_IsReadable
    object.push_back(1); // m_ReadAllowed
    Align(object);
    // Image count, dimension, the sampler settings (filter, anisotropy, mip bias, wrap), lightmap format,
    // colour space.
    for (int32_t value : {shape.imageCount, shape.dimension, 1, 1, 0, 0, 0, 0})
        PutWord(object, uint32_t(value));
    // Counts the bytes of all images, while the size stored earlier covers one image with its
    // levels.
    PutWord(object, uint32_t(pixels.size()));
    // Taken after the length word, so it points at the first pixel within the object.
    const size_t pixelsAt = object.size();
    object.insert(object.end(), pixels.begin(), pixels.end());
    Align(object);
    PutWord(object, 0); // no stream data: offset, size, path
    PutWord(object, 0);
    PutString(object, "");

    SerializedFileWriter writer(SerializedFileWriteSettings{});
    // No tree is needed for swapping, because the default settings write little-endian.
    writer.AddType(28, nullptr);
    writer.AddObject(1, 28, 28, object.data(), object.size());
    dynamic_array<uint8_t> file(kMemTempAlloc);
    if (!writer.Write(file))
        return UINT64_MAX;
    // The one object's bytes start the data part.
    const uint64_t offset = DecodeSerializedFileHeader(file.data()).dataOffset + pixelsAt;
    // Proves the computed offset against the finished file before output is touched, so a failure
    // leaves output as it was.
    if (offset + pixels.size() > file.size() ||
        std::memcmp(file.data() + offset, pixels.data(), pixels.size()) != 0)
        return UINT64_MAX;
    output.assign(file.begin(), file.end());
    return offset;
}

uint64_t WriteTextureFile(const std::string& path, const std::string& name, const TextureFileShape& shape,
                          const std::vector<uint8_t>& pixels)
{
    std::vector<uint8_t> file;
    const uint64_t offset = LayOutTextureFile(name, shape, pixels, file);
    if (offset == UINT64_MAX)
        return UINT64_MAX;
    FILE* out = std::fopen(path.c_str(), "wb");
    if (out == nullptr)
        return UINT64_MAX;
    const bool written = std::fwrite(file.data(), 1, file.size(), out) == file.size();
    // fclose comes first so that it runs even after a short write; its result counts because
    // buffered bytes may fail only then.
    return std::fclose(out) == 0 && written ? offset : UINT64_MAX;
}

AsyncUploadTextureDesc MakeTextureDesc(const TextureFileShape& shape)
{
    AsyncUploadTextureDesc desc{};
    desc.width = shape.width;
    desc.height = shape.height;
    desc.format = shape.format;
    desc.uploadFlags = 3;
    desc.imageCount = shape.imageCount;
    desc.imageSize = TextureImageSize(shape);
    // The level count fills the lowest bits and must stay below 256 to keep clear of bit 8. One
    // level with dimension 2 gives 0x02408101; three levels give 0x82408103.
    desc.settings = uint32_t(shape.mipCount) | (1u << 8) | (uint32_t(shape.dimension) << 14) | (1u << 22) |
                    (1u << 25) | (shape.mipCount > 1 ? 1u << 31 : 0u);
    return desc;
}
