/*
 * Tests asynchronous texture uploads in three layers: the ring that hands out upload memory, the
 * size check and image preparation driven by a description, and the manager that reads files into
 * the ring and uploads from it. In the threaded tests a request is queued, then frames are run
 * with a time slice in milliseconds and a ring size in MiB until the version read after queuing
 * has moved on. A slice of 0 lets reads finish without uploading, which holds requests in the
 * ready state. Results are checked against the captured uploads, the manager's status and the
 * logs.
 */
#include "Runtime/Core/Jobs/JobSystem.h"
#include "Runtime/Core/Threads/Thread.h"
#include "Runtime/Graphics/Device/AsyncUploadRing.h"
#include "Runtime/Graphics/Device/Recording/GfxLog.h"
#include "Runtime/Graphics/DeviceSupport/GraphicsCaps.h"
#include "Runtime/Graphics/DeviceSupport/TextureDecompression.h"
#include "Runtime/Graphics/Textures/AsyncResourceUploadManager.h"
#include "Runtime/Graphics/Textures/AsyncUploadRequest.h"
#include "Tests/Runtime/BaseClasses/ObjectTestSupport.h"
#include "Tests/Runtime/Files/FileTestSupport.h"
#include "Tests/Runtime/Graphics/Textures/AsyncUploadTestSupport.h"
#include "Tools/SerializedFileWriter/CompressedBlockBuilder.h"

#include <gtest/gtest.h>

