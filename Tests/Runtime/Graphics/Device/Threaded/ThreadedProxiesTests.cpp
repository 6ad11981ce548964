#include "Runtime/Graphics/Device/ChannelAssigns.h"
#include "Runtime/Graphics/DeviceSupport/MeshVertexData.h"
#include "Tests/Runtime/Graphics/Device/Threaded/ClientTestSupport.h"

#include <gtest/gtest.h>

#include <array>
#include <cstddef>
#include <vector>

namespace
{
TEST(ThreadedProxies, ABufferDeletedWhileSerializingIsLeftToTheReader)
{
    ClientOverRecording fixture(true);
    GfxDeviceClient& client = *fixture.client;
    GfxBuffer* buffer = client.CreateVertexBuffer();
    ASSERT_NE(buffer, nullptr);
    EXPECT_EQ(buffer->GetTarget(), kGfxBufferVertex);
    EXPECT_EQ(client.GetBufferList(kGfxBufferVertex), buffer);
    // The create command has only been written, not carried out, so there is no real buffer behind
    // the proxy yet.
    EXPECT_EQ(static_cast<ThreadedBuffer*>(buffer)->backend, nullptr);
    client.DeleteBuffer(buffer);
    // The client's list changes at once, although the deletion itself is still waiting in the
    // stream.
    EXPECT_EQ(client.GetBufferList(kGfxBufferVertex), nullptr);

    WrittenCommands written(client, 0);
    EXPECT_EQ(written.reader.ReadCommand(), uint32_t(kGfxCmdCreateVertexBuffer));
    EXPECT_EQ(written.reader.ReadPtr(), buffer);
    EXPECT_EQ(written.reader.ReadCommand(), uint32_t(kGfxCmdDeleteBuffer));
    EXPECT_EQ(written.reader.ReadPtr(), buffer);
    EXPECT_TRUE(written.AtEnd());
    // The proxy is still alive for the reader, which frees it as the worker will.
    EXPECT_EQ(buffer->GetTarget(), kGfxBufferVertex);
    // The test acts as the reader here. Without this the proxy would leak, because DeleteBuffer
    // only wrote a command.
    OrvelDelete(static_cast<ThreadedBuffer*>(buffer), kMemGfxThread);
}

TEST(ThreadedProxies, ABufferMadeDirectlyHoldsTheBackendsBufferUntilDeleted)
{
    ClientOverRecording fixture(false);
    GfxDeviceClient& client = *fixture.client;
    GfxBuffer* index = client.CreateIndexBuffer();
    GfxBuffer* backend = static_cast<ThreadedBuffer*>(index)->backend;
    // With no stream in between, the back end's buffer exists as soon as the create call returns.
    ASSERT_NE(backend, nullptr);
    EXPECT_EQ(index->GetTarget(), kGfxBufferIndex);
    EXPECT_EQ(fixture.backend.GetBufferList(kGfxBufferIndex), backend);
    const uint8_t bytes[6] = {1, 2, 3, 4, 5, 6};
    client.UpdateBuffer(index, 0, 0, sizeof(bytes), bytes, 0);
    // The proxy keeps the size itself, so it can be asked without going to the back end's buffer.
    EXPECT_EQ(index->GetBufferSize(), 6u);
    EXPECT_EQ(fixture.backend.GetBufferBytes(backend), std::vector<uint8_t>(bytes, bytes + 6));
    client.DeleteBuffer(index);
    // Both lists must be empty: the one call removes the proxy and the buffer it held. The local
    // backend pointer is dangling from here on.
    EXPECT_EQ(client.GetBufferList(kGfxBufferIndex), nullptr);
    EXPECT_EQ(fixture.backend.GetBufferList(kGfxBufferIndex), nullptr);
}

TEST(ThreadedProxies, StagedBufferWritesTravelOnlyWhenBytesWereWritten)
{
    ClientOverRecording fixture(true);
    GfxDeviceClient& client = *fixture.client;
    GfxBuffer* buffer = client.CreateVertexBuffer();
    // Null data gives the buffer its size of 4,096 without any contents. The whole-buffer write
    // below takes its length from this size.
    client.UpdateBuffer(buffer, 1, 0, 4096, nullptr, 0);
    auto* proxy = static_cast<ThreadedBuffer*>(buffer);

    // Offset and size 0: the whole buffer.
    auto* block = static_cast<uint8_t*>(client.BeginBufferWrite(buffer, 0, 0));
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(proxy->stagingSize, 4096u);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(block) % 32, 0u);
    const uint32_t beforeEmpty = fixture.Written();
    // Ending with 0 bytes sends no command but must still drop the staging block, or the next
    // write would begin with an old one in place.
    client.EndBufferWrite(buffer, 0);
    EXPECT_EQ(fixture.Written(), beforeEmpty);
    EXPECT_EQ(proxy->stagingBlock, nullptr);
    EXPECT_EQ(proxy->stagingSize, 0u);

