#pragma once

#include "Runtime/Core/Streams/RingStreamBuffer.h"
#include "Runtime/Graphics/Device/Threaded/GfxCommands.h"

#include <cstdint>
#include <cstring>

// How the threaded device's commands are laid out in a stream. Every field
// is reserved at the write position and stored in place: 4-byte values where
// the position is, pointers, 64-bit values and blocks marked aligned at the
// next multiple of 8. The reader repeats exactly the same reservations, so it
// finds every field where the writer put it, also across the ring's end.
//
// Bulk bytes travel by pointer (the caller keeps them alive), copied into the
// stream, or streamed in 4,096-byte chunks each followed by the marker 1234
// when they are larger than half the ring and no recording is open; a
// recording stream never streams. Writers never fail on a growable stream
// and wait on a threaded one.
class GfxCommandWriter
{
public:
    explicit GfxCommandWriter(RingStreamBuffer& stream) : m_Stream(&stream) {}

    RingStreamBuffer& GetStream() const { return *m_Stream; }
    void SetStream(RingStreamBuffer& stream) { m_Stream = &stream; }

    void WriteCommand(GfxCommand command) { WriteI32(int32_t(command)); }
    void WriteI32(int32_t value) { m_Stream->WriteValueType<int32_t>(value, 4); }
    void WriteF32(float value) { m_Stream->WriteValueType<float>(value, 4); }
    // A byte in the first byte of a 4-byte field; the other three are zero here.
    void WriteU8(uint8_t value) { WriteI32(value); }
    void WritePtr(const void* pointer) { m_Stream->WriteValueType<const void*>(pointer, 8); }
    void WriteI64(int64_t value) { m_Stream->WriteValueType<int64_t>(value, 8); }
    // A record reserved at once; `aligned` places it at the next multiple of 8.
    template <typename T> T* WriteBlock(bool aligned)
    {
        static_assert(sizeof(T) % 4 == 0, "stream fields are whole 4-byte words");
        return m_Stream->WriteArrayType<T>(1, aligned ? 8 : 4);
    }
    // `size` bytes rounded up to 4, reserved at once; null when they can never fit.
    uint8_t* Reserve(uint32_t size);

    // A payload in the form its size and the caller's permission choose; the
    // size itself is one of the command's own fields, written before.
    void WritePayload(const void* data, uint32_t size, bool byPointer, bool recording);
    void WriteStreamed(const void* data, uint32_t size);
    // The name's length plus one, then the name with its zero, rounded up to 4.
    void WriteName(const char* name);

    void Submit()
    {
        m_Stream->WriteSubmitData();
        m_Submitted = WrittenBytes();
    }
    // Submits once kSubmitBatch bytes wait since the last submit. For the
    // commands a frame repeats (draws): a reader close behind then takes
    // whole cache lines the writer is done with, the counter both threads
    // read is written less often, and a waiting reader is woken for a batch
    // rather than a command. A writer that goes on to wait submits first;
    // until then at most this many bytes (some ten draws) wait unseen.
    void SubmitBatched()
    {
        if (WrittenBytes() - m_Submitted >= kSubmitBatch)
            Submit();
    }
    static constexpr uint32_t kSubmitBatch = 2048;

    // The payload form chosen for a size: by pointer, copied, or streamed.
    enum PayloadForm
    {
        kByPointer,
        kCopied,
        kStreamed,
    };
    static PayloadForm ChoosePayloadForm(const RingStreamBuffer& stream, uint32_t size, bool byPointer,
                                         bool recording);

private:
    // Counted modulo 2^32 like the ring's own counters.
    uint32_t WrittenBytes() const { return m_Stream->GetWriterWrapBase() + m_Stream->GetWritePosition(); }

    RingStreamBuffer* m_Stream;
    uint32_t m_Submitted = 0;
};

// The reading side: the same reservations in the same order.
class GfxCommandReader
{
public:
    explicit GfxCommandReader(RingStreamBuffer& stream) : m_Stream(&stream) {}

    RingStreamBuffer& GetStream() const { return *m_Stream; }
    void SetStream(RingStreamBuffer& stream) { m_Stream = &stream; }

    // The next identifier; 0 when the stream can never hold another.
    uint32_t ReadCommand() { return uint32_t(ReadI32()); }
    int32_t ReadI32() { return Read<int32_t>(4); }
    float ReadF32() { return Read<float>(4); }
    uint8_t ReadU8() { return uint8_t(ReadI32()); }
    void* ReadPtr() { return Read<void*>(8); }
    int64_t ReadI64() { return Read<int64_t>(8); }
    template <typename T> const T* ReadBlock(bool aligned)
    {
        return m_Stream->ReadArrayType<T>(1, aligned ? 8 : 4);
    }
    const uint8_t* Consume(uint32_t size);

    // Copies a payload written by WritePayload into `destination` (which may
    // be null to skip it); answers where the bytes are when they were
    // copied or passed by pointer, null when streamed or missing.
    const void* ReadPayload(void* destination, uint32_t size, bool byPointer, bool recording);
    bool ReadStreamed(void* destination, uint32_t size);
    // The name written by WriteName; null when the stream ends first or the
    // recorded length does not end in its zero.
    const char* ReadName();

    void Release() { m_Stream->ReadReleaseData(); }

private:
    template <typename T> T Read(uint32_t alignment)
    {
        const T* slot = m_Stream->ReadArrayType<T>(1, alignment);
        if (slot == nullptr)
            return T{};
        T value;
        std::memcpy(&value, slot, sizeof(T));
        return value;
    }

    RingStreamBuffer* m_Stream;
};
