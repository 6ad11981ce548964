/*
 * Runs the command decoder over byte streams and checks where it stops, what error it reports and
 * which identifiers it handed on. The streams come from a client's ring or recording, from seed
 * files, or from words listed by hand. DecodeAll copies each one into aligned memory and drives
 * the decoder with an executor that just notes identifiers, so decoding never runs a command on a
 * device.
 */
#include "Runtime/Graphics/Device/Setup/GfxDeviceSetup.h"
#include "Runtime/Graphics/Device/Threaded/GfxCommandDecoder.h"

#include "Runtime/Graphics/Device/Recording/GfxLog.h"
#include "Runtime/Graphics/Device/Threaded/GfxCommandBlocks.h"
#include "Runtime/Graphics/Device/Threaded/ThreadedDisplayList.h"
#include "Runtime/Graphics/Device/Threaded/ThreadedProxies.h"
#include "Runtime/Graphics/DeviceSupport/DynamicVBO.h"
#include "Runtime/Graphics/DeviceSupport/ShaderPropertySheet.h"
#include "Tests/Runtime/Graphics/Device/Threaded/ClientTestSupport.h"
#include "Tests/Runtime/Graphics/Device/Threaded/ScriptedFrame.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace
{
// Counts what it is given; a call of a display list carries `listValues` bytes.
struct CountingExecutor : GfxCommandExecutor
{
    // The list pointer is ignored, so a hand-written stream can call a null list and still claim
    // value bytes.
    uint32_t GetDisplayListValueSize(const void*) override { return listValues; }
    void Execute(const DecodedGfxCommand& command) override { ids.push_back(command.id); }
    uint32_t listValues = 0;
    std::vector<uint32_t> ids;
};

// Outcome of one run: the first result other than kDecoded, with the error text and the
// identifiers executed before the stop.
struct Decoded
{
    GfxCommandDecoder::Result last;
    std::string error;
    std::vector<uint32_t> ids;
};

// Decodes until the decoder reports an end or a refusal. displayList says whether the bytes are
// read as a recorded list, and listValues is the size claimed for the values of each called list.
Decoded DecodeAll(std::vector<uint8_t> bytes, bool displayList, uint32_t listValues = 0)
{
    // Whole 8-byte words, so the stream's alignment is the writer's.
    std::vector<uint64_t> words((bytes.size() + 7) / 8);
    // 13 bytes take two words, yet the stream is told the true size of 13, so the zeros that fill
    // the last word are not part of it.
    std::memcpy(words.data(), bytes.data(), bytes.size());
    RingStreamBuffer stream;
    // The stream refers to memory owned by words, so words has to outlive the decoder.
    stream.SetExternalBuffer(words.data(), uint32_t(bytes.size()));
    GfxCommandDecoder decoder(stream, displayList);
    CountingExecutor executor;
    executor.listValues = listValues;
    GfxCommandDecoder::Result result;
    // The condition does all the work: each pass decodes one command and passes it to the
    // executor.
    while ((result = decoder.DecodeNext(executor)) == GfxCommandDecoder::kDecoded)
    {
    }
    return {result, decoder.GetError(), executor.ids};
}

// Packs each value as four bytes in the machine's own byte order, so three values give 12 bytes.
std::vector<uint8_t> Bytes(std::initializer_list<int32_t> words)
{
    std::vector<uint8_t> bytes(words.size() * 4);
    std::memcpy(bytes.data(), words.begin(), bytes.size());
    return bytes;
}

// Every kind of call the client serializes, in one stream.
void EveryKindOfCall(GfxDevice& device)
{
    const FrameStates states(device);
    ScriptedFrame(device, states);
    device.ImmediateBegin(0, nullptr);
    device.ImmediateColor(1, 0, 0, 1);
    device.ImmediateTexCoord(1, 0, 1, 0);
    device.ImmediateVertex(0, 0, 0);
    device.ImmediateEnd();
    device.SetTextureName(TextureID(3), "abc");
    GfxBuffer* buffer = device.CreateIndexBuffer();
    device.SetBufferName(buffer, "indices");
    device.DeleteBuffer(buffer);
    ShaderPropertySheet sheet(kMemTempAlloc);
    device.SetShaderProperties(sheet);
    const uint8_t pixels[64] = {7};
    device.UploadTexture2D(TextureID(3), 2, pixels, sizeof(pixels), 4, 4, 4, 1, 0, 0, 0);
    DynamicVBO* vbo = device.GetDynamicVBO();
    DynamicVBOChunkHandle handle;
    // Four vertices of 24 bytes make 96 bytes and six indices of 2 bytes make 12, just what the
    // two memset calls fill.
    EXPECT_TRUE(vbo->GetChunk(24, 4, 6, 0, handle));
    std::memset(handle.vbPtr, 1, 96);
    std::memset(handle.ibPtr, 2, 12);
    vbo->ReleaseChunk(handle, 4, 6);
    vbo->DrawChunk(handle, ChannelAssigns(), 1, nullptr, nullptr);
}

// A serializing client whose stream nothing runs: the buffers it was told to
// delete are freed when it goes, as the worker would have freed them.
class UnplayedClient : public GfxDeviceClient
{
public:
    UnplayedClient() : GfxDeviceClient(true, kGfxCreateThreaded | kGfxCreateDontMakeCurrent) {}
    ~UnplayedClient() override
    {
        // The staging block goes first because its address is kept in the proxy. This destructor
        // body runs before the base class destructor, so the client part still exists here.
        for (ThreadedBuffer* proxy : m_Deleted)
        {
            ORVEL_FREE(kMemGfxThread, proxy->stagingBlock);
            OrvelDelete(proxy, kMemGfxThread);
        }
    }
    void DeleteBuffer(GfxBuffer* buffer) override
    {
        // The base call leaves the proxy alive for whoever reads the command; remembering it here
        // is what keeps it from leaking when nobody does.
        GfxDeviceClient::DeleteBuffer(buffer);
        if (buffer != nullptr)
            m_Deleted.push_back(static_cast<ThreadedBuffer*>(buffer));
    }

private:
    std::vector<ThreadedBuffer*> m_Deleted;
};

TEST(GfxCommandDecoder, FollowsEveryCommandTheClientWrites)
{
    // Declared before the client so that it is destroyed after it; the client keeps using the back
    // end it was attached to.
    RecordingGfxDevice backend(ClientOverRecording::BackendOptions());
    UnplayedClient client;
    client.AttachBackend(&backend);
    EveryKindOfCall(client);
    RingStreamBuffer& ring = client.GetMainStream().ring;
    const auto* start = static_cast<const uint8_t*>(ring.GetBuffer());
    // Copies from the buffer's start to the write position, which is the whole stream only as long
    // as the client has not wrapped round the ring's end.
    const Decoded decoded = DecodeAll({start, start + ring.GetWritePosition()}, false);
    EXPECT_EQ(decoded.last, GfxCommandDecoder::kEnd) << decoded.error;
    EXPECT_GE(decoded.ids.size(), 30u);
    // The count above would not notice one kind of call going missing, so these identifiers are
    // looked up one by one.
    for (uint32_t id :
         {kGfxCmdDrawBuffers, kGfxCmdImmediateBegin, kGfxCmdSetTextureName, kGfxCmdSetBufferName,
          kGfxCmdDynamicVBOChunk, kGfxCmdDynamicVBODraw, kGfxCmdUploadTexture2D})
        EXPECT_NE(std::find(decoded.ids.begin(), decoded.ids.end(), id), decoded.ids.end()) << id;
}

TEST(GfxCommandDecoder, FollowsARecordedListToItsEnd)
{
    ClientOverRecording fixture(false);
    GfxDeviceClient& client = *fixture.client;
    ASSERT_TRUE(client.BeginRecording());
    client.Clear(kGfxClearColor, ColorRGBAf(1, 0, 0, 1), 1.0f, 0);
    client.SetWorldMatrix(Translation(1, 0, 0));
    RingStreamBuffer& ring = client.GetRecordingStream().ring;
    const auto* start = static_cast<const uint8_t*>(ring.GetBuffer());
    std::vector<uint8_t> bytes(start, start + ring.GetWritePosition());
    // The bytes were copied before EndRecording, so they lack the closing command. In list mode
    // the decoder needs it to stop with kEnd, and it hands that command to the executor too.
    const std::vector<uint8_t> end = Bytes({kGfxCmdEndDisplayList});
    bytes.insert(bytes.end(), end.begin(), end.end());
    const Decoded decoded = DecodeAll(bytes, true);
    EXPECT_EQ(decoded.last, GfxCommandDecoder::kEnd) << decoded.error;
    EXPECT_EQ(decoded.ids,
              (std::vector<uint32_t>{kGfxCmdClear, kGfxCmdSetWorldMatrix, kGfxCmdEndDisplayList}));
    ScopedErrorCapture errors; // the list has no worker to play it
    ThreadedDisplayList* list = client.EndRecording();
    // EndRecording may return null; a list it does return comes with a reference that the caller
    // must release.
    if (list != nullptr)
        list->Release();
}

// The fuzz target's seeds are the client's own streams: they decode to their end.
TEST(GfxCommandDecoder, TheFuzzSeedsDecodeWhole)
{
    for (const char* name : {"gfx-stream-frame", "gfx-display-list-frame"})
    {
        SCOPED_TRACE(name);
        std::ifstream file(std::string(ORVEL_TESTS_SOURCE_DIR) + "/Fuzz/Seeds/" + name, std::ios::binary);
        std::vector<uint8_t> seed((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
        // A seed file that cannot be opened reads as empty, so this check also keeps seed[0] below
        // from reading an empty vector.
        ASSERT_GT(seed.size(), 100u);
        // The first byte of a seed is not part of the stream: 1 selects a display list, and the
        // commands start at the byte after it.
        const Decoded decoded = DecodeAll({seed.begin() + 1, seed.end()}, seed[0] == 1);
        EXPECT_EQ(decoded.last, GfxCommandDecoder::kEnd) << decoded.error;
        EXPECT_GE(decoded.ids.size(), 20u);
    }
}

// Each case breaks one rule of the format, and the decoder must refuse it with a message about
// that rule. A stream that merely ran out or was refused for another reason would fail the text
// check.
TEST(GfxCommandDecoder, RefusesWhatTheWriterNeverProduces)
{
    struct Case
    {
        const char* name;
        std::vector<uint8_t> bytes;
        bool displayList;
        // A fragment that must occur somewhere in the message; the rest of the wording is free to
        // change.
        const char* error;
    };
    // Two name cases show the length rule. One declares 100 bytes where a single word follows. The
    // other declares 4 bytes, and all four of 0x64636261 are letters, so the last byte is not the
    // zero that has to be there.
    const Case cases[] = {
        {"below the range", Bytes({10000}), false, "not handled"},
        {"above the range", Bytes({10164}), false, "not handled"},
        {"a rejected identifier", Bytes({10002}), false, "not handled"},
        {"a known identifier without a handler", Bytes({10129}), false, "not handled"},
        {"an end outside a list", Bytes({kGfxCmdEndDisplayList}), false, "outside a display list"},
        {"a list without its end", Bytes({kGfxCmdDisableScissor}), true, "ends inside a command"},
        {"a field past the end", Bytes({kGfxCmdSetViewport, 1, 2}), false, "past the end"},
        {"nine vertex streams",
         Bytes({kGfxCmdDrawBuffers, 0, 0, 0, 9, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}), false,
         "more vertex streams"},
        {"a negative range count",
         Bytes({kGfxCmdDrawBuffers, 0, 0, 0, 0, -1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}), false, "negative"},
        {"seventeen compute buffers", Bytes({kGfxCmdCreateComputeConstantBuffers, 17}), false,
         "above the table"},
        {"texture bindings past the end", Bytes({kGfxCmdSetTextures, 0, 2, 0, 0, 0}), false, "past the end"},
        {"a property block past the end", Bytes({kGfxCmdSetShaderProperties, 0, 64, 0}), false,
         "past the end"},
        {"a name longer than the bytes left", Bytes({kGfxCmdSetTextureName, 3, 100, 0x636261}), false,
         "past the end"},
        {"a name without its zero", Bytes({kGfxCmdSetTextureName, 3, 4, 0x64636261}), false, "zero"},
        {"a bone count whose bytes overflow", Bytes({kGfxCmdUpdateSkinPoseBuffer, 0, 0, 0, 0x7FFFFFFF}),
         false, "overflow"},
        {"a streamed size word that differs",
         Bytes({kGfxCmdCreateComputeProgram, 0, 0, 0, 8, 0, 4, 0, 0, 1234}), false, "size word or marker"},
        {"a bad marker", Bytes({kGfxCmdCreateComputeProgram, 0, 0, 0, 4, 0, 4, 0, 4321}), false,
         "size word or marker"},
        {"list values past the end", Bytes({kGfxCmdCallDisplayList, 0, 0, 0, 0, kGfxCmdEndDisplayList}), true,
         "past the end"},
    };
    for (const Case& test : cases)
    {
        SCOPED_TRACE(test.name);
        // The 16 bytes claimed here matter to the display list case: after the call's pointer two
        // words remain, 8 bytes, so the values run past the end.
        const Decoded decoded = DecodeAll(test.bytes, test.displayList, 16);
        EXPECT_EQ(decoded.last, GfxCommandDecoder::kRefused);
        EXPECT_NE(decoded.error.find(test.error), std::string::npos) << decoded.error;
    }
    // The same streamed payload with its right size word and marker decodes.
    const Decoded good = DecodeAll(Bytes({kGfxCmdCreateComputeProgram, 0, 0, 0, 4, 0, 4, 0, 1234}), false);
    // The size 4 stands in the fifth word and again in the seventh, followed by 4 payload bytes
    // and the marker 1234. Of the refused cases, one declares 8 against a size word of 4 and the
    // other ends in 4321.
    EXPECT_EQ(good.last, GfxCommandDecoder::kEnd) << good.error;
    EXPECT_EQ(good.ids, std::vector<uint32_t>{kGfxCmdCreateComputeProgram});
}
} // namespace