    // Every remainder of 4 in the byte count.
    for (uint32_t count : {1u, 2u, 3u, 4u, 7u})
    {
        SCOPED_TRACE(count);
        // Offset 100 is where the bytes go in the buffer; the block itself is filled from its own
        // start.
        block = static_cast<uint8_t*>(client.BeginBufferWrite(buffer, 100, 8));
        for (uint32_t i = 0; i < 8; ++i)
            block[i] = uint8_t(0xA0 + i);
        const uint32_t before = fixture.Written();
        // Up to 8 bytes were handed out, but only the count given here travels. A count of 3 sends
        // A0, A1 and A2.
        client.EndBufferWrite(buffer, count);
        WrittenCommands written(client, before);
        EXPECT_EQ(written.reader.ReadCommand(), uint32_t(kGfxCmdEndBufferWrite));
        EXPECT_EQ(written.reader.ReadPtr(), buffer);
        EXPECT_EQ(written.reader.ReadI64(), 100);
        EXPECT_EQ(written.reader.ReadI64(), int64_t(count));
        // The bare count is consumed, 7 for instance, with no rounding added by the test, and the
        // stream must still be at its end afterwards.
        const uint8_t* bytes = written.reader.Consume(count);
        ASSERT_NE(bytes, nullptr);
        for (uint32_t i = 0; i < count; ++i)
            EXPECT_EQ(bytes[i], 0xA0 + i);
        EXPECT_TRUE(written.AtEnd());
    }

    // More bytes than were handed out would read past the block.
    client.BeginBufferWrite(buffer, 0, 8);
    const uint32_t before = fixture.Written();
    ScopedErrorCapture errors;
    // 9 bytes against a block of 8 is refused with one error. The write is lost as a whole, not
    // cut to 8, and the staging block is given up all the same.
    client.EndBufferWrite(buffer, 9);
    EXPECT_EQ(errors.Count("EndBufferWrite"), 1u);
    EXPECT_EQ(fixture.Written(), before);
    EXPECT_EQ(proxy->stagingBlock, nullptr);
    client.DeleteBuffer(buffer);
    // The proxy pointer is still valid after DeleteBuffer because nothing has read the delete
    // command.
    OrvelDelete(proxy, kMemGfxThread);
}

TEST(ThreadedProxies, UpdateBufferPassesItsBytesInTheFormItsFlagsAllow)
{
    ClientOverRecording fixture(true);
    GfxDeviceClient& client = *fixture.client;
    GfxBuffer* buffer = client.CreateIndexBuffer();
    const uint8_t bytes[5] = {9, 8, 7, 6, 5};
    for (uint32_t flags : {0u, 1u})
    {
        SCOPED_TRACE(flags);
        const uint32_t before = fixture.Written();
        client.UpdateBuffer(buffer, 2, 3, sizeof(bytes), bytes, flags);
        WrittenCommands written(client, before);
        GfxCommandReader& reader = written.reader;
        EXPECT_EQ(reader.ReadCommand(), uint32_t(kGfxCmdUpdateBuffer));
        EXPECT_EQ(reader.ReadPtr(), buffer);
        EXPECT_EQ(reader.ReadI32(), 2);
        EXPECT_EQ(reader.ReadI32(), 3);
        EXPECT_EQ(reader.ReadI64(), 5);
        EXPECT_EQ(reader.ReadI32(), int32_t(flags));
        EXPECT_EQ(reader.ReadI32(), 1);
        // With flag 1 the stream holds only the caller's address, so the bytes must stay alive and
        // unchanged until the command is read. With 0 the five bytes are copied into the stream
        // and the caller may reuse its memory.
        if (flags == 1)
            EXPECT_EQ(reader.ReadPtr(), bytes);
        else
            EXPECT_EQ(std::memcmp(reader.Consume(5), bytes, 5), 0);
        EXPECT_TRUE(written.AtEnd());
    }
    client.DeleteBuffer(buffer);
    OrvelDelete(static_cast<ThreadedBuffer*>(buffer), kMemGfxThread);
}