namespace
{
constexpr uint64_t kMiB = 1048576;

TEST(AsyncUploadRing, ReclaimsBytesInAllocationOrderOnly)
{
    AsyncUploadRing* ring = AsyncUploadRing::Create(1000);
    ASSERT_NE(ring, nullptr);
    // The requested 1000 is rounded up to 1024, so 512 + 256 + 256 below fills the ring exactly.
    EXPECT_EQ(ring->GetCapacity(), 1024u);
    uint8_t* a = ring->Allocate(512);
    uint8_t* b = ring->Allocate(256);
    ASSERT_NE(a, nullptr);
    ASSERT_EQ(b, a + 512);
    // b released before a: its bytes stay reserved, so nothing fits before a.
    ring->Release(b);
    uint8_t* c = ring->Allocate(256);
    EXPECT_EQ(c, a + 768);
    EXPECT_EQ(ring->Allocate(4), nullptr);
    // Releasing a frees a and b together; the next allocation wraps to the start.
    ring->Release(a);
    EXPECT_EQ(ring->Allocate(768), a);
    EXPECT_EQ(ring->Allocate(4), nullptr);
    ring->Release(c);
    EXPECT_FALSE(ring->IsEmpty());
    // Releasing c opened only its own 256 bytes at offset 768; the block taken after the wrap
    // still covers 0 to 767.
    EXPECT_EQ(ring->Allocate(256), a + 768);
    AsyncUploadRing::Destroy(ring);
}

TEST(AsyncUploadRing, ManyRoundsWrapWithoutOverlap)
{
    AsyncUploadRing* ring = AsyncUploadRing::Create(256);
    ASSERT_NE(ring, nullptr);
    std::vector<std::pair<uint8_t*, uint64_t>> live;
    for (uint32_t round = 0; round < 500; ++round)
    {
        // Sizes run from 4 to 100 in steps of 4, because round * 28 modulo 100 is a multiple of 4
        // up to 96: rounds 0, 1 and 4 give 4, 32 and 16.
        const uint64_t size = 4 + (round * 28) % 100;
        // Fills the ring until nothing more fits, comparing each new block with all live ones,
        // including the one kept from the round before.
        while (uint8_t* at = ring->Allocate(size))
        {
            for (const auto& [other, otherSize] : live)
                ASSERT_TRUE(at + size <= other || other + otherSize <= at) << "round " << round;
            live.push_back({at, size});
        }
        // Release all but the newest, in an order other than allocation order.
        for (size_t i = live.size() - 1; i-- > 0;)
            ring->Release(live[i].first);
        // The oldest block was released last, so the bytes came back only with that final release.
        // live is not empty here: round 0 fits blocks of 4 into 256 bytes, and later rounds start
        // with one kept block.
        live.erase(live.begin(), live.end() - 1);
    }
    AsyncUploadRing::Destroy(ring);
}

TEST(AsyncUploadSize, DescriptionsAndByteCounts)
{
    // Seven levels is the full chain of 64x32, from 64 down to 1, and totals 10924 bytes. The
    // cases below start from this description, and an expected 0 means that it is refused.
    const TextureFileShape rgba{64, 32, kTexFormatRGBA32, 7, 1, 2};
    const AsyncUploadTextureDesc good = MakeTextureDesc(rgba);
    struct Case
    {
        const char* what;
        void (*change)(AsyncUploadTextureDesc&);
        uint64_t expected;
    };
    const Case cases[] = {
        {"as described", [](AsyncUploadTextureDesc&) {},
         64 * 32 * 4 + 32 * 16 * 4 + 16 * 8 * 4 + 8 * 4 * 4 + 4 * 2 * 4 + 2 * 1 * 4 + 1 * 1 * 4},
        {"one byte more", [](AsyncUploadTextureDesc& d) { d.imageSize += 1; }, 0},
        {"one byte less", [](AsyncUploadTextureDesc& d) { d.imageSize -= 1; }, 0},
        {"width 0", [](AsyncUploadTextureDesc& d) { d.width = 0; }, 0},
        {"negative height", [](AsyncUploadTextureDesc& d) { d.height = -32; }, 0},
        {"side above 16384", [](AsyncUploadTextureDesc& d) { d.width = 16385; }, 0},
        {"more mips than the chain",
         [](AsyncUploadTextureDesc& d) { d.settings = (d.settings & ~0xFFu) | 8; }, 0},
        {"no mips", [](AsyncUploadTextureDesc& d) { d.settings &= ~0xFFu; }, 0},
        {"another format", [](AsyncUploadTextureDesc& d) { d.format = kTexFormatRGB24; }, 0},
        {"no images", [](AsyncUploadTextureDesc& d) { d.imageCount = 0; }, 0},
        {"dimension 3",
         [](AsyncUploadTextureDesc& d) { d.settings = (d.settings & ~(0xFu << 14)) | (3u << 14); }, 0},
        {"a cube of one image", [](AsyncUploadTextureDesc& d) { d.settings |= 4u << 14; }, 0},
        // 0xFFFFFFFF x 0x7FFFFFFF does not fit 32 bits and must not wrap to a small count.
        {"huge image count", [](AsyncUploadTextureDesc& d) { d.imageCount = 0x7FFFFFFF; }, 0},
    };
    for (const Case& test : cases)
    {
        // A fresh copy, so one case's change does not reach the next.
        AsyncUploadTextureDesc desc = good;
        test.change(desc);
        EXPECT_EQ(ComputeAsyncUploadSize(desc), test.expected) << test.what;
    }

    // Sizes round up to 4; a cube map is six square images.
    EXPECT_EQ(ComputeAsyncUploadSize(MakeTextureDesc({3, 3, kTexFormatRGB24, 1, 1, 2})), 28u);
    // DXT1 stores 4x4 texels in 8 bytes: 16x16 is 16 blocks, 128 bytes a face. The 16x8 shape
    // after it is refused because its faces are not square.
    EXPECT_EQ(ComputeAsyncUploadSize(MakeTextureDesc({16, 16, kTexFormatDXT1, 1, 6, 4})), 6u * 128u);
    EXPECT_EQ(ComputeAsyncUploadSize(MakeTextureDesc({16, 8, kTexFormatDXT1, 1, 6, 4})), 0u);

    // Prepared images add their sets; each set must match its own description.
    AsyncUploadTextureDesc prepared = MakeTextureDesc({6, 6, kTexFormatRGBA32, 1, 1, 2});
    // Bit 29 of settings makes the prepared sets count: 8 x 8 x 4 = 256 bytes each, on top of the
    // 144 of the 6x6 source.
    prepared.settings |= 1u << 29;
    prepared.prepared[0] = {kTexFormatRGBA32, 8, 8, 1, 1, 256};
    prepared.prepared[1] = {kTexFormatRGBA32, 8, 8, 1, 1, 256};
    EXPECT_EQ(ComputeAsyncUploadSize(prepared), 144u + 512u);
    // One byte off in one set refuses the whole description, not just that set.
    prepared.prepared[1].imageSize = 255;
    EXPECT_EQ(ComputeAsyncUploadSize(prepared), 0u);
    // The second set keeps its wrong size here, yet the count is valid again, since a skipped set
    // is neither added nor checked.
    prepared.settings |= uint32_t(kAsyncUploadLayoutSkipsSecondImage) << 18;
    EXPECT_EQ(ComputeAsyncUploadSize(prepared), 144u + 256u) << "the layout that skips the second set";
}

// Block-compressed images are decoded into the prepared sets: each level's
// texels in the top-left of its prepared level, the rest zero.
TEST(AsyncUploadPrepare, BlockCompressedLevelsAreDecodedIntoThePreparedImages)
{
    // 12x12 with two levels is 9 + 4 = 13 blocks of 8 bytes, 104 in all; the prepared levels are
    // 16x16 and 8x8, 1024 + 256 bytes.
    AsyncUploadTextureDesc desc = MakeTextureDesc({12, 12, kTexFormatETC2_RGB, 2, 1, 2});
    desc.settings |= 1u << 29;
    desc.prepared[0] = desc.prepared[1] = {kTexFormatRGBA32, 16, 16, 2, 1, 16 * 16 * 4 + 8 * 8 * 4};
    const uint64_t size = ComputeAsyncUploadSize(desc);
    ASSERT_NE(size, 0u);
    // The 0xCD fill makes leftover bytes visible: prepared texels outside the image must be
    // written as 0, not just left alone.
    std::vector<uint8_t> data(size_t(size), 0xCD);
    for (uint32_t block = 0; block < desc.imageSize / 8; ++block)
    {
        // Block numbers run from 0 to 12, so c and 15 - c both stay within the 4 bits an ETC
        // individual-mode colour channel has.
        const uint8_t c = uint8_t(block);
        const Block8 bytes = BuildEtcIndividualBlock({c, uint8_t(15 - c), 7}, {c, c, c}, block % 8, 2, false,
                                                     0x12345678u * block);
        std::copy(bytes.begin(), bytes.end(), data.begin() + block * 8);
    }
    ASSERT_TRUE(PrepareAsyncUploadImages(desc, data.data()));
    for (int32_t level = 0; level < 2; ++level)
    {
        const int32_t w = 12 >> level, preparedW = 16 >> level;
        std::vector<uint8_t> expected(size_t(std::max(w, 4)) * size_t(std::max(w, 4)) * 4);
        const uint64_t offset = ComputeMipChainSize(12, 12, kTexFormatETC2_RGB, level);
        ASSERT_TRUE(DecompressTextureImage(kTexFormatETC2_RGB, w, w, data.data() + offset, std::max(w, 4),
                                           std::max(w, 4), expected.data()));
        // Level 1 of a prepared set starts after the 1024 bytes of its 16x16 level 0.
        const uint8_t* prepared =
            data.data() + AsyncUploadPreparedOffset(desc, 1) + (level == 1 ? 16 * 16 * 4 : 0);
        // The whole prepared level is compared, including rows and columns past the image: for
        // level 0 those at 12 to 15 must be 0.
        for (int32_t y = 0; y < preparedW; ++y)
            for (int32_t x = 0; x < preparedW; ++x)
                for (int32_t c = 0; c < 4; ++c)
                    ASSERT_EQ(prepared[(y * preparedW + x) * 4 + c],
                              x < w && y < w ? expected[size_t(y * std::max(w, 4) + x) * 4 + c] : 0)
                        << "level " << level << " at " << x << "," << y;
    }
    desc.format = kTexFormatATC_RGB4; // no decoder
    EXPECT_FALSE(PrepareAsyncUploadImages(desc, data.data()));
}

// The process's upload manager and file thread around a recording device
// that logs and keeps its uploads; texture files are written into a fresh folder.
class AsyncResourceUploadThreadedTest : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_Folder.IsValid());
        InitializeFileSystem();
        // A read manager that already exists is reused; the flag lets TearDown destroy only one
        // that this fixture made.
        m_OwnsReads = !IsAsyncReadManagerCreated();
        if (m_OwnsReads)
        {
            ASSERT_TRUE(CreateAsyncReadManager());
        }
        // Starts from a new manager, so ring sizes and counts left by earlier code don't reach the
        // status checks.
        DestroyAsyncResourceUploadManager();
        ASSERT_TRUE(CreateAsyncResourceUploadManager());
        // The caps outlive the fixture, so the old limit is saved for TearDown; 4096 leaves room
        // for the largest side queued here, 2048.
        m_SavedMaxTextureSize = GetGraphicsCaps().maxTextureSize;
        GetGraphicsCaps().maxTextureSize = 4096;
    }
    // Undoes SetUp in reverse: the upload manager goes before the read manager it was created
    // after.
    void TearDown() override
    {
        DestroyAsyncResourceUploadManager();
        GetGraphicsCaps().maxTextureSize = m_SavedMaxTextureSize;
        if (m_OwnsReads)
            DestroyAsyncReadManager();
    }

    AsyncResourceUploadManager& Manager() { return *GetAsyncResourceUploadManager(); }

    // A texture file with distinct pixels, queued; answers the request (its version is 0 or above).
    AsyncUploadRequest* Queue(const std::string& name, const TextureFileShape& shape, int32_t textureID,
                              std::vector<uint8_t>* pixelsOut = nullptr)
    {
        // The texture ID seeds the pixels, so bytes that end up in the wrong texture don't compare
        // equal.
        const std::vector<uint8_t> pixels =
            TexturePixels(size_t(TextureImageSize(shape)) * shape.imageCount, uint32_t(textureID));
        const std::string path = m_Folder / (name + ".assets");
        const uint64_t offset = WriteTextureFile(path, name, shape, pixels);
        EXPECT_NE(offset, UINT64_MAX);
        if (pixelsOut != nullptr)
            *pixelsOut = pixels;
        return QueueDesc(name, path, offset, MakeTextureDesc(shape), textureID);
    }
    AsyncUploadRequest* QueueDesc(const std::string& name, const std::string& path, uint64_t offset,
                                  const AsyncUploadTextureDesc& desc, int32_t textureID)
    {
        AsyncUploadRequest* request = Manager().AcquireUploadRequest();
        request->texture = TextureID(textureID);
        // An ID 1000 higher tells the second texture apart in the captured uploads: 30 gives 1030.
        request->secondTexture = TextureID(textureID + 1000);
        request->desc = desc;
        request->path = path.c_str();
        request->fileOffset = offset;
        request->name = name.c_str();
        // Queued last, once the fields are filled in, as the manager may act on the request from
        // here on.
        Manager().QueueUploadRequest(request);
        return request;
    }

    // Frames with the slice until the condition holds (at most about five seconds).
    template <typename Condition> bool RunFramesUntil(Condition condition, int32_t sliceMs, int32_t ringMB)
    {
        // The condition is tested before a frame runs, so no frame is spent if it already holds.
        // The bound turns a stuck request into a failed assertion instead of a hang.
        for (int frame = 0; frame < 5000; ++frame)
        {
            if (condition())
                return true;
            m_Device.ProcessAsyncResourceUploads(sliceMs, ringMB);
            Thread::Sleep(0.001);
        }
        return condition();
    }

    int LoggedCalls(const char* op)
    {
        // Turns the whole log into text and counts lines that start with the operation's name and
        // a space; a match inside a line is passed over. The log covers the test from its start,
        // so judging a single step takes a count before and after it.
        std::string text, error;
        EXPECT_TRUE(GfxLogToText(m_Log.GetBytes(), text, error)) << error;
        int count = 0;
        for (size_t at = 0; (at = text.find(std::string(op) + " ", at)) != std::string::npos; ++at)
            count += at == 0 || text[at - 1] == '\n';
        return count;
    }

    TemporaryFolder m_Folder;
    GfxLogWriter m_Log;
    // Declared after m_Log because it is built with its address and must be destroyed before it.
    UploadCapturingDevice m_Device{&m_Log};
    bool m_OwnsReads = false;
    int32_t m_SavedMaxTextureSize = 0;
};

