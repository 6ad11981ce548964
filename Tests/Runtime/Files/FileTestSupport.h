/*
 * Supplies what the file tests share: a folder that removes itself, a fixture that starts the file
 * system, and helpers for checking results. The helpers that take only a path use stdio and lstat
 * directly, which gives tests a view of the disk that does not depend on the code being tested.
 * ReadOpenedFile and ListedPaths, in contrast, go through the tested classes.
 */
#pragma once

#include "Runtime/Core/Strings/String.h"
#include "Runtime/Files/FileAccessor.h"
#include "Runtime/Files/FileSystem.h"
#include "Runtime/Files/FileSystemEntry.h"
#include "Runtime/Files/FileSystemHandler.h"

#include <cstdio>
#include <cstdlib>
#include <gtest/gtest.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

// A fresh folder under `root` for one test, removed with everything in it.
class TemporaryFolder
{
public:
    explicit TemporaryFolder(const char* root = "/tmp")
    {
        // mkdtemp replaces the six X characters in place, inside the string's own buffer. On
        // failure the path is cleared, which IsValid() reports and the destructor takes as nothing
        // to remove.
        m_Path = std::string(root) + "/orvel-files-XXXXXX";
        if (mkdtemp(m_Path.data()) == nullptr)
            m_Path.clear();
    }
    ~TemporaryFolder()
    {
        // Permissions come back first, because rm cannot empty a folder that a test has made
        // unwritable.
        if (!m_Path.empty())
            std::system(("chmod -R u+rwx '" + m_Path + "' 2>/dev/null; rm -rf '" + m_Path + "'").c_str());
    }
    // Two copies would both remove the same folder.
    TemporaryFolder(const TemporaryFolder&) = delete;
    TemporaryFolder& operator=(const TemporaryFolder&) = delete;

    bool IsValid() const { return !m_Path.empty(); }
    const std::string& Path() const { return m_Path; }
    std::string operator/(const std::string& name) const { return m_Path + "/" + name; }

private:
    std::string m_Path;
};

// Starts the process-wide file system once for all file tests and resets the
// current directory around each test.
class FileSystemTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // Has to run before GetFileSystem() is used.
        InitializeFileSystem();
        ASSERT_TRUE(m_Folder.IsValid());
        GetFileSystem()->SetCurrentDirectory("");
    }
    void TearDown() override { GetFileSystem()->SetCurrentDirectory(""); }

    std::string Path(const std::string& name) const { return m_Folder / name; }

    // Removed when the fixture object is destroyed, which is after TearDown(). Each test has its
    // own fixture object and so its own folder.
    TemporaryFolder m_Folder;
};

inline bool WriteTextFile(const std::string& path, const std::string& text)
{
    FILE* file = fopen(path.c_str(), "wb");
    if (file == nullptr)
        return false;
    bool written = fwrite(text.data(), 1, text.size(), file) == text.size();
    // fclose stands first so that the file is closed even after a short write. Its result matters
    // too, since buffered data may fail only at this point.
    return fclose(file) == 0 && written;
}

inline std::string ReadTextFile(const std::string& path)
{
    std::string text;
    FILE* file = fopen(path.c_str(), "rb");
    // A marker instead of empty text, so that a missing file differs from an empty one.
    if (file == nullptr)
        return "<missing>";
    char buffer[4096];
    size_t count;
    while ((count = fread(buffer, 1, sizeof(buffer), file)) > 0)
        text.append(buffer, count);
    fclose(file);
    return text;
}

inline bool IsDirectoryOnDisk(const std::string& path)
{
    struct stat status;
    // lstat describes a link itself, so a link to a directory gives false.
    return lstat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

inline bool ExistsOnDisk(const std::string& path)
{
    struct stat status;
    // A link whose target is missing still counts as existing.
    return lstat(path.c_str(), &status) == 0;
}

// The bytes of a file just opened, as far as one read gets them.
inline std::string ReadOpenedFile(FileAccessor& file)
{
    std::string text(file.GetFileLength(), '\0');
    uint64_t count = 0;
    file.Read(text.size(), text.data(), &count);
    // After a short read the rest of `text` is still zero bytes and is cut off.
    return text.substr(0, count);
}

// The paths a handler lists for an entry, folders with a trailing "/";
// {"<none>"} when it refuses.
inline std::vector<std::string> ListedPaths(FileSystemHandler& handler, FileSystemEntry& entry,
                                            bool recursive, uint32_t filter)
{
    dynamic_array<FileEntryInfo> list;
    uint64_t reserved = 0;
    if (!handler.Enumerate(entry, list, recursive, &reserved, filter))
        return {"<none>"};
    std::vector<std::string> paths;
    for (const FileEntryInfo& info : list)
        paths.push_back(std::string(info.path) + (info.isDirectory ? "/" : ""));
    return paths;
}