TEST(ThreadedProxies, ALayoutIsAskedForOnceAndAnswersTheSameProxy)
{
    for (bool threaded : {true, false})
    {
        SCOPED_TRACE(threaded);
        ClientOverRecording fixture(threaded);
        GfxDeviceClient& client = *fixture.client;
        VertexChannelsLayout layout;
        layout.channels[0] = {0, 0, 0, 3};
        layout.channels[1] = {0, 12, 0, 2};
        VertexDeclaration* first = client.GetVertexDeclaration(layout);
        ASSERT_NE(first, nullptr);
        // The declaration counts as created in both modes, even when the command for it is still
        // unread.
        EXPECT_EQ(static_cast<ThreadedVertexDeclaration*>(first)->created, 1);
        const uint32_t afterFirst = fixture.Written();
        // An equal layout is answered from what the client already holds, so the stream does not
        // grow.
        EXPECT_EQ(client.GetVertexDeclaration(layout), first);
        EXPECT_EQ(fixture.Written(), afterFirst);
        // One changed offset is enough to make another layout, which needs a proxy of its own.
        layout.channels[1].offset = 16;
        EXPECT_NE(client.GetVertexDeclaration(layout), first);
        // Direct calls leave no commands to decode, so the rest applies to the serializing client
        // only.
        if (!threaded)
            continue;
        WrittenCommands written(client, 0);
        EXPECT_EQ(written.reader.ReadCommand(), uint32_t(kGfxCmdGetVertexDeclaration));
        EXPECT_EQ(written.reader.ReadPtr(), first);
        const VertexChannelsLayout* sent = written.reader.ReadBlock<VertexChannelsLayout>(false);
        ASSERT_NE(sent, nullptr);
        // The caller's layout says 16 by now. Reading 12 shows that the command took a copy when
        // the first request was made.
        EXPECT_EQ(sent->channels[1].offset, 12);
        // The second layout's command follows directly, so the repeated request in between wrote
        // nothing.
        EXPECT_EQ(written.reader.ReadCommand(), uint32_t(kGfxCmdGetVertexDeclaration));
    }
}

