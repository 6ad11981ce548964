/*
 * Loads textures whose pixels lie in a separate stream file and checks what reaches the device.
 * The first test builds such an object by hand, starts the upload with AfterLoadThreaded, inspects
 * the request, and lets AfterLoad finish it. The second runs the real build tool on a small PNG
 * and loads the result through the persistent manager. Both need the file system, the read manager
 * and the upload manager, which the fixture sets up in that order. In both, the texture gives up
 * its store once the pixels are uploaded.
 */
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Files/AsyncReadManager.h"
#include "Runtime/Files/FilePaths.h"
#include "Runtime/Files/FileSystem.h"
#include "Runtime/Graphics/DeviceSupport/TextureFormat.h"
#include "Runtime/Graphics/Textures/AsyncResourceUploadManager.h"
#include "Runtime/Graphics/Textures/AsyncUploadRequest.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Tests/Runtime/Files/FileTestSupport.h"
#include "Tests/Runtime/Graphics/Image/ImageFileTestSupport.h"
#include "Tests/Runtime/Graphics/Textures/AsyncUploadTestSupport.h"
#include "Tests/Runtime/Graphics/Textures/Texture2DTestSupport.h"

#include <cstdlib>
#include <cstring>
#include <fstream>

namespace
{
// Textures whose pixels lie in a stream file, uploaded through the device's
// asynchronous uploads (the file thread reads them).
class Texture2DStreamThreaded : public Texture2DTest
{
protected:
    void SetUp() override
    {
        Texture2DTest::SetUp();
        ASSERT_TRUE(m_Folder.IsValid());
        InitializeFileSystem();
        // Remembers whether the read manager is this fixture's own, so that TearDown leaves one
        // that already existed alone.
        m_OwnsReads = !IsAsyncReadManagerCreated();
        if (m_OwnsReads)
        {
            ASSERT_TRUE(CreateAsyncReadManager());
        }
        // Removes an upload manager left from before, so each test starts with a new one.
        DestroyAsyncResourceUploadManager();
        ASSERT_TRUE(CreateAsyncResourceUploadManager());
    }
    void TearDown() override
    {
        // The reverse of the order in SetUp: uploads read their pixels from files, so their
        // manager goes before the one that does the reading.
        DestroyAsyncResourceUploadManager();
        if (m_OwnsReads)
            DestroyAsyncReadManager();
        Texture2DTest::TearDown();
    }

    // A non-readable texture as a file stores it when its pixels lie in path at offset.
    Texture2D* LoadStreamed(int32_t side, const std::string& path, uint64_t offset)
    {
        // Written with its pixels at first, and cut down afterwards. There are no mip levels, so
        // side * side * 4 is the full size both in the stream entry and in the bytes erased below.
        Texture2D* written = NewTexture(side, side, kTexFormatRGBA32);
        written->SetName("Stored");
        written->SetIsReadable(false);
        StreamingInfo stream;
        stream.offset = uint32_t(offset);
        stream.size = uint32_t(side * side * 4);
        stream.path = path.c_str();
        written->SetStreamData(stream);
        dynamic_array<uint8_t> bytes = WriteObjectBytes(*written);
        // The pixels leave the object: an empty "image data" (its count after the name and 14 words).
        constexpr size_t kByteCountAt = 12 + 14 * 4;
        // The count at byte 12 + 56 = 68 becomes 0 and the pixels from byte 72 on are removed,
        // 1024 of them for a side of 16. Both steps are needed: the stream fields must follow the
        // count directly, or the reader would look for them among the pixels.
        const uint32_t none = 0;
        std::memcpy(bytes.data() + kByteCountAt, &none, 4);
        bytes.erase(bytes.begin() + kByteCountAt + 4,
                    bytes.begin() + kByteCountAt + 4 + size_t(side * side * 4));
        Texture2D* read = NewTexture();
        ReadObjectBytes<BinaryStreamReader>(*read, bytes);
        return read;
    }