TEST_F(AsyncResourceUploadThreadedTest, RingGrowsForALargerTextureOnTheNextFrameAndIsFreedWhenIdle)
{
    std::vector<uint8_t> pixels;
    // 1024 x 2048 x 4 bytes is 8 MiB, twice the 4 MiB ring asked for below.
    AsyncUploadRequest* request = Queue("Large", {1024, 2048, kTexFormatRGBA32, 1, 1, 2}, 7, &pixels);
    // Read before any frame runs, since completion moves it on by one.
    const int32_t version = request->version;

    m_Device.ProcessAsyncResourceUploads(2, 4);
    AsyncResourceUploadManager::Status status = Manager().GetStatus();
    EXPECT_EQ(status.ringSize, 4 * kMiB);
    EXPECT_EQ(status.requestedRingSize, 8 * kMiB);
    EXPECT_EQ(status.issued, 0) << "it does not fit the first ring";

    // The ring is empty, so this frame can replace it with one of the size noted by the frame
    // before, though 4 is passed again.
    m_Device.ProcessAsyncResourceUploads(2, 4);
    status = Manager().GetStatus();
    EXPECT_EQ(status.ringSize, 8 * kMiB);
    EXPECT_EQ(status.issued, 1);

    ASSERT_TRUE(RunFramesUntil([&] { return !IsUploadRequestPending(*request, version); }, 2, 4));
    ASSERT_EQ(m_Device.uploads.size(), 1u);
    EXPECT_EQ(m_Device.uploads[0].texture, 7);
    EXPECT_TRUE(m_Device.uploads[0].bytes == pixels);
    EXPECT_EQ(Manager().GetStatus().ringHighWaterMark, 8 * kMiB);

    // Every queued request has finished: the next frame frees the ring and the counts.
    m_Device.ProcessAsyncResourceUploads(2, 4);
    status = Manager().GetStatus();
    EXPECT_EQ(status.ringSize, 0u);
    EXPECT_EQ(status.issued, 0);
    EXPECT_EQ(status.finished, 0);
    EXPECT_EQ(status.queued, 0);
    EXPECT_EQ(m_Device.names, std::vector<std::string>{"7 Large"});
    EXPECT_EQ(LoggedCalls("SetTextureParams"), 1);
}