TEST(ThreadedProxies, DrawBuffersSendsProxiesAndRefusesMoreStreamsThanTheTablesHold)
{
    for (bool threaded : {true, false})
    {
        SCOPED_TRACE(threaded);
        ClientOverRecording fixture(threaded);
        GfxDeviceClient& client = *fixture.client;
        GfxBuffer* index = client.CreateIndexBuffer();
        GfxBuffer* vertices = client.CreateVertexBuffer();
        const DrawBuffersRange range{0, 0, 6, 0, 0, 4, 1};
        // Nine entries cover the largest refused call, 8 + 1 streams when serializing. The direct
        // case needs only 5.
        GfxVertexStream streams[9];
        for (GfxVertexStream& stream : streams)
            stream = {vertices, 24};

        // The limit depends on the mode: 8 streams fit when the draw is serialized, 4 when it goes
        // straight to the back end.
        const uint32_t limit = threaded ? 8 : 4;
        const uint32_t before = fixture.Written();
        ScopedErrorCapture errors;
        // One stream too many rejects the whole draw with a single error. Nothing may be written,
        // because half a command would put the reader out of step.
        client.DrawBuffers(index, streams, int32_t(limit) + 1, &range, 1, nullptr, nullptr);
        EXPECT_EQ(errors.Count("DrawBuffers"), 1u);
        EXPECT_EQ(fixture.Written(), before);

        client.DrawBuffers(index, streams, 2, &range, 1, nullptr, nullptr);
        if (threaded)
        {
            // The mark from before the refused call still fits, since that call left the stream
            // unchanged.
            WrittenCommands written(client, before);
            GfxCommandReader& reader = written.reader;
            EXPECT_EQ(reader.ReadCommand(), uint32_t(kGfxCmdDrawBuffers));
            EXPECT_EQ(reader.ReadPtr(), index);
            EXPECT_EQ(reader.ReadI32(), 2);
            EXPECT_EQ(reader.ReadI32(), 1);
            EXPECT_EQ(reader.ReadPtr(), nullptr);
            // These 36 bytes and the integer after them are stepped over unchecked. They must be
            // consumed all the same, so that the next read lands on the first stream entry.
            reader.Consume(36);
            reader.ReadI32();
            for (int32_t i = 0; i < 2; ++i)
            {
                // Each stream entry is the proxy's address, the stride and one more integer. The
                // reader gets the proxy, not a back end buffer.
                EXPECT_EQ(reader.ReadPtr(), vertices);
                EXPECT_EQ(reader.ReadI32(), 24);
                reader.ReadI32();
            }
            const DrawBuffersRange* sent = reader.ReadBlock<DrawBuffersRange>(false);
            ASSERT_NE(sent, nullptr);
            EXPECT_EQ(sent->indexCount, 6u);
            EXPECT_TRUE(written.AtEnd());
        }
        client.DeleteBuffer(index);
        client.DeleteBuffer(vertices);
        // In direct mode the delete calls above have already freed the proxies, so freeing them
        // again would be a double delete.
        if (threaded)
        {
            OrvelDelete(static_cast<ThreadedBuffer*>(index), kMemGfxThread);
            OrvelDelete(static_cast<ThreadedBuffer*>(vertices), kMemGfxThread);
        }
    }
}

TEST(ThreadedProxies, DynamicBatchingNamesItsDeclarationByProxyAndPassesMeshBytesByAddress)
{
    ClientOverRecording fixture(true);
    GfxDeviceClient& client = *fixture.client;
    VertexChannelsLayout layout;
    layout.channels[0] = {0, 0, 0, 3};
    VertexDeclaration* declaration = client.GetVertexDeclaration(layout);
    MeshVertexData mesh;
    mesh.vertexCount = 3;
    const float positions[9] = {};
    mesh.data = reinterpret_cast<const uint8_t*>(positions);
    const uint16_t indices[3] = {0, 1, 2};
    // Marked after the declaration was requested, so its own command is not among those read
    // below.
    const uint32_t before = fixture.Written();
    client.BeginDynamicBatching(ChannelAssigns(), 1, 12, declaration, 300, 600, 2);
    // The vertex data and indices go into the command as addresses. Both arrays must therefore
    // outlive the reading of the command.
    client.DynamicBatchMesh(Matrix4x4f(), mesh, 4, 3, indices, 3, 5);
    client.EndDynamicBatching(6);

    WrittenCommands written(client, before);
    GfxCommandReader& reader = written.reader;
    EXPECT_EQ(reader.ReadCommand(), uint32_t(kGfxCmdBeginDynamicBatching));
    // The block is read as raw bytes and checked at fixed offsets, so a change to its fields or
    // their order shows up here.
    const auto* begin = reader.ReadBlock<std::array<uint8_t, 80>>(true);
    ASSERT_NE(begin, nullptr);
    // The third argument only chooses the type to read; its value is overwritten. Copying with
    // memcpy makes the read independent of the offset's alignment.
    const auto field = [](const uint8_t* bytes, size_t offset, auto value)
    {
        std::memcpy(&value, bytes + offset, sizeof(value));
        return value;
    };
    EXPECT_EQ(field(begin->data(), 36, int32_t()), 1);
    EXPECT_EQ(field(begin->data(), 40, int32_t()), 12);
    // The integer at 40 ends at 44, and the pointer sits at the next multiple of 8, which is 48.
    EXPECT_EQ(field(begin->data(), 48, static_cast<const void*>(nullptr)), declaration);
    EXPECT_EQ(field(begin->data(), 56, int64_t()), 300);
    EXPECT_EQ(field(begin->data(), 64, int64_t()), 600);
    EXPECT_EQ(field(begin->data(), 72, int32_t()), 2);
    EXPECT_EQ(reader.ReadCommand(), uint32_t(kGfxCmdDynamicBatchMesh));
    const auto* meshBlock = reader.ReadBlock<std::array<uint8_t, 184>>(true);
    ASSERT_NE(meshBlock, nullptr);
    // The matrix takes the first 64 bytes, 16 floats of 4, so fields of the mesh description are
    // found at 64 plus their own offset.
    EXPECT_EQ(
        field(meshBlock->data(), 64 + offsetof(MeshVertexData, data), static_cast<const uint8_t*>(nullptr)),
        mesh.data);
    EXPECT_EQ(field(meshBlock->data(), 160, int32_t()), 4);
    EXPECT_EQ(field(meshBlock->data(), 164, int32_t()), 3);
    EXPECT_EQ(field(meshBlock->data(), 168, static_cast<const void*>(nullptr)), indices);
    EXPECT_EQ(field(meshBlock->data(), 176, int32_t()), 3);
    EXPECT_EQ(field(meshBlock->data(), 180, int32_t()), 5);
    EXPECT_EQ(reader.ReadCommand(), uint32_t(kGfxCmdEndDynamicBatching));
    EXPECT_EQ(reader.ReadI32(), 6);
    EXPECT_TRUE(written.AtEnd());
}

