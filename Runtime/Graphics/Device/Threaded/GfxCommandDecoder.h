#pragma once

#include "Runtime/Core/Streams/RingStreamBuffer.h"

#include <cstdint>

// The checking half of reading a command stream: takes one command at a
// time off a stream, reads every one of its fields in the writer's layout
// and checks each against what the stream still holds (identifiers, sizes,
// counts, alignment, streamed chunks with their size word and 1234 markers,
// names with their zero). It never follows a pointer field: what a field
// points to is the executor's business. On an external or display-list
// stream it never reads past the end and always moves forward, so any bytes
// end in a refusal or the end.
struct DecodedGfxCommand
{
    uint32_t id = 0;
    // The stream's read position before the identifier and after the last field.
    uint32_t begin = 0;
    uint32_t end = 0;
    // Payload bytes carried in the stream (copied or streamed), not by pointer.
    uint64_t payloadBytes = 0;
};

// Carries out what the decoder took off the stream.
class GfxCommandExecutor
{
public:
    virtual ~GfxCommandExecutor() = default;
    // The patch-value bytes a call of this display list carries after its pointer.
    virtual uint32_t GetDisplayListValueSize(const void* list) = 0;
    virtual void Execute(const DecodedGfxCommand& command) = 0;
};

class GfxCommandDecoder
{
public:
    enum Result
    {
        kDecoded,
        // An external stream ended cleanly between two commands, or a display list ended with 10106.
        kEnd,
        kRefused,
    };

    // `displayList`: the bytes are a recorded list (ending with 10106, payloads never streamed).
    GfxCommandDecoder(RingStreamBuffer& stream, bool displayList)
        : m_Stream(stream), m_DisplayList(displayList)
    {
    }

    // Decodes the next command and hands it to the executor.
    Result DecodeNext(GfxCommandExecutor& executor);
    // Why the last command was refused.
    const char* GetError() const { return m_Error; }

private:
    bool Decode(uint32_t command, GfxCommandExecutor& executor, DecodedGfxCommand& decoded);
    bool DecodeResource(uint32_t command, DecodedGfxCommand& decoded);
    const uint8_t* Field(uint32_t size, uint32_t alignment);
    bool Words(uint32_t count) { return Field(4 * count, 4) != nullptr; }
    bool Pointers(uint32_t count);
    bool ReadI32(int32_t& value);
    bool ReadI64(int64_t& value);
    // `size` bytes rounded up to 4.
    bool Bytes(uint64_t size, DecodedGfxCommand& decoded);
    bool Streamed(uint64_t size, DecodedGfxCommand& decoded);
    // A payload in the form the writer chose for its size.
    bool Payload(int64_t size, bool byPointer, DecodedGfxCommand& decoded);
    // A name's bytes of the given length with its zero, rounded up to 4.
    bool Name(int32_t withZero, DecodedGfxCommand& decoded);
    bool Fail(const char* error);

    RingStreamBuffer& m_Stream;
    bool m_DisplayList;
    const char* m_Error = "";
};