TEST_F(AsyncResourceUploadThreadedTest, FailedReadLogsAndStillCompletes)
{
    PrintedLogCapture printed;
    AsyncUploadRequest* request = QueueDesc("Missing", m_Folder / "none.assets", 0,
                                            MakeTextureDesc({8, 8, kTexFormatRGBA32, 1, 1, 2}), 3);
    const int32_t version = request->version;
    ASSERT_TRUE(RunFramesUntil([&] { return !IsUploadRequestPending(*request, version); }, 2, 4));
    // Exactly one step, as for a successful upload, so code waiting on the version is released
    // after a failure too.
    EXPECT_EQ(request->version, version + 1);
    EXPECT_EQ(
        printed.Count("async texture load: failed to load Missing from " + (m_Folder / "none.assets") + "\n"),
        1);
    EXPECT_TRUE(m_Device.uploads.empty());
}

TEST_F(AsyncResourceUploadThreadedTest, WaitOnACompletedRequestReturnsAtOnce)
{
    AsyncUploadRequest* request = Queue("Small", {8, 8, kTexFormatRGBA32, 4, 1, 2}, 5);
    const int32_t version = request->version;
    m_Device.WaitOnAsyncResourceUpload(TextureID(5), request, version, 4);
    EXPECT_EQ(request->version, version + 1);
    ASSERT_EQ(m_Device.uploads.size(), 1u);
    EXPECT_EQ(m_Device.uploads[0].mipCount, 4);

    // By now the version passed to the second wait is out of date, which marks the request as
    // done, so the number of logged frames must not change.
    const int processed = LoggedCalls("ProcessAsyncResourceUploads");
    m_Device.WaitOnAsyncResourceUpload(TextureID(5), request, version, 4);
    EXPECT_EQ(LoggedCalls("ProcessAsyncResourceUploads"), processed) << "no frame was processed";
}