TEST(ThreadedProxies, SkinPoseBuffersKeepTheirBoneCountAndSendTheMatrices)
{
    ClientOverRecording fixture(true);
    GfxDeviceClient& client = *fixture.client;
    GPUSkinPoseBuffer* pose = client.CreateGPUSkinPoseBuffer();
    ASSERT_NE(pose, nullptr);
    // The count stays 0 until the first update; creating the pose buffer sets no size.
    EXPECT_EQ(pose->GetBoneCount(), 0);
    Matrix4x4f bones[3];
    // A mark in the last matrix makes it differ from the other two, so the comparison below
    // notices if the third is not sent properly.
    bones[2].Get(0, 3) = 7.0f;
    client.UpdateSkinPoseBuffer(pose, bones, 3);
    // The proxy learns the count during the call, before any reader has seen the update.
    EXPECT_EQ(pose->GetBoneCount(), 3);
    client.DeleteGPUSkinPoseBuffer(pose);

    WrittenCommands written(client, 0);
    GfxCommandReader& reader = written.reader;
    EXPECT_EQ(reader.ReadCommand(), uint32_t(kGfxCmdCreateGPUSkinPoseBuffer));
    EXPECT_EQ(reader.ReadPtr(), pose);
    EXPECT_EQ(reader.ReadCommand(), uint32_t(kGfxCmdUpdateSkinPoseBuffer));
    EXPECT_EQ(reader.ReadPtr(), pose);
    EXPECT_EQ(reader.ReadI32(), 3);
    // Three matrices of 64 bytes, 192 in all, travel inside the command, so the caller's array may
    // change after the call.
    EXPECT_EQ(std::memcmp(reader.Consume(3 * 64), bones, 3 * 64), 0);
    EXPECT_EQ(reader.ReadCommand(), uint32_t(kGfxCmdDeleteGPUSkinPoseBuffer));
    EXPECT_EQ(reader.ReadPtr(), pose);
    EXPECT_TRUE(written.AtEnd());
    OrvelDelete(static_cast<ThreadedGPUSkinPoseBuffer*>(pose), kMemGfxThread);

    // The recording back end makes no pose buffers: the proxy carries the null on.
    ClientOverRecording direct(false);
    GPUSkinPoseBuffer* directPose = direct.client->CreateGPUSkinPoseBuffer();
    ASSERT_NE(directPose, nullptr);
    // Callers get a usable proxy even when the back end returns nothing, so updating and deleting
    // have to work with a null behind it.
    EXPECT_EQ(static_cast<ThreadedGPUSkinPoseBuffer*>(directPose)->backend, nullptr);
    direct.client->UpdateSkinPoseBuffer(directPose, bones, 3);
    EXPECT_EQ(directPose->GetBoneCount(), 3);
    direct.client->DeleteGPUSkinPoseBuffer(directPose);
}