    TemporaryFolder m_Folder;
    bool m_OwnsReads = false;
};

TEST_F(Texture2DStreamThreaded, AStreamPathTextureGoesThroughTheAsynchronousUploadWithItsPackedSettings)
{
    const struct
    {
        int32_t side, npotSupport;
        uint32_t settings;
        int32_t uploadedSide;
    } cases[] = {
        // mip count 1, anisotropy 1, dimension 2, filter 1.
        {16, 2, 1u | (1u << 8) | (2u << 14) | (1u << 22), 16},
        // Restricted support samples it as it is, clamped.
        {12, 1, 1u | (1u << 8) | (2u << 14) | (1u << 22) | (1u << 25), 12},
        // Without support: converted, with an alternate texture.
        {12, 0, 1u | (1u << 8) | (2u << 14) | (1u << 22) | (1u << 29) | (1u << 30), 16},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.side);
        // Set before the texture is loaded, because the same 12x12 image is expected to give
        // different settings and sizes under different support.
        GetGraphicsCaps().npotSupport = c.npotSupport;
        const TextureFileShape shape{c.side, c.side, kTexFormatRGBA32, 1, 1, 2};
        const std::vector<uint8_t> pixels = TexturePixels(size_t(c.side) * size_t(c.side) * 4, 5);
        const std::string path = m_Folder / "Streamed.resS";
        const uint64_t offset = WriteTextureFile(path, "Streamed", shape, pixels);
        // UINT64_MAX is the writer's sign of failure; any other value is where the pixels start in
        // the file.
        ASSERT_NE(offset, UINT64_MAX);
        Texture2D* texture = LoadStreamed(c.side, path, offset);
        ASSERT_NE(texture->GetTextureData(), nullptr);
        EXPECT_EQ(texture->GetTextureData()->GetData(), nullptr) << "numbers but no bytes";

        texture->AfterLoadThreaded();
        // Looked at between the two loading steps, while the request still belongs to the texture.
        const Texture2D::UploadRequestHandle handle = texture->GetUploadRequest();
        ASSERT_NE(handle.request, nullptr);
        EXPECT_EQ(handle.request->desc.settings, c.settings);
        EXPECT_EQ(handle.request->desc.uploadFlags, 3u);
        EXPECT_EQ(handle.request->texture, texture->GetMainTextureID());

        // Cleared at this point so that the list holds just what is uploaded from here on.
        m_Device->uploads.clear();
        texture->AfterLoad(0);
        EXPECT_EQ(texture->GetTextureData(), nullptr) << "the store is given up";
        // The number of uploads is left open, since a converted image may bring an alternate
        // texture with it. The main one is expected first.
        ASSERT_FALSE(m_Device->uploads.empty());
        const auto& main = m_Device->uploads[0];
        EXPECT_EQ(main.texture, texture->GetMainTextureID().m_ID);
        EXPECT_EQ(main.width, c.uploadedSide);
        // Compares side * 4 bytes, the width in the file. When 12 becomes 16, the first 48 bytes
        // are still those of the file, so the first row is not rescaled.
        EXPECT_EQ(std::memcmp(main.bytes.data(), pixels.data(), size_t(c.side) * 4), 0)
            << "the file's first row";
        EXPECT_EQ(TextureRegistry::Find(texture->GetMainTextureID()), texture);
    }
}
// orvel-build's `data = "stream"`: the built object holds the numbers, the
// stream file beside it the pixels, and loading it uploads them.
TEST_F(Texture2DStreamThreaded, ATextureTheBuilderStreamsLoadsAndUploadsItsImage)
{
    // An odd 7x5 size with 8-bit RGBA: unequal sides expose swapped dimensions, and neither is a
    // power of two.
    const PngFixture png{7, 5, PNG_COLOR_TYPE_RGB_ALPHA, 8, false, 0.0, false};
    const std::vector<uint8_t> bytes = WritePngFixture(png);
    const std::string folder = m_Folder.Path();
    // The stream is a temporary that closes at the end of the statement, so the file is complete
    // before the tool starts. The same holds for the settings file.
    std::ofstream(folder + "/photo.png", std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    std::ofstream(folder + "/game.toml") << "[[scenes]]\npath = \"Assets/A.scene\"\n[[textures]]\nname = "
                                            "\"Photo\"\nsource = \"photo.png\"\nmipmaps = false\ndata = "
                                            "\"stream\"\n";
    // The quotes keep paths with spaces in one piece. Just the standard output is discarded, so
    // the tool's error output still shows.
    const std::string build =
        std::string("'") + ORVEL_BUILD_TOOL + "' '" + folder + "/game.toml' '" + folder + "/Game' >/dev/null";
    ASSERT_EQ(std::system(build.c_str()), 0);

    // The assets file and its stream file are named without a folder, so they are looked up from
    // the build's data folder.
    SetCurrentDirectory((folder + "/Game/Data").c_str());
    const bool ownsManager = GetPersistentManager() == nullptr;
    if (ownsManager)
        CreatePersistentManager();
    // Object 1 of the assets file is its preload table, 2 the texture.
    const int32_t id = GetPersistentManager()->InstanceIDForPathAndLocalID("sharedassets0.assets", 2);
    m_Device->uploads.clear();
    auto* texture = static_cast<Texture2D*>(LoadObjectByInstanceID(id));
    ASSERT_NE(texture, nullptr);
    EXPECT_STREQ(texture->GetStreamData().path.c_str(), "sharedassets0.assets.resS");
    ASSERT_EQ(m_Device->uploads.size(), 1u);
    const auto& upload = m_Device->uploads[0];
    EXPECT_EQ(std::make_pair(upload.width, upload.height), std::make_pair(7, 5));
    // The upload starts with the bottom row of the picture: y 0 is compared with PNG row 4. Pixel
    // x 2, y 1 lies at byte (1 * 7 + 2) * 4 = 36.
    for (int32_t y = 0; y < png.height; ++y)
        for (int32_t x = 0; x < png.width; ++x)
        {
            uint8_t rgba[4];
            ExpectedPngRGBA(png, x, png.height - 1 - y, rgba);
            EXPECT_EQ(std::memcmp(upload.bytes.data() + (y * png.width + x) * 4, rgba, 4), 0)
                << x << ", " << y;
        }
    EXPECT_EQ(texture->GetTextureData(), nullptr) << "the store is given up after the upload";
    // The texture goes while the manager that loaded it still exists. The directory is reset at
    // the end so that later tests do not run from the temporary folder.
    DestroyObjectInstance(texture);
    if (ownsManager)
        DestroyPersistentManager();
    ResetCurrentDirectory();
}
} // namespace