TEST_F(AsyncResourceUploadThreadedTest, UploadsStopOnceTheSliceIsUsed)
{
    std::vector<AsyncUploadRequest*> requests;
    for (int32_t i = 0; i < 4; ++i)
        requests.push_back(Queue("Slice" + std::to_string(i), {16, 16, kTexFormatRGBA32, 1, 1, 2}, 10 + i));
    // A slice of 0 uploads nothing; the reads finish meanwhile.
    ASSERT_TRUE(RunFramesUntil([&] { return Manager().GetStatus().ready == 4; }, 0, 4));
    EXPECT_TRUE(m_Device.uploads.empty());

    // Each upload takes longer than the 2 ms slice: one per frame, in queue order.
    m_Device.secondsPerUpload = 0.003;
    for (size_t frame = 1; frame <= 4; ++frame)
    {
        m_Device.ProcessAsyncResourceUploads(2, 4);
        ASSERT_EQ(m_Device.uploads.size(), frame);
        EXPECT_EQ(m_Device.uploads.back().texture, int32_t(9 + frame));
    }
}

// A read that fails while an earlier request still waits, ready, in the ring:
// its bytes must not be handed out before the earlier request has uploaded.
TEST_F(AsyncResourceUploadThreadedTest, FailureOutOfOrderKeepsEarlierDataUntilItsUpload)
{
    const TextureFileShape half{512, 256, kTexFormatRGBA32, 1, 1, 2};    // 512 KiB
    const TextureFileShape quarter{256, 256, kTexFormatRGBA32, 1, 1, 2}; // 256 KiB
    std::vector<uint8_t> first;
    std::vector<uint8_t> last;
    AsyncUploadRequest* a = Queue("A", half, 1, &first);
    const int32_t aVersion = a->version;
    // A, B and C fill the 1 MiB ring: 512 + 256 + 256 KiB. B's failure frees nothing while A lies
    // before it, so D's 256 KiB do not fit yet.
    QueueDesc("B", m_Folder / "missing.assets", 0, MakeTextureDesc(quarter), 2);
    Queue("C", quarter, 3);
    AsyncUploadRequest* d = Queue("D", quarter, 4, &last);
    const int32_t dVersion = d->version;

    // Nothing uploads yet: A waits ready while B fails and C is read.
    ASSERT_TRUE(RunFramesUntil([&] { return Manager().GetStatus().ready >= 2; }, 0, 1));
    // Twenty more frames give D the chance to be issued too early; ready would then reach 3.
    for (int frame = 0; frame < 20; ++frame)
    {
        m_Device.ProcessAsyncResourceUploads(0, 1);
        Thread::Sleep(0.001);
    }
    EXPECT_EQ(Manager().GetStatus().ready, 2) << "D waits for A's bytes";

    ASSERT_TRUE(RunFramesUntil([&] { return !IsUploadRequestPending(*a, aVersion); }, 100, 1));
    ASSERT_FALSE(m_Device.uploads.empty());
    EXPECT_EQ(m_Device.uploads[0].texture, 1);
    EXPECT_TRUE(m_Device.uploads[0].bytes == first) << "A's bytes were overwritten before its upload";

    ASSERT_TRUE(RunFramesUntil([&] { return !IsUploadRequestPending(*d, dVersion); }, 100, 1));
    // A, C and D upload and B does not, which puts D at index 2.
    ASSERT_EQ(m_Device.uploads.size(), 3u);
    EXPECT_EQ(m_Device.uploads[2].texture, 4);
    EXPECT_TRUE(m_Device.uploads[2].bytes == last);
}