// Counts the surface records the back end allocates and frees.
class CountingSurfacesDevice : public RecordingGfxDevice
{
public:
    CountingSurfacesDevice() : RecordingGfxDevice(ClientOverRecording::BackendOptions()) {}
    RenderSurfaceBase* AllocRenderSurface(bool color) override
    {
        ++live;
        return RecordingGfxDevice::AllocRenderSurface(color);
    }
    void DeallocRenderSurface(RenderSurfaceBase* surface) override
    {
        --live;
        RecordingGfxDevice::DeallocRenderSurface(surface);
    }
    // Allocations minus frees, so a record freed twice or never shows up as a difference from the
    // value noted earlier.
    int32_t live = 0;
};

TEST(ThreadedProxies, RenderSurfaceRecordsAreTheClientsInBothModes)
{
    // Directly: the back end's record is made with the client's and freed with it.
    CountingSurfacesDevice backend;
    {
        GfxDeviceClient client(false, 0);
        client.AttachBackend(&backend);
        // Noted after attaching, so that only records made from here on are counted.
        const int32_t before = backend.live;
        RenderSurfaceBase* surface = client.CreateRenderColorSurface(TextureID(5), 16, 8, 1, 1, 2, 0, 0);
        ASSERT_NE(surface, nullptr);
        EXPECT_EQ(client.RenderSurfaceStructSize(true), 48);
        EXPECT_EQ(surface->flags & kSurfaceCreateFailed, 0u);
        // The client's record wraps a second one owned by the back end, and the description given
        // at creation has to reach that one too.
        RenderSurfaceBase* own = static_cast<ClientRenderSurface*>(surface)->backend;
        ASSERT_NE(own, nullptr);
        EXPECT_EQ(own->width, 16);
        EXPECT_EQ(own->height, 8);
        EXPECT_EQ(own->textureID, TextureID(5));
        EXPECT_EQ(backend.live, before + 1);
        // The pointer is taken by reference and set to null, and the back end's record goes with
        // the client's.
        client.DestroyRenderSurface(surface);
        EXPECT_EQ(surface, nullptr);
        EXPECT_EQ(backend.live, before);
    }

    // Serializing: the record travels, the reader frees it.
    ClientOverRecording fixture(true);
    GfxDeviceClient& client = *fixture.client;
    RenderSurfaceBase* surface = client.AllocRenderSurface(false);
    ASSERT_NE(surface, nullptr);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(surface) % 16, 0u);
    EXPECT_EQ(surface->samples, 1);
    EXPECT_EQ(surface->dim, 2);
    EXPECT_EQ(surface->colorSurface, 0);
    RenderSurfaceBase* other = client.AllocRenderSurface(false);
    other->width = 33;
    // The copy happens on the client's records at once, so the width of 33 can be read back
    // immediately, and it is also sent for the reader to repeat.
    client.CopyRenderSurfaceDesc(surface, other);
    EXPECT_EQ(surface->width, 33);
    // Only the command is written; the memory stays valid, which lets the address be compared
    // below and freed at the end.
    client.DeallocRenderSurface(surface);
    WrittenCommands written(client, 0);
    GfxCommandReader& reader = written.reader;
    // Both allocations come before the copy that names them, so the reader knows the two records
    // by the time it needs them.
    for (RenderSurfaceBase* record : {surface, other})
    {
        EXPECT_EQ(reader.ReadCommand(), uint32_t(kGfxCmdAllocRenderSurface));
        EXPECT_EQ(reader.ReadPtr(), record);
        EXPECT_EQ(reader.ReadU8(), 0);
    }
    EXPECT_EQ(reader.ReadCommand(), uint32_t(kGfxCmdCopyRenderSurfaceDesc));
    EXPECT_EQ(reader.ReadPtr(), surface);
    EXPECT_EQ(reader.ReadPtr(), other);
    EXPECT_EQ(reader.ReadCommand(), uint32_t(kGfxCmdDeallocRenderSurface));
    EXPECT_EQ(reader.ReadPtr(), surface);
    EXPECT_TRUE(written.AtEnd());
    // The second record was never deallocated through the client, so the test frees both here.
    for (RenderSurfaceBase* record : {surface, other})
        ORVEL_FREE(kMemGfxDevice, record);
}

