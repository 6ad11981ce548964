/*
 * Wraps a hand-written IFile in a file system entry and drives it through FileAccessor, as if it
 * were an ordinary file. The entry carries the adapter as its accessor handler and has no ordinary
 * handler. Closing the accessor must pass the close on to the file and drop the adapter from the
 * entry.
 */
#include "FileTestSupport.h"

#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Files/FileAccessor.h"
#include "Runtime/Files/IFile.h"
#include "Runtime/Files/IFileAdapter.h"

#include <cstring>
#include <string>

namespace
{
// A fixed text as an IFile; counts closes in a flag the test keeps.
class TextFile : public IFile
{
public:
    TextFile(std::string text, bool* closed) : m_Text(std::move(text)), m_Closed(closed) {}

    bool IsValid() override { return true; }
    bool Close() override
    {
        *m_Closed = true;
        return true;
    }
    bool ReadAt(uint64_t position, uint64_t size, void* buffer, uint64_t* outCount) override
    {
        // Testing the position first keeps the unsigned subtraction from wrapping past the end.
        // For 15 characters, position 7 and size 8 give min(8, 15 - 7) = 8.
        uint64_t count = position < m_Text.size() ? std::min<uint64_t>(size, m_Text.size() - position) : 0;
        memcpy(buffer, m_Text.data() + position, count);
        *outCount = count;
        // Read() relies on this to advance, since it only forwards the current position to
        // ReadAt().
        m_Position = position + count;
        return true;
    }
    bool Read(uint64_t size, void* buffer, uint64_t* outCount) override
    {
        return ReadAt(m_Position, size, buffer, outCount);
    }
    bool WriteAt(uint64_t, uint64_t, const void*, uint64_t*) override { return false; }
    bool Write(uint64_t, const void*, uint64_t*) override { return false; }
    // The origin is ignored, so an offset counts from the start.
    bool Seek(int64_t offset, int32_t) override
    {
        m_Position = static_cast<uint64_t>(offset);
        return true;
    }
    uint64_t GetPosition() override { return m_Position; }
    bool SetFileLength(uint64_t) override { return false; }
    uint64_t GetFileLength() override { return m_Text.size(); }

private:
    std::string m_Text;
    // The flag lives in the test, so it can still be read after the file object has been released.
    bool* m_Closed;
    uint64_t m_Position = 0;
};
} // namespace

TEST(IFileAdapter, DrivesAnOwnedFileAndReleasesItOnClose)
{
    bool closed = false;
    TextFile* file = OrvelNew<TextFile>(kMemFile, "memory contents", &closed);
    // Passing true hands the file over to the adapter, so the test does not free it. The memory
    // label matches the one used for the allocation.
    FileSystemEntry entry = CreateIFileAdapterEntry(kMemFile, file, true);
    EXPECT_EQ(nullptr, entry.Handler());
    ASSERT_NE(nullptr, entry.AccessorHandler());

    FileAccessor accessor;
    ASSERT_TRUE(accessor.Open(entry, kFileRead, 0));
    EXPECT_EQ(15u, accessor.GetFileLength());
    char buffer[8] = {};
    uint64_t count = 0;
    EXPECT_TRUE(accessor.ReadAt(7, 8, buffer, &count));
    // The 8 bytes fill the buffer and leave no terminator, hence memcmp and not a string
    // comparison.
    EXPECT_EQ(0, memcmp(buffer, "contents", 8));
    EXPECT_FALSE(accessor.Write(1, "x", &count));
    EXPECT_TRUE(accessor.Close());
    EXPECT_TRUE(closed);
    EXPECT_EQ(nullptr, accessor.Entry().AccessorHandler());
}