// A request larger than the ring regrows it only once nothing lives in it:
// a ready request's bytes stay where they are until it has uploaded.
TEST_F(AsyncResourceUploadThreadedTest, RingRegrowsOnlyOnceEmpty)
{
    std::vector<uint8_t> small;
    std::vector<uint8_t> large;
    Queue("Small", {256, 256, kTexFormatRGBA32, 1, 1, 2}, 1, &small);
    ASSERT_TRUE(RunFramesUntil([&] { return Manager().GetStatus().ready == 1; }, 0, 1));
    AsyncUploadRequest* second = Queue("Large", {1024, 512, kTexFormatRGBA32, 1, 1, 2}, 2, &large);
    const int32_t version = second->version;
    // Slice 0 keeps the 256 KiB texture ready in the 1 MiB ring, while the 2 MiB request is noted
    // but can't be served.
    for (int frame = 0; frame < 5; ++frame)
        m_Device.ProcessAsyncResourceUploads(0, 1);
    AsyncResourceUploadManager::Status status = Manager().GetStatus();
    EXPECT_EQ(status.requestedRingSize, 2 * kMiB);
    EXPECT_EQ(status.ringSize, 1 * kMiB) << "the ring still holds the first request";

    // With time to upload, the first texture leaves the ring, the ring is replaced, and the second
    // one can be read.
    ASSERT_TRUE(RunFramesUntil([&] { return !IsUploadRequestPending(*second, version); }, 100, 1));
    ASSERT_EQ(m_Device.uploads.size(), 2u);
    EXPECT_TRUE(m_Device.uploads[0].bytes == small);
    EXPECT_TRUE(m_Device.uploads[1].bytes == large);
    EXPECT_EQ(Manager().GetStatus().ringHighWaterMark, 2 * kMiB);
}

