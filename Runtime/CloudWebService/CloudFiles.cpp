#include "Runtime/CloudWebService/CloudFiles.h"

#include "Runtime/Files/FileAccessor.h"
#include "Runtime/Files/FileSystemEntry.h"
#include "Runtime/Files/FileTypes.h"
#include "Runtime/Files/FolderOperations.h"

namespace OrvelEngine::CloudWebService
{
namespace
{

// The flag of backup exclusion, under the same mask.
constexpr uint32_t kExcludeFromBackupFlags = 10;

} // namespace

bool WriteCloudFile(const std::string& path, std::string_view bytes)
{
    // The open makes a missing file itself and the flags follow the write: a
    // file made empty first and then opened for writing is truncated by that
    // open, and the file system then flushes it to disk at its close (as it
    // does for a file truncated and written again), which costs a block write
    // and its wait for every block saved.
    FileSystemEntry entry(path.c_str());
    FileAccessor file;
    if (!file.Open(entry, kFileWrite, 0))
        return false;
    uint64_t written = 0;
    bool ok = bytes.empty() || (file.Write(bytes.size(), bytes.data(), &written) && written == bytes.size());
    ok = file.Close() && ok;
    entry.SetFileFlags(kExcludeFromBackupFlags, kExcludeFromBackupFlags);
    return ok;
}

bool WriteCloudFileReplacing(const std::string& path, std::string_view bytes)
{
    std::string temporary = path + ".new";
    if (!WriteCloudFile(temporary, bytes))
    {
        DeleteFileOrDirectoryIfExists(temporary.c_str(), false);
        return false;
    }
    if (MoveFileReplacing(temporary.c_str(), path.c_str()))
        return true;
    DeleteFileOrDirectoryIfExists(temporary.c_str(), false);
    return false;
}

bool ReadCloudFile(const std::string& path, std::string& out)
{
    FileAccessor file;
    if (!file.OpenPath(path.c_str(), kFileRead, 0))
        return false;
    uint64_t length = file.GetFileLength();
    if (length > kMaxCloudFileBytes)
        return false;
    std::string bytes(size_t(length), '\0');
    uint64_t count = 0;
    if (length != 0 && (!file.Read(length, bytes.data(), &count) || count != length))
        return false;
    out = std::move(bytes);
    return true;
}

bool ReadCloudFileLines(const std::string& path, char* buffer, size_t bufferSize,
                        const std::function<void(std::string_view)>& line)
{
    if (bufferSize == 0)
        return false;
    FileAccessor file;
    if (!file.OpenPath(path.c_str(), kFileRead, 0))
        return false;
    std::string partial;
    uint64_t total = 0;
    for (;;)
    {
        // A read answers false at the end of the file.
        uint64_t count = 0;
        if (!file.Read(bufferSize, buffer, &count) || count == 0)
            break;
        total += count;
        std::string_view piece(buffer, size_t(count));
        for (size_t end; (end = piece.find('\n')) != std::string_view::npos; piece.remove_prefix(end + 1))
        {
            if (partial.empty())
                line(piece.substr(0, end));
            else
            {
                partial.append(piece.substr(0, end));
                line(partial);
                partial.clear();
            }
        }
        partial.append(piece);
    }
    if (!partial.empty())
        line(partial);
    return total != 0;
}

bool OverwriteCloudFileStart(const std::string& path)
{
    FileAccessor file;
    if (!file.OpenPath(path.c_str(), kFileReadWrite, 0))
        return false;
    uint64_t written = 0;
    bool ok = file.WriteAt(0, 1, "\n", &written) && written == 1;
    return file.Close() && ok;
}

} // namespace OrvelEngine::CloudWebService
