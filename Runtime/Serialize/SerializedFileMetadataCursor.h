#pragma once

#include "Runtime/Transfer/SerializeTraits.h"
#include "Runtime/Transfer/TypeTree.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

// A bounded read cursor over a serialized file's metadata block in memory.
// Every read checks the bytes that remain: an overrun reads nothing, answers
// false and keeps the first failure's reason and file offset. Integers and
// hash words are byte-reversed when the file has the other byte order.
class SerializedFileMetadataCursor
{
public:
    // fileOffset: where the block starts in the file, for error offsets.
    SerializedFileMetadataCursor(const uint8_t* begin, size_t size, bool swap, uint64_t fileOffset)
        : m_Begin(begin), m_Cursor(begin), m_End(begin + size), m_FileOffset(fileOffset), m_Swap(swap)
    {
    }

    template <typename T> bool Read(T& value, const char* what)
    {
        if (Remaining() < sizeof(T))
            return Fail(what);
        std::memcpy(&value, m_Cursor, sizeof(T));
        m_Cursor += sizeof(T);
        if (m_Swap)
            value = ByteSwapped(value);
        return true;
    }

    // Four 32-bit words, each in the file's byte order.
    bool ReadWords(uint32_t (&words)[4], const char* what)
    {
        for (uint32_t& word : words)
            if (!Read(word, what))
                return false;
        return true;
    }

    // Text up to its NUL (consumed) or to the end of the block.
    const char* ReadCString(size_t& length)
    {
        length = 0;
        if (Remaining() == 0)
            return "";
        const char* text = reinterpret_cast<const char*>(m_Cursor);
        const void* nul = std::memchr(m_Cursor, 0, Remaining());
        length =
            nul != nullptr ? static_cast<size_t>(static_cast<const uint8_t*>(nul) - m_Cursor) : Remaining();
        m_Cursor += nul != nullptr ? length + 1 : length;
        return text;
    }

    // To the next multiple of 4 from the start of the block.
    bool Align(const char* what)
    {
        size_t padding = (4 - (static_cast<size_t>(m_Cursor - m_Begin) & 3)) & 3;
        if (Remaining() < padding)
            return Fail(what);
        m_Cursor += padding;
        return true;
    }

    bool Skip(size_t size, const char* what)
    {
        if (Remaining() < size)
            return Fail(what);
        m_Cursor += size;
        return true;
    }

    bool ReadTypeTree(TypeTree& tree, int32_t fileVersion, const char* what)
    {
        const uint8_t* start = m_Cursor;
        if (TypeTree::Read(tree, m_Cursor, m_End, fileVersion, m_Swap))
            return true;
        m_Cursor = start;
        return Fail(what);
    }

    // Whether count entries of at least minimumSize bytes each can still follow.
    bool CheckCount(int32_t count, size_t minimumSize, const char* what)
    {
        if (count < 0 || static_cast<uint64_t>(count) * minimumSize > Remaining())
            return Fail(what);
        return true;
    }

    bool Fail(const char* reason)
    {
        if (m_Reason == nullptr)
        {
            m_Reason = reason;
            m_FailOffset = GetFileOffset();
        }
        return false;
    }

    size_t Remaining() const { return static_cast<size_t>(m_End - m_Cursor); }
    uint64_t GetFileOffset() const { return m_FileOffset + static_cast<uint64_t>(m_Cursor - m_Begin); }
    const char* GetFailReason() const { return m_Reason; }
    uint64_t GetFailOffset() const { return m_FailOffset; }
    bool IsSwapped() const { return m_Swap; }

private:
    const uint8_t* m_Begin;
    const uint8_t* m_Cursor;
    const uint8_t* m_End;
    uint64_t m_FileOffset;
    const char* m_Reason = nullptr;
    uint64_t m_FailOffset = 0;
    bool m_Swap;
};