TEST(ThreadedProxies, ComputeConstantBufferHandlesHoldTheirSizesAndAreClearedOnDestroy)
{
    for (bool serializing : {true, false})
    {
        SCOPED_TRACE(serializing);
        ClientOverRecording fixture(serializing);
        GfxDeviceClient& client = *fixture.client;
        const uint32_t sizes[3] = {16, 64, 256};
        void* handles[3] = {};
        client.CreateComputeConstantBuffers(3, sizes, handles);
        for (int32_t i = 0; i < 3; ++i)
        {
            ASSERT_NE(handles[i], nullptr);
            EXPECT_EQ(static_cast<ThreadedComputeConstantBuffer*>(handles[i])->size, int32_t(sizes[i]));
        }
        // Destroying clears the caller's array, so the addresses are kept aside for checking and
        // freeing.
        void* sent[3] = {handles[0], handles[1], handles[2]};
        client.DestroyComputeConstantBuffers(3, handles);
        for (void* handle : handles)
            EXPECT_EQ(handle, nullptr);
        if (!serializing)
            continue;
        WrittenCommands written(client, 0);
        // Both commands have the same form, a count and then that many handles. The sizes are not
        // in the stream, as each handle carries its own.
        for (GfxCommand command : {kGfxCmdCreateComputeConstantBuffers, kGfxCmdDestroyComputeConstantBuffers})
        {
            EXPECT_EQ(written.reader.ReadCommand(), uint32_t(command));
            EXPECT_EQ(written.reader.ReadI32(), 3);
            for (void* handle : sent)
                EXPECT_EQ(written.reader.ReadPtr(), handle);
        }
        EXPECT_TRUE(written.AtEnd());
        for (void* handle : sent)
            OrvelDelete(static_cast<ThreadedComputeConstantBuffer*>(handle), kMemGfxThread);
    }

    ClientOverRecording fixture(false);
    uint32_t sizes[17] = {};
    void* handles[17] = {};
    ScopedErrorCapture errors;
    // A request for 17 buffers is turned down with one error, and the first handle is still null
    // afterwards.
    fixture.client->CreateComputeConstantBuffers(17, sizes, handles);
    EXPECT_EQ(errors.Count("CreateComputeConstantBuffers"), 1u);
    EXPECT_EQ(handles[0], nullptr);
}

TEST(ThreadedProxies, ComputeProgramHandlesAreClearedAndOnlySetOnesTravel)
{
    ClientOverRecording fixture(true);
    GfxDeviceClient& client = *fixture.client;
    const uint8_t code[6] = {1, 2, 3, 4, 5, 6};
    ComputeProgramHandle* program = client.CreateComputeProgram(code, sizeof(code));
    ASSERT_NE(program, nullptr);
    ComputeProgramHandle* sent = program;
    // Dispatching a null program must write nothing; the stream read below goes straight from
    // create to destroy.
    client.DispatchComputeProgram(nullptr, 1, 1, 1);
    client.DestroyComputeProgram(program);
    EXPECT_EQ(program, nullptr);
    // The first call set the handle to null, so destroying it again is harmless and adds no second
    // command.
    client.DestroyComputeProgram(program);

    WrittenCommands written(client, 0);
    GfxCommandReader& reader = written.reader;
    EXPECT_EQ(reader.ReadCommand(), uint32_t(kGfxCmdCreateComputeProgram));
    EXPECT_EQ(reader.ReadPtr(), sent);
    EXPECT_EQ(reader.ReadI64(), 6);
    uint8_t received[6] = {};
    // The program code is copied into the stream and read back through ReadStreamed into memory of
    // the reader's own.
    EXPECT_TRUE(reader.ReadStreamed(received, 6));
    EXPECT_EQ(std::memcmp(received, code, 6), 0);
    EXPECT_EQ(reader.ReadCommand(), uint32_t(kGfxCmdDestroyComputeProgram));
    EXPECT_EQ(reader.ReadPtr(), sent);
    EXPECT_TRUE(written.AtEnd());
    // The handle is the proxy's address under another type, so it is cast back before being freed.
    OrvelDelete(reinterpret_cast<ThreadedComputeProgram*>(sent), kMemGfxThread);
}
} // namespace
