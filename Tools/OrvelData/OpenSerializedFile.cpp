/*
 * Opens serialized files for the subcommands, prints why an open failed, and formats file data for
 * the console. OpenSerializedFile starts a read manager if none is running and notes this in a
 * file-wide flag, which CloseSerializedFile uses to decide whether to stop it. CheckSerializedFile
 * shares the opening step but leaves the flag alone, so it needs a file system and read manager
 * that are already up. The flag describes the latest open only, so a file has to be closed before
 * the next one is opened.
 */
#include "Tools/OrvelData/OpenSerializedFile.h"
#include "Tools/OrvelData/ToolErrors.h"

#include "Runtime/Core/Logging/ConsolePrint.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Files/AsyncReadManager.h"
#include "Runtime/Files/FileSystem.h"
#include "Runtime/Serialize/SerializedAssetFile.h"

#include <cstdio>
#include <sys/stat.h>

namespace
{
// Whether the open file's read manager was started for it: only then does
// its close stop it. One already running (the engine's, a caller's) stays.
bool s_StartedReadManager = false;

void StopStartedReadManager()
{
    if (s_StartedReadManager)
        DestroyAsyncReadManager();
    s_StartedReadManager = false;
}

// Opens through the running read manager; on failure prints why, releases the file and answers null.
SerializedAssetFile* OpenThroughReadManager(const char* command, const char* path, SerializedAssetFile* file)
{
    // On failure this function gives up the caller's reference, so callers must continue with the
    // returned pointer and not release the old one.
    int32_t result = file->InitializeRead(path, SerializedFileResources(), 7168, 2, 0, 0, -1);
    if (result == kSerializedFileOpened)
        return file;
    // The error is read from the file object and has to be printed before the release below.
    const SerializedFileError& error = file->GetOpenError();
    if (result == kSerializedFileTooNew)
        PrintError("orvel-data %s: '%s' is too new: its serialized file version is higher than %u\n", command,
                   path, unsigned(kSerializedFileNewestVersion));
    else
        PrintError("orvel-data %s: '%s' is not a valid serialized file: %s (at offset %llu)\n", command, path,
                   error.reason != nullptr ? error.reason : "unknown reason",
                   static_cast<unsigned long long>(error.offset));
    file->Release();
    return nullptr;
}
} // namespace

SerializedAssetFile* OpenSerializedFile(const char* command, const char* path)
{
    struct stat status;
    if (stat(path, &status) != 0 || !S_ISREG(status.st_mode))
    {
        PrintError("orvel-data %s: '%s' is not a readable file\n", command, path);
        return nullptr;
    }
    InitializeFileSystem();
    SerializedAssetFile* file = OrvelNew<SerializedAssetFile>(kMemSerialization);
    // Must be asked before CreateAsyncReadManager, after which a manager would exist in either
    // case.
    s_StartedReadManager = !IsAsyncReadManagerCreated();
    if (file == nullptr || !CreateAsyncReadManager())
    {
        PrintError("orvel-data %s: unable to start reading '%s'\n", command, path);
        CloseSerializedFile(file);
        return nullptr;
    }
    file = OpenThroughReadManager(command, path, file);
    if (file == nullptr)
        StopStartedReadManager();
    return file;
}

bool CheckSerializedFile(const char* command, const char* path)
{
    SerializedAssetFile* file = OrvelNew<SerializedAssetFile>(kMemSerialization);
    if (file == nullptr)
        return false;
    file = OpenThroughReadManager(command, path, file);
    if (file != nullptr)
        file->Release();
    return file != nullptr;
}

void CloseSerializedFile(SerializedAssetFile* file)
{
    // The file goes before the read manager it reads through. A null file is accepted, which the
    // failed start above relies on.
    if (file != nullptr)
        file->Release();
    StopStartedReadManager();
}

void FormatWords(const unsigned int* words, char (&text)[33])
{
    // Each word is padded to 8 digits, so the text is always 32 characters plus the terminator:
    // the words 1, 2, 3, 4 begin "0000000100000002".
    std::snprintf(text, sizeof(text), "%08x%08x%08x%08x", words[0], words[1], words[2], words[3]);
}

std::string Printable(const char* text)
{
    // The text must not be null. The length never changes: "a", newline, "b" becomes "a?b".
    std::string printable(text);
    for (char& c : printable)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F)
            c = '?';
    return printable;
}
