/*
 * Intercepts the texture calls that reach a graphics device and gives texture tests a known
 * environment to make them in. The fixture puts a capturing device in place of the current one, so
 * a test creates textures, uploads them and then inspects the vectors the device has filled.
 * Logged messages go into a capture that tests read back the same way. Capabilities and the
 * current device are process-wide, so SetUp saves them and TearDown puts them back. The free
 * functions at the end turn objects into serialized bytes and read such bytes into objects again.
 */
#pragma once

#include "Runtime/BaseClasses/BaseClassesRegistration.h"
#include "Runtime/BaseClasses/ObjectRegistry.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Graphics/Device/CurrentGfxDevice.h"
#include "Runtime/Graphics/Device/Recording/RecordingGfxDevice.h"
#include "Runtime/Graphics/DeviceSupport/GraphicsCaps.h"
#include "Runtime/Graphics/Textures/Texture2D.h"
#include "Runtime/Graphics/Textures/TextureRegistry.h"
#include "Runtime/Graphics/Textures/TexturesRegistration.h"
#include "Runtime/Transfer/MemoryCacheReader.h"
#include "Runtime/Transfer/MemoryCacheWriter.h"
#include "Runtime/Transfer/ObjectTransfer.h"
#include "Tests/Runtime/BaseClasses/ObjectTestSupport.h"
#include "Tests/Runtime/Core/Logging/LogTestSupport.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

// A recording device that keeps every 2D, cube and volume upload, sampler
// setting and deletion it receives.
class TextureCapturingDevice : public RecordingGfxDevice
{
public:
    struct Upload
    {
        int32_t texture;
        // Kept for comparing addresses, to tell whether a store was handed over without copying.
        // The store may be gone after the upload, so pixels are read from the copy in bytes.
        const uint8_t* data;
        std::vector<uint8_t> bytes;
        int32_t width, height, format, mipCount;
        uint32_t flags;
    };
    struct Params
    {
        int32_t texture, dimension, filter, wrap, aniso;
        bool hasMipMaps;
        int32_t colorSpace;
    };

    TextureCapturingDevice() : RecordingGfxDevice(Options{0, 0, 0, nullptr}) {}

    void UploadTexture2D(TextureID texture, int32_t dimension, const uint8_t* data, int32_t dataSize,
                         int32_t width, int32_t height, int32_t format, int32_t mipCount,
                         uint32_t uploadFlags, int32_t usageMode, int32_t colorSpace) override
    {
        // The pixels are copied before the call is forwarded, so the record holds them as they
        // arrived, whatever happens to the store later.
        uploads.push_back({texture.m_ID, data, std::vector<uint8_t>(data, data + dataSize), width, height,
                           format, mipCount, uploadFlags});
        RecordingGfxDevice::UploadTexture2D(texture, dimension, data, dataSize, width, height, format,
                                            mipCount, uploadFlags, usageMode, colorSpace);
    }
    void UploadTextureCube(TextureID texture, const uint8_t* data, int32_t dataSize, int32_t faceDataSize,
                           int32_t size, int32_t format, int32_t mipCount, uint32_t uploadFlags,
                           int32_t colorSpace) override
    {
        // Cube and volume records hold sizes but no pixels, so a test can check the shape of such
        // an upload but not its contents.
        cubeUploads.push_back({texture.m_ID, dataSize, faceDataSize, size, format, mipCount, uploadFlags});
        RecordingGfxDevice::UploadTextureCube(texture, data, dataSize, faceDataSize, size, format, mipCount,
                                              uploadFlags, colorSpace);
    }
    void UploadTexture3D(TextureID texture, const uint8_t* data, int32_t dataSize, int32_t width,
                         int32_t height, int32_t depth, int32_t format, int32_t mipCount,
                         uint32_t uploadFlags) override
    {
        volumeUploads.push_back(
            {texture.m_ID, dataSize, width, height, depth, format, mipCount, uploadFlags});
        RecordingGfxDevice::UploadTexture3D(texture, data, dataSize, width, height, depth, format, mipCount,
                                            uploadFlags);
    }
    void SetTextureParams(TextureID texture, int32_t dimension, int32_t filter, int32_t wrap,
                          int32_t anisoLevel, float mipBias, bool hasMipMaps, int32_t colorSpace,
                          int32_t compareMode) override
    {
        params.push_back({texture.m_ID, dimension, filter, wrap, anisoLevel, hasMipMaps, colorSpace});
        RecordingGfxDevice::SetTextureParams(texture, dimension, filter, wrap, anisoLevel, mipBias,
                                             hasMipMaps, colorSpace, compareMode);
    }
    void DeleteTexture(TextureID texture) override
    {
        // IDs are appended in call order, which lets a test check the order of deletions as well
        // as their number.
        deleted.push_back(texture.m_ID);
        RecordingGfxDevice::DeleteTexture(texture);
    }