TEST_F(AsyncResourceUploadThreadedTest, DescriptionThatDisagreesWithItsBytesFailsUnread)
{
    PrintedLogCapture printed;
    // The file holds a real 64x64 texture; the description claims 4 GiB of it.
    std::vector<uint8_t> pixels;
    Queue("Real", {64, 64, kTexFormatRGBA32, 1, 1, 2}, 20, &pixels);
    AsyncUploadTextureDesc damaged = MakeTextureDesc({64, 64, kTexFormatRGBA32, 1, 1, 2});
    // The true size is 64 x 64 x 4 = 16384, so the description is refused before ring space or a
    // read is asked for.
    damaged.imageSize = 0xFFFFFFF0u;
    AsyncUploadRequest* request = QueueDesc("Damaged", m_Folder / "Real.assets", 0, damaged, 21);
    const int32_t version = request->version;

    ASSERT_TRUE(RunFramesUntil([&] { return !IsUploadRequestPending(*request, version); }, 2, 4));
    EXPECT_EQ(printed.Count("async texture load: failed to load Damaged from "), 1);
    const AsyncResourceUploadManager::Status status = Manager().GetStatus();
    EXPECT_EQ(status.requestedRingSize, 0u) << "the ring is not grown for it";
    EXPECT_EQ(status.ringHighWaterMark, 4 * kMiB);
    ASSERT_TRUE(RunFramesUntil([&] { return m_Device.uploads.size() == 1; }, 2, 4));
    EXPECT_EQ(m_Device.uploads[0].texture, 20);
}

