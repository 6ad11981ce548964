#pragma once

#include "Runtime/Graphics/DeviceSupport/SharedTextureData.h"
#include "Runtime/Graphics/Textures/Texture.h"
#include "Runtime/Math/ColorRGBA32.h"
#include "Runtime/Serialize/StreamingInfo.h"

#include <cstdint>

struct AsyncUploadRequest;

// A texture with CPU-side pixels (class 28): one image, or six for a cube
// map, each with a mip chain in one format, kept in a shared copy-on-write
// store. Uploads hand the device references to the store (copies only when
// padding, scaling or decoding is needed); a device that cannot sample the
// data size gets a scaled copy at the main ID and the image edge-padded at
// an alternate ID, which is then the one sampled. Loading reads the store on
// the loading thread; AfterLoad uploads on the main thread, directly or by
// the device's asynchronous upload when the pixels lie in a stream file.
// Main thread otherwise.
class Texture2D : public Texture
{
public:
    static constexpr int32_t kClassID = 28;
    static constexpr int32_t kMaxSide = 16384;

    // Flags of InitTexture.
    enum InitFlags : uint32_t
    {
        kMipMaps = 0x01,
        kUploadFlag4 = 0x08, // passed to the device as upload flag 0x04
        kDontFill = 0x10,    // callers that overwrite every byte
        kKeepDevice = 0x20,  // replace only the store
        kNativeTexture = 0x40,
    };

    // The asynchronous upload a stream-path texture waits for.
    struct UploadRequestHandle
    {
        AsyncUploadRequest* request = nullptr;
        int32_t version = 0;
    };

    Texture2D(int32_t label, CreationMode mode);
    ~Texture2D() override;

    int32_t GetClassID() const override { return kClassID; }
    void PrepareForDestroy() override;
    // Loading (mode bit 0x20: nothing): uploads the store, or waits for the
    // asynchronous upload a stream-path texture queued.
    void AfterLoad(int32_t mode) override;
    // Queues the asynchronous upload of a stream-path texture (nothing for inline pixels).
    void AfterLoadThreaded() override;
    void Reset() override;
    size_t GetMemorySize() const override { return sizeof(Texture2D); }

    int32_t GetDimension() const override { return m_TextureDimension; }
    TextureID GetTextureID() const override;
    int32_t GetDataWidth() const override { return m_Width; }
    int32_t GetDataHeight() const override { return m_Height; }
    bool IsDeviceCapable() const override;
    int32_t GetGLWidth() const override { return m_GLWidth; }
    int32_t GetGLHeight() const override { return m_GLHeight; }
    void ApplySettings() override;
    void UnloadFromGfxDevice(bool forced) override;
    void UploadToGfxDevice() override;

    // Creates the device texture(s) from the store (see the class comment).
    virtual void UploadTexture(bool forceRecreate);
    // The format, sizes and flags of an asynchronous upload, and whether it converts.
    virtual void GetUploadDescription(AsyncUploadRequest& request);
    UploadRequestHandle GetUploadRequest() const { return m_UploadRequest; }
    int32_t GetStoredFormat() const { return m_StoredFormat; }

    // A new store (and the device textures dropped unless kKeepDevice).
    // Sides above 16384 (negative ones too) or sizes no store can hold:
    // "Texture has out of range width / height"; an invalid format:
    // "TextureFormat is invalid!"; false and the texture unchanged. mipCount
    // -1 with kMipMaps gives the full chain; a count beyond it gives 1.
    bool InitTexture(int32_t width, int32_t height, int32_t format, uint32_t flags, int32_t imageCount = 1,
                     int32_t mipCount = -1, intptr_t nativeTexture = 0);
    // Rebuilds the mip levels, then uploads.
    void Apply();
    void UploadWithoutMipRebuild() { UploadTexture(false); }
    // Levels 1 and below of every image from level 0 (uncompressed formats only).
    void RebuildMipMap();

    // The store's format, else the stored one (-1 read as ARGB32).
    int32_t GetFormat() const;
    // Null without a store.
    SharedTextureData* GetTextureData() { return m_TexData; }
    const SharedTextureData* GetTextureData() const { return m_TexData; }
    // Copies a store that someone else also holds, so the texture's own may be written.
    void UnshareTextureData();
    // A writable view of one level (a private store first); false as SharedTextureData::GetImageRef.
    bool GetWritableImageRef(ImageRef& destination, int32_t image, int32_t mip);
    bool IsReadable() const { return m_IsReadable; }
    void SetIsReadable(bool readable) { m_IsReadable = readable; }
    bool IsUploaded() const { return m_IsUploaded; }
    // Set by an owner that keeps the device copy itself (a dynamic font): a
    // non-forced unload then keeps the device texture and a reload leaves it.
    void SetOwnerManaged(bool managed) { m_OwnerManaged = managed; }
    bool IsOwnerManaged() const { return m_OwnerManaged; }
    bool IsAlternateInUse() const { return m_AlternateInUse; }
    TextureID GetMainTextureID() const { return Texture::GetTextureID(); }
    TextureID GetAlternateTextureID() const { return m_AlternateTexID; }
    const StreamingInfo& GetStreamData() const { return m_StreamData; }
    void SetStreamData(const StreamingInfo& info) { m_StreamData = info; }
    // Keeps the store's numbers but gives up its bytes, which the caller has
    // put at info in a stream file: the write pass then stores no "image
    // data" and the stream info, which a read loads through the async upload.
    void MoveImageDataToStream(const StreamingInfo& info);