    struct CubeUpload
    {
        int32_t texture, dataSize, faceDataSize, size, format, mipCount;
        uint32_t flags;
    };
    struct VolumeUpload
    {
        int32_t texture, dataSize, width, height, depth, format, mipCount;
        uint32_t flags;
    };

    std::vector<Upload> uploads;
    std::vector<CubeUpload> cubeUploads;
    std::vector<VolumeUpload> volumeUploads;
    std::vector<Params> params;
    std::vector<int32_t> deleted;
};

// A registry with the texture classes, a capturing device made current and
// capabilities of a device that samples every size (restored afterwards).
// Errors are recorded.
class Texture2DTest : public FreshObjectRegistry
{
protected:
    // Classes are registered first, then the class registry is set up, and objects can be created
    // after that. The device and the log capture come last, so messages logged during registration
    // are not in m_Log.
    void SetUp() override
    {
        FreshObjectRegistry::SetUp();
        RegisterBaseClassesSubsystem();
        RegisterTexturesSubsystem();
        // Runs before the class registry is set up, because a class added by a derived fixture has
        // to be there when the registry is built.
        RegisterMoreClasses();
        Object::SetUpClassRegistry();
        Object::CallClassInitializers();
        GraphicsCaps& caps = GetGraphicsCaps();
        // The values are matched to the members of SavedCaps by position, so the order here must
        // follow the order of that struct.
        m_SavedCaps = {caps.npotSupport, caps.maxTextureSize, caps.compressedTexturesNeedPowerOfTwo};
        caps.npotSupport = 2;
        caps.maxTextureSize = 4096;
        caps.compressedTexturesNeedPowerOfTwo = false;
        // Quality levels applied by other tests change these process-wide settings.
        SetGlobalTextureMipLimit(0, false);
        Texture::SetAnisotropicFilteringMode(1, true);
        m_Previous = PeekGfxDevice();
        m_Device = OrvelNew<TextureCapturingDevice>(kMemGfxDevice);
        SetGfxDevice(m_Device);
        // The capture is made current before the callback is registered and cleared after it is
        // unregistered, so the callback is not registered while there is no capture to write to.
        LogCapture::Current() = &m_Log;
        GetCallbackRegistry().logMessage.Register(&LogCapture::Callback);
    }
    void TearDown() override
    {
        GetCallbackRegistry().logMessage.Unregister(&LogCapture::Callback);
        LogCapture::Current() = nullptr;
        // Textures are destroyed while the capturing device is still current and the class
        // registry still stands, since destroying a texture deletes its device textures. Log
        // capture has ended by now, so messages from here on are not recorded.
        for (Texture2D* texture : m_Textures)
            DestroyObjectInstance(texture);
        SetGlobalTextureMipLimit(0, false);
        Texture::SetAnisotropicFilteringMode(1, true);
        // The previous device becomes current before the capturing one is deleted, so the current
        // device never points to freed memory.
        SetGfxDevice(m_Previous);
        OrvelDelete(m_Device, kMemGfxDevice);
        GraphicsCaps& caps = GetGraphicsCaps();
        caps.npotSupport = m_SavedCaps.npotSupport;
        caps.maxTextureSize = m_SavedCaps.maxTextureSize;
        caps.compressedTexturesNeedPowerOfTwo = m_SavedCaps.compressedNeedPowerOfTwo;
        Object::TearDownClassRegistry();
        FreshObjectRegistry::TearDown();
    }

    // Classes a derived fixture adds before the registry is set up.
    virtual void RegisterMoreClasses() {}

    // The fixture owns the texture and destroys it in TearDown. A test that destroys one itself
    // must first take it out of m_Textures, or it would be destroyed twice. It has no store until
    // InitTexture is called.
    Texture2D* NewTexture()
    {
        Texture2D* texture = CreateTexture2DObject();
        m_Textures.push_back(texture);
        return texture;
    }
    // A texture given a store; its level-0 pixels are (x, y, seed, 255) for RGBA32.
    Texture2D* NewTexture(int32_t width, int32_t height, int32_t format, uint32_t flags = 0, uint8_t seed = 7)
    {
        Texture2D* texture = NewTexture();
        EXPECT_TRUE(texture->InitTexture(width, height, format, flags));
        if (format == kTexFormatRGBA32)
        {
            // Only level 0 is written. With mips, the lower levels keep the bytes InitTexture left
            // there.
            uint8_t* pixels = texture->GetTextureData()->GetData();
            for (int32_t y = 0; y < height; ++y)
                for (int32_t x = 0; x < width; ++x)
                {
                    // Rows are tightly packed at 4 bytes a pixel: in a texture 8 wide, pixel (3,
                    // 2) starts at byte (2 * 8 + 3) * 4 = 76.
                    uint8_t* p = pixels + (size_t(y) * size_t(width) + size_t(x)) * 4;
                    // Coordinates wrap at 256, so columns 0 and 256 hold the same red value.
                    p[0] = uint8_t(x);
                    p[1] = uint8_t(y);
                    p[2] = seed;
                    p[3] = 255;
                }
        }
        return texture;
    }
    // Returns the messages of the entries in logging order without filtering them. Tests clear
    // m_Log.entries before the step they check, so that older messages do not count.
    std::vector<std::string> Errors() const
    {
        std::vector<std::string> errors;
        for (const LogCapture::Entry& entry : m_Log.entries)
            errors.push_back(entry.message);
        return errors;
    }