TEST_F(AsyncResourceUploadThreadedTest, PreparedImagesAndBlockCompressedConversion)
{
    // The conversions run on the job system's workers.
    struct ScopedJobQueue
    {
        // Set before the constructor body runs, so it records whether a queue existed already;
        // only a queue made here is destroyed.
        bool owned = GetJobQueue() == nullptr;
        ScopedJobQueue()
        {
            if (owned)
                CreateJobQueue();
        }
        ~ScopedJobQueue()
        {
            if (owned)
                DestroyJobQueue();
        }
    } jobs;
    // A 6x6 texture prepared into 8x8 images for the main and the second texture.
    const TextureFileShape shape{6, 6, kTexFormatRGBA32, 1, 1, 2};
    std::vector<uint8_t> pixels = TexturePixels(TextureImageSize(shape), 30);
    const std::string path = m_Folder / "Odd.assets";
    const uint64_t offset = WriteTextureFile(path, "Odd", shape, pixels);
    AsyncUploadTextureDesc desc = MakeTextureDesc(shape);
    desc.settings |= (1u << 29) | (1u << 30);
    desc.prepared[0] = desc.prepared[1] = {kTexFormatRGBA32, 8, 8, 1, 1, 256};
    AsyncUploadRequest* request = QueueDesc("Odd", path, offset, desc, 30);
    int32_t version = request->version;
    m_Device.WaitOnAsyncResourceUpload(TextureID(30), request, version, 4);
    ASSERT_EQ(m_Device.uploads.size(), 2u);
    // A source row is 6 x 4 = 24 bytes and a prepared row 8 x 4 = 32, so the last two texels of a
    // row and the last two rows stay 0.
    std::vector<uint8_t> expected(256, 0);
    for (int row = 0; row < 6; ++row)
        std::memcpy(expected.data() + row * 32, pixels.data() + row * 24, 24);
    EXPECT_EQ(m_Device.uploads[0].texture, 30);
    EXPECT_EQ(m_Device.uploads[1].texture, 1030);
    for (const UploadCapturingDevice::Upload& upload : m_Device.uploads)
    {
        EXPECT_EQ(upload.width, 8);
        EXPECT_TRUE(upload.bytes == expected);
    }

    // DXT has no software decoder: the request completes without an upload.
    PrintedLogCapture printed;
    const TextureFileShape dxt{12, 12, kTexFormatDXT1, 1, 1, 2};
    const uint64_t dxtOffset =
        WriteTextureFile(m_Folder / "Dxt.assets", "Dxt", dxt, TexturePixels(TextureImageSize(dxt), 31));
    desc = MakeTextureDesc(dxt);
    desc.settings |= 1u << 29;
    desc.prepared[0] = desc.prepared[1] = {kTexFormatRGBA32, 16, 16, 1, 1, 1024};
    request = QueueDesc("Dxt", m_Folder / "Dxt.assets", dxtOffset, desc, 31);
    version = request->version;
    m_Device.WaitOnAsyncResourceUpload(TextureID(31), request, version, 4);
    EXPECT_EQ(request->version, version + 1);
    // Still the two uploads of the first part; the wait returned even though the conversion
    // failed.
    EXPECT_EQ(m_Device.uploads.size(), 2u);
    EXPECT_EQ(printed.Count("AsyncResourceUpload failed."), 1);
}
} // namespace