    // Pixel access on level 0 of one image unless a mip is given. Problems are
    // logged with the texture's instance ID and leave it unchanged; writers
    // work on a private store. Main thread.
    //
    // True with a store of non-zero size; else logs, once per distinct text,
    // why not ("Texture '%s' has no data", not readable, degenerate).
    bool CheckPixelAccess() const;
    void SetPixel(int32_t image, int32_t x, int32_t y, const ColorRGBAf& color);
    // White on every failure; coordinates wrap by the wrap mode.
    ColorRGBAf GetPixel(int32_t image, int32_t x, int32_t y) const;
    // White on every failure.
    ColorRGBAf GetPixelBilinear(int32_t image, float u, float v) const;
    bool GetPixels32(int32_t x, int32_t y, int32_t width, int32_t height, int32_t mip,
                     ColorRGBA32* destination, int32_t image) const;
    // Nothing (and nothing logged) unless count is the level's pixel count.
    void SetPixels32(int32_t mip, const ColorRGBA32* colors, int32_t count);
    // Copies a rectangle of the current render target into level 0 of an
    // image, clipped to the texture; the caller uploads afterwards.
    void ReadPixels(int32_t image, int32_t sourceX, int32_t sourceY, int32_t width, int32_t height,
                    int32_t destX, int32_t destY, bool flip, bool rebuildMips);
    void ApplyFromScript(bool updateMipmaps, bool makeNoLongerReadable);
    // Copies (decoding a compressed level) level 0, or with chooseLevel the
    // smallest level still covering the view, into the view by blit mode;
    // mode 0 pads the rest of the view with the level's edges.
    virtual bool ExtractImage(const ImageRef& destination, int32_t blitMode, bool chooseLevel,
                              int32_t image) const;

    template <typename TransferFunction> void Transfer(TransferFunction& transfer);
    ORVEL_DECLARE_OBJECT_SERIALIZE()

protected:
    void ReleaseTextureData();
    // Deletes the device textures that exist.
    void DeleteGfxTextures();
    // Texel size from the GL size and the power-of-two state from the data
    // size (clamping a non-power-of-two texture without mips where the
    // device restricts such textures).
    void UpdateSizeState();
    // Whether the image goes to the alternate ID as well, edge-padded: the
    // store's size is not the device's, the usage code does not pad the main
    // copy itself, and the format can be padded (uncompressed, or 4x4
    // blocks; other block footprints do not tile the device's size).
    bool NeedsAlternateTexture() const;
    // Whether stored numbers describe a store this texture can hold; logs
    // why not. byteCount is the stored pixel byte count.
    bool CheckStoredSizes(int32_t width, int32_t height, int32_t format, int32_t imageSize,
                          int32_t imageCount, int32_t mipCount, uint32_t byteCount) const;
    // After the numbers of a read: the old store and device textures go, and
    // a store for them is made (allocated when it will receive bytes).
    void ReplaceStoreForRead(int32_t width, int32_t height, int32_t format, int32_t imageSize,
                             int32_t imageCount, int32_t mipCount, bool allocate);

    SharedTextureData* m_TexData = nullptr;
    int32_t m_TextureDimension = 0;
    int32_t m_Width = 0;
    int32_t m_Height = 0;
    int32_t m_StoredFormat = -1;
    int32_t m_GLWidth = 0;
    int32_t m_GLHeight = 0;
    uint32_t m_InitFlags = 0;
    bool m_IsPowerOfTwo = true;
    bool m_IsUploaded = false;
    bool m_AlternateInUse = false;
    bool m_IsReadable = true;
    bool m_ReadAllowed = true;
    bool m_DataReleased = false;
    bool m_OwnerManaged = false;
    TextureID m_AlternateTexID;
    StreamingInfo m_StreamData;
    UploadRequestHandle m_UploadRequest;
};

// Uncompressed formats and the 4x4 block formats can be copied into a larger
// image of their format with their edges repeated.
bool CanPadTextureFormat(int32_t format);

// An empty texture; callers give it a store with InitTexture.
Texture2D* CreateTexture2DObject();

// Registers class 28 under Texture.
void RegisterClass_Texture2D();
