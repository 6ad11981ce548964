/*
 * Runs procedural materials through the generation system, from loading to the upload of their
 * outputs, with a scratch cache and a device that records uploads. LoadRock builds a material
 * whose AfterLoad starts the work; a worker computes in the background, while results move on only
 * when the test calls Update, as a frame would. Tests therefore either pump Update until the
 * system is idle or step it by hand to see what one frame does. They judge the outcome by recorded
 * uploads, output states, pending counts and cache files. The last test checks two plain functions
 * for processor use and budgets.
 */
#include "Runtime/Graphics/Textures/Procedural/ProceduralGenerationSystem.h"

#include "Runtime/Files/FilePaths.h"
#include "Runtime/Graphics/Textures/Procedural/ProceduralCache.h"
#include "Tests/Platform/ProceduralKit/ProceduralKitTestSupport.h"
#include "Tests/Runtime/Files/FileTestSupport.h"
#include "Tests/Runtime/Graphics/Textures/Procedural/ProceduralTestSupport.h"
#include "Tests/Runtime/Loading/DownloadCacheTestSupport.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <memory>
#include <thread>

namespace
{
class ProceduralGenerationTest : public ProceduralTest
{
protected:
    void SetUp() override
    {
        ProceduralTest::SetUp();
        InitializeFileSystem();
        ASSERT_TRUE(m_Folder.IsValid());
        m_Root = m_Folder / "cache";
        m_Cache = std::make_unique<ScratchDownloadCache>(m_Root);
        ASSERT_TRUE(m_System.Start());
        // Materials are not handed the system; they find it through this global pointer, so it has
        // to be set before the first LoadRock.
        SetSubstanceSystem(&m_System);
    }
    void TearDown() override
    {
        // Work in flight may still use the objects, so it is waited for before they are destroyed.
        // They go in reverse order of being kept, and while the system is still running and set.
        // They are held by instance ID, so one that is already gone gives null and is skipped.
        m_System.WaitForAllProcessing();
        for (auto it = m_Objects.rbegin(); it != m_Objects.rend(); ++it)
            if (Object* object = DereferenceInstanceID(*it))
                DestroyObjectInstance(object);
        m_Objects.clear();
        m_System.Stop();
        SetSubstanceSystem(nullptr);
        m_Cache.reset();
        ProceduralTest::TearDown();
    }
    static SubstanceInput Input(const char* name, int32_t internalType, uint32_t identifier,
                                std::initializer_list<float> value)
    {
        SubstanceInput input;
        input.name = String(name);
        input.internalType = internalType;
        input.internalIdentifier = identifier;
        // Fills the value from its first element on; what the list does not cover keeps its
        // default, and an empty list, as for an image input, writes nothing. The list must not be
        // longer than scalar.
        std::copy(value.begin(), value.end(), input.value.scalar);
        return input;
    }
    // The tool-written material on the "Rock" graph: a raw output (100) and a PVRTC output (200), 8 x 4.
    ProceduralMaterial* LoadRock(int32_t behavior, uint8_t hashByte = 7,
                                 std::vector<uint8_t> package = ProceduralKitTesting::RockPackage())
    {
        ProceduralTexture* raw = NewOutput(1, 1, 100);
        ProceduralTexture* compressed = NewOutput(0, 2, 200);
        auto* material = Keep(static_cast<ProceduralMaterial*>(
            Object::Produce(ProceduralMaterial::kClassID, 0, kMemBaseObject, kCreationModeNormal)));
        material->Reset();
        material->SetName("Rock");
        material->SetLoadingBehavior(behavior);
        material->GetData().prototypeName = String("Rock");
        // Materials loaded with the same byte share their cache files, which is how a second
        // material finds what the first one wrote. Tests with many materials pass a different byte
        // for each.
        material->GetData().hash.bytes[0] = hashByte;
        material->SetPackage(PPtr<SubstanceArchive>(NewPackage(std::move(package))->GetInstanceID()));
        material->GetTextures() = {PPtr<ProceduralTexture>(raw->GetInstanceID()),
                                   PPtr<ProceduralTexture>(compressed->GetInstanceID())};
        // The output size is given as powers of two: {3, 2} means 2^3 x 2^2 = 8 x 4. The tint is
        // opaque blue, so a computed raw output starts with the bytes 00 00 FF FF, which the tests
        // look for.
        material->GetInputs() = {Input("$outputsize", kSubstanceInteger2, 10, {3, 2}),
                                 Input("tint", kSubstanceFloat4, 11, {0, 0, 1, 1})};
        // The size alters both outputs but the tint only output 100, so a changed tint costs one
        // upload for each material. The upload counts in the tests below rest on this.
        material->GetInputs()[0].alteredTexturesUID = {100, 200};
        material->GetInputs()[1].alteredTexturesUID = {100};
        // Has to come last: it starts the loading from the package, textures and inputs set above.
        material->AfterLoad(0);
        return material;
    }
    ProceduralTexture* Output(ProceduralMaterial& material, size_t index)
    {
        return material.GetTextures()[index].Dereference();
    }
    void RunUntilIdle()
    {
        // The time limit turns a system that hangs into a failed test. The ASSERT at the end
        // leaves only this helper, so a caller goes on to its own checks even then.
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (m_System.IsProcessing() && std::chrono::steady_clock::now() < limit)
        {
            m_System.Update(false);
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        ASSERT_FALSE(m_System.IsProcessing());
    }
    std::string CacheFile(const ProceduralMaterial& material, uint32_t graphID)
    {
        return std::string(ProceduralCache::EntryFolder(material.GetData(), false).c_str()) + "/" +
               std::to_string(graphID) + ".cache";
    }
    // Searches from the newest upload back, because a texture can be uploaded more than once. The
    // pointer leads into the device's own list, so use it before further uploads are recorded;
    // null means that the texture has had none.
    const TextureCapturingDevice::Upload* LastUploadOf(const Texture& texture) const
    {
        for (auto it = m_Device->uploads.rbegin(); it != m_Device->uploads.rend(); ++it)
            if (it->texture == texture.GetTextureID().m_ID)
                return &*it;
        return nullptr;
    }

    ProceduralGenerationSystem m_System;
    TemporaryFolder m_Folder;
    std::string m_Root;
    std::unique_ptr<ScratchDownloadCache> m_Cache;
};

TEST_F(ProceduralGenerationTest, AMaterialIsLinkedComputedAndUploadedAndASecondRunReadsTheCache)
{
    ProceduralMaterial* first = LoadRock(ProceduralMaterial::kLoadCached);
    RunUntilIdle();
    ASSERT_FALSE(first->IsBroken());
    EXPECT_EQ(first->GetPendingGenerations(), 0);
    ProceduralTexture* raw = Output(*first, 0);
    ProceduralTexture* compressed = Output(*first, 1);
    EXPECT_EQ(raw->GetOutput().uploadState, kProceduralUploadGenerated);
    EXPECT_EQ(compressed->GetOutput().uploadState, kProceduralUploadGenerated);
    const TextureCapturingDevice::Upload* rawUpload = LastUploadOf(*raw);
    ASSERT_NE(rawUpload, nullptr);
    EXPECT_EQ(rawUpload->width, 8);
    EXPECT_EQ(rawUpload->height, 4);
    EXPECT_EQ(rawUpload->format, kTexFormatRGBA32);
    EXPECT_EQ(rawUpload->bytes.size(), ComputeMipChainSize(8, 4, kTexFormatRGBA32, 4));
    EXPECT_EQ(std::memcmp(rawUpload->bytes.data(), "\x00\x00\xFF\xFF", 4), 0);
    const TextureCapturingDevice::Upload* compressedUpload = LastUploadOf(*compressed);
    ASSERT_NE(compressedUpload, nullptr);
    EXPECT_EQ(compressedUpload->format, kTexFormatPVRTC_RGBA4);
    EXPECT_TRUE(FileExists(CacheFile(*first, 100).c_str()));
    EXPECT_TRUE(FileExists(CacheFile(*first, 200).c_str()));
    EXPECT_NE(first->GetFlags() & kProceduralCacheWritten, 0u);

    // The second run must take its pixels from the files: rewrite one with other pixels.
    std::vector<uint8_t> green(ComputeMipChainSize(8, 4, kTexFormatRGBA32, 4), 0);
    for (size_t i = 1; i < green.size(); i += 4)
        green[i] = 0xFF;
    SubstanceKitOutput planted{green.data(), 8, 4, {1, 0}, 0, 0};
    // A copy, so that resetting the state does not touch the output of the first material.
    ProceduralOutputDesc desc = raw->GetOutput();
    desc.uploadState = kProceduralUploadNone;
    ASSERT_TRUE(DeletePathRecursively(CacheFile(*first, 100).c_str()));
    ASSERT_TRUE(ProceduralCache::WriteFile(CacheFile(*first, 100).c_str(), desc, planted));

    ProceduralMaterial* second = LoadRock(ProceduralMaterial::kLoadCached);
    RunUntilIdle();
    const TextureCapturingDevice::Upload* cachedUpload = LastUploadOf(*Output(*second, 0));
    ASSERT_NE(cachedUpload, nullptr);
    EXPECT_EQ(cachedUpload->bytes, green);
}

TEST_F(ProceduralGenerationTest, DamagedCacheFilesAreDeletedAndTheOutputComputed)
{
    // Each case breaks one thing and leaves the rest whole: the length by one byte either way, or
    // the u32 at offset 16 by four either way.
    const struct
    {
        const char* what;
        int32_t lengthChange;
        int32_t storedU;
    } cases[] = {
        {"one byte short of C + 20", -1, 0},
        {"one byte past C + 20", 1, 0},
        {"U smaller than the chain", 0, -4},
        {"U larger than the chain", 0, 4},
    };
    ProceduralMaterial* first = LoadRock(ProceduralMaterial::kLoadCached);
    RunUntilIdle();
    const std::string path = CacheFile(*first, 100);
    String good;
    ASSERT_TRUE(ReadStringFromFile(good, path.c_str()));
    // Built with an explicit length because the file is binary and may hold zero bytes, where a
    // plain C string would end.
    const std::string original(good.c_str(), good.size());
    for (const auto& c : cases)
    {
        std::string damaged = original;
        if (c.lengthChange < 0)
            damaged.pop_back();
        else if (c.lengthChange > 0)
            damaged.push_back('\0');
        uint32_t u;
        std::memcpy(&u, damaged.data() + 16, 4);
        u = uint32_t(int64_t(u) + c.storedU);
        std::memcpy(damaged.data() + 16, &u, 4);
        ASSERT_TRUE(WriteBytesToFile(damaged.data(), damaged.size(), path.c_str()));

        // Has the same hash as the first material, so it is led to the damaged file.
        ProceduralMaterial* again = LoadRock(ProceduralMaterial::kLoadCached);
        RunUntilIdle();
        const TextureCapturingDevice::Upload* upload = LastUploadOf(*Output(*again, 0));
        ASSERT_NE(upload, nullptr) << c.what;
        EXPECT_EQ(std::memcmp(upload->bytes.data(), "\x00\x00\xFF\xFF", 4), 0) << c.what;
        String now;
        ASSERT_TRUE(ReadStringFromFile(now, path.c_str())) << c.what;
        // Equal bytes show that the damaged file was replaced and that computing the same output
        // again writes the same file.
        EXPECT_EQ(std::string(now.c_str(), now.size()), original) << c.what;
    }
}

TEST_F(ProceduralGenerationTest, BadPackagesAndUnknownGraphsBreakTheMaterialWithoutGenerating)
{
    std::vector<uint8_t> truncated = ProceduralKitTesting::RockPackage();
    truncated.resize(truncated.size() / 2);
    ProceduralMaterial* damaged = LoadRock(ProceduralMaterial::kLoadGenerate, 1, truncated);
    // The braces give an empty package; they do not select the default argument.
    ProceduralMaterial* empty = LoadRock(ProceduralMaterial::kLoadGenerate, 2, {});
    RunUntilIdle();
    for (ProceduralMaterial* material : {damaged, empty})
    {
        EXPECT_TRUE(material->IsBroken());
        EXPECT_EQ(Output(*material, 0)->GetOutput().uploadState, kProceduralUploadPlaceholder);
    }
    EXPECT_FALSE(Errors().empty());
}

TEST_F(ProceduralGenerationTest, ATextureInputWithoutCPUDataGivesARedImageAndOneError)
{
    ProceduralKitFormat::Graph graph = ProceduralKitTesting::RockGraph();
    ProceduralKitFormat::Input photo;
    photo.uid = 12;
    photo.type = ProceduralKit::kImage;
    photo.name = "photo";
    graph.inputs.push_back(photo);
    ProceduralKitFormat::Node sample;
    sample.kind = ProceduralKitFormat::kImageInput;
    // Indices 3 and 2 name the input and the node just appended, so they depend on how many
    // RockGraph already has. Output 0 now shows the image input directly, without the tint.
    sample.input = 3;
    graph.nodes.push_back(sample);
    graph.outputs[0].node = 2;
    std::vector<uint8_t> package;
    ProceduralKitFormat::WritePackage({graph}, package);

    Texture2D* noPixels = NewTexture();
    ProceduralTexture* raw = NewOutput(1, 1, 100);
    auto* material = Keep(static_cast<ProceduralMaterial*>(
        Object::Produce(ProceduralMaterial::kClassID, 0, kMemBaseObject, kCreationModeNormal)));
    material->Reset();
    material->SetName("Photo");
    // The graph is still looked up as "Rock"; the object's own name, "Photo", is the one expected
    // in the error text.
    material->GetData().prototypeName = String("Rock");
    material->SetPackage(PPtr<SubstanceArchive>(NewPackage(package)->GetInstanceID()));
    material->GetTextures() = {PPtr<ProceduralTexture>(raw->GetInstanceID())};
    SubstanceInput image = Input("photo", kSubstanceImage, 12, {});
    image.value.texture = PPtr<Texture2D>(noPixels->GetInstanceID());
    material->GetInputs() = {Input("$outputsize", kSubstanceInteger2, 10, {2, 2}), image};
    material->GetInputs()[1].alteredTexturesUID = {100};
    // Cleared right before the load, so the count of one error covers this material alone.
    m_Log.entries.clear();
    material->AfterLoad(0);
    RunUntilIdle();
    const TextureCapturingDevice::Upload* upload = LastUploadOf(*raw);
    ASSERT_NE(upload, nullptr);
    EXPECT_EQ(std::memcmp(upload->bytes.data(), "\xFF\x00\x00\xFF", 4), 0);
    ASSERT_EQ(Errors().size(), 1u) << ::testing::PrintToString(Errors());
    EXPECT_NE(Errors()[0].find("ProceduralMaterial(Photo): Unexpected error (Texture input is not in RAM)"),
              std::string::npos);
}

TEST_F(ProceduralGenerationTest, TwoRebuildsInOneFrameComputeOnce)
{
    ProceduralMaterial* material = LoadRock(ProceduralMaterial::kLoadGenerate);
    RunUntilIdle();
    const size_t uploads = m_Device->uploads.size();
    material->GetInputs()[1].flags |= kSubstanceInputChanged;
    material->RebuildTextures();
    material->RebuildTextures();
    // No Update has run between the two calls, so the second joins the request that is still
    // waiting: one pending generation, not two.
    EXPECT_EQ(material->GetPendingGenerations(), 1);
    RunUntilIdle();
    EXPECT_EQ(material->GetPendingGenerations(), 0);
    // Only the output the changed input alters is computed again.
    EXPECT_EQ(m_Device->uploads.size(), uploads + 1);
}

TEST_F(ProceduralGenerationTest, ThreadedRequestsPostedWhileTheWorkerIsBusyAllFinish)
{
    std::vector<ProceduralMaterial*> materials;
    for (uint8_t i = 0; i < 12; ++i)
        materials.push_back(LoadRock(ProceduralMaterial::kLoadGenerate, i));
    // Rebuild requests keep arriving in frames while the worker computes earlier ones.
    for (int32_t frame = 0; frame < 30; ++frame)
    {
        // Thirty frames over 12 materials give the first six three requests each and the others
        // two, so some materials are asked again while earlier requests may be unfinished.
        ProceduralMaterial* material = materials[size_t(frame) % materials.size()];
        // A material has linked data only once its package has been linked, and its inputs are
        // left alone until then.
        if (material->GetData().linkedData != nullptr)
        {
            material->GetInputs()[1].value.scalar[0] = float(frame) / 30.0f;
            material->GetInputs()[1].flags |= kSubstanceInputChanged;
            material->RebuildTextures();
        }
        m_System.Update(false);
        std::this_thread::sleep_for(std::chrono::microseconds(100));
    }
    RunUntilIdle();
    for (ProceduralMaterial* material : materials)
    {
        EXPECT_FALSE(material->IsBroken());
        EXPECT_EQ(material->GetPendingGenerations(), 0);
        EXPECT_EQ(Output(*material, 0)->GetOutput().uploadState, kProceduralUploadGenerated);
    }
    EXPECT_EQ(m_System.GetFillingQueueSize(), 0u);
    EXPECT_FALSE(m_System.IsWorkerBusy());
}

TEST_F(ProceduralGenerationTest, FortyOneReadyMaterialsUploadFortyThenOneAndFenceAfterTheLast)
{
    std::vector<ProceduralMaterial*> materials;
    for (uint8_t i = 0; i < 41; ++i)
        materials.push_back(LoadRock(ProceduralMaterial::kLoadGenerate, i));
    // The first generations are finished here, so that the uploads counted below come from the
    // rebuilds alone, one for each material.
    RunUntilIdle();
    for (ProceduralMaterial* material : materials)
    {
        material->GetInputs()[1].flags |= kSubstanceInputChanged;
        material->RebuildTextures();
    }
    m_System.Update(false); // hands the 41 computations over
    // Waits without calling Update, since that would already upload. All 41 results are then ready
    // at the same time and the limit of a frame can be seen.
    while (m_System.IsWorkerBusy())
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    const size_t before = m_Device->uploads.size();
    m_System.Update(false);
    EXPECT_EQ(m_Device->uploads.size(), before + 40);
    // One material still waits for its upload, so the fence may not be posted yet.
    EXPECT_EQ(m_System.GetFillingQueueSize(), 0u);
    m_System.Update(false);
    EXPECT_EQ(m_Device->uploads.size(), before + 41);
    EXPECT_EQ(m_System.GetFillingQueueSize(), 1u); // the fence, posted after the last upload
    EXPECT_TRUE(m_System.IsProcessing());
    RunUntilIdle();
    for (ProceduralMaterial* material : materials)
        EXPECT_EQ(material->GetPendingGenerations(), 0);
}

// Uploads stop at 40 materials a frame, so a material late in the order can
// have a second computation finish while the first still waits: the one
// upload of both ends both pending generations.
TEST_F(ProceduralGenerationTest, TwoComputationsUploadedTogetherEndBothPendingGenerations)
{
    // 81 is two full frames of 40 and one more, so exactly one material is left waiting after two
    // uploading frames.
    std::vector<ProceduralMaterial*> materials;
    for (uint8_t i = 0; i < 81; ++i)
        materials.push_back(LoadRock(ProceduralMaterial::kLoadGenerate, i));
    RunUntilIdle();
    const auto rebuild = [](ProceduralMaterial& material)
    {
        material.GetInputs()[1].flags |= kSubstanceInputChanged;
        material.RebuildTextures();
    };
    const auto waitForWorker = [this]
    {
        while (m_System.IsWorkerBusy())
            std::this_thread::sleep_for(std::chrono::microseconds(200));
    };
    for (ProceduralMaterial* material : materials)
        rebuild(*material);
    m_System.Update(false); // hands the 81 computations over
    waitForWorker();
    m_System.Update(false); // uploads the first 40
    // Ready materials upload in instance-ID order.
    ProceduralMaterial& last = **std::max_element(materials.begin(), materials.end(),
                                                  [](const ProceduralMaterial* a, const ProceduralMaterial* b)
                                                  { return a->GetInstanceID() < b->GetInstanceID(); });
    // Of the 81 results 40 are uploaded, so the last material's first one still waits when this
    // second request arrives. That makes two pending generations.
    rebuild(last);
    EXPECT_EQ(last.GetPendingGenerations(), 2);
    m_System.Update(false); // hands the second computation over, uploads the next 40
    waitForWorker();
    // After 80 uploads just the last material remains. Its count must drop from 2 to 0 in this one
    // step; taking off one for each upload would leave it at 1 for good.
    m_System.Update(false); // the last material's two results, uploaded at once
    EXPECT_EQ(last.GetPendingGenerations(), 0);
    RunUntilIdle();
    for (ProceduralMaterial* material : materials)
        EXPECT_EQ(material->GetPendingGenerations(), 0);
}

TEST(ProceduralGenerationSystem, ProcessorUsageKeepsTheCoresItNames)
{
    // Codes below firstExcluded are 9, the rest 1. Usage 1 keeps one core. Usage 2 keeps half, but
    // at least one and at most the 32 entries there are: 6 cores give 3, 1 gives 1, 64 give 32.
    // Usages 0 and 3 keep all 32 entries whatever the core count.
    const struct
    {
        int32_t usage, cores, firstExcluded;
    } cases[] = {{0, 6, 32}, {1, 6, 1}, {2, 6, 3}, {2, 1, 1}, {1, 1, 1}, {2, 2, 1}, {2, 64, 32}, {3, 1, 32}};
    for (const auto& c : cases)
    {
        uint8_t codes[32];
        FillProcessorUsageCodes(c.usage, c.cores, codes);
        for (int32_t core = 0; core < 32; ++core)
            EXPECT_EQ(codes[core], core < c.firstExcluded ? 9 : 1)
                << c.usage << " " << c.cores << " " << core;
    }
    // 64u << 20 is 67108864. Step 4 is asked with both values of the flag because the answer
    // depends on it: the same budget as step 0 with true, but 1 with false, which differs from the
    // 0 of step 3.
    EXPECT_EQ(GetSubstanceBudgetForStep(0, true), 64u << 20);
    EXPECT_EQ(GetSubstanceBudgetForStep(2, false), 256u << 20);
    EXPECT_EQ(GetSubstanceBudgetForStep(3, true), 0u);
    EXPECT_EQ(GetSubstanceBudgetForStep(4, true), 64u << 20);
    EXPECT_EQ(GetSubstanceBudgetForStep(4, false), 1u);
}
} // namespace