    TextureCapturingDevice* m_Device = nullptr;
    LogCapture m_Log;
    std::vector<Texture2D*> m_Textures;

private:
    struct SavedCaps
    {
        int32_t npotSupport;
        int32_t maxTextureSize;
        bool compressedNeedPowerOfTwo;
    } m_SavedCaps{};
    GfxDevice* m_Previous = nullptr;
};

// The object's bytes from its write pass, and its read passes over bytes.
inline dynamic_array<uint8_t> WriteObjectBytes(Object& object)
{
    dynamic_array<uint8_t> bytes(kMemTempAlloc);
    MemoryCacheWriter sink(bytes);
    BinaryStreamWriter writer(0);
    writer.GetCachedWriter().Start(&sink);
    object.VirtualTransferWrite(writer);
    // The writer is ended while the sink and the byte array are still alive, and before the array
    // is returned.
    writer.GetCachedWriter().End();
    return bytes;
}

template <typename Reader>
void ReadObjectBytes(Object& object, const dynamic_array<uint8_t>& bytes, uint32_t options = 0)
{
    MemoryCacheReader source(bytes);
    Reader reader(options);
    reader.GetCachedReader().Start(&source, 0, bytes.size());
    // Chosen at compile time because each branch calls a method that takes its own reader type.
    // With a plain if, both calls would have to compile for both readers.
    if constexpr (std::is_same_v<Reader, BinaryStreamReader>)
        object.VirtualTransferRead(reader);
    else
        object.VirtualTransferSwappedRead(reader);
    reader.GetCachedReader().End();
}

// Reads bytes whose layout is described by the stored tree instead of by the object's present
// fields, so the tree has to match the bytes exactly.
inline void ReadObjectTolerantly(Object& object, const TypeTree& stored, const dynamic_array<uint8_t>& bytes,
                                 uint32_t options = 0)
{
    MemoryCacheReader source(bytes);
    TolerantBinaryReader reader;
    reader.Init(stored.Root(), 0, int64_t(bytes.size()), options, kMemBaseObject)
        .Start(&source, 0, bytes.size());
    object.VirtualTransferSafeRead(reader);
    reader.GetCachedReader().End();
}

// A texture named "Stored" in the version-1 form: the tree and bytes of the
// current form with "m_MipCount" replaced by the flag "m_MipMap".
inline dynamic_array<uint8_t> ToVersionOne(const dynamic_array<uint8_t>& current, TypeTree& tree, bool mipMap)
{
    // The name takes a 4-byte length and 6 letters, padded from 10 to 12 bytes, and four 4-byte
    // fields follow, which puts the count at byte 28. A name that pads to another size would move
    // it.
    constexpr size_t kMipCountAt = 12 + 4 * 4;
    // The caller's tree is changed in place and describes the old form afterwards, so it no longer
    // fits the current bytes.
    tree.GetNode(tree.Root()).m_Version = 1;
    TypeTreeIterator count = TypeTree::FindChildByPath(tree.Root(), "m_MipCount");
    tree.SetFieldName(count, "m_MipMap");
    tree.SetTypeName(count, "bool");
    tree.GetNode(count).m_ByteSize = 1;
    // The count and the two flags after it become three flags, then alignment.
    dynamic_array<uint8_t> old(kMemTempAlloc);
    old.assign(current.begin(), current.begin() + kMipCountAt);
    // Bytes 28 to 31 hold the count, 32 and 33 the two flags, 34 and 35 padding. The old form
    // packs three flags and one padding byte into 28 to 31.
    const uint8_t flags[4] = {uint8_t(mipMap), current[kMipCountAt + 4], current[kMipCountAt + 5], 0};
    old.insert(old.end(), flags, flags + 4);
    // Copying resumes at byte 36, after the old padding, so the result is 4 bytes shorter than the
    // input and the rest stays 4-byte aligned.
    old.insert(old.end(), current.begin() + kMipCountAt + 8, current.end());
    return old;
}
