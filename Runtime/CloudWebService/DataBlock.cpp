/*
 * Keeps a batch of reference-counted events in memory and mirrors it in a folder of small files.
 * AddEvent fills a block and Save writes it out; Load brings a folder back, possibly in a later
 * run, and RemoveFirstEvents drops events from the front. Deletion allows for files that cannot be
 * removed: DeleteFolder records how far it got, and MarkDeleted leaves a marker that
 * IsMarkedDeleted finds later. Reset empties the block for another use in the same archive.
 */
#include "Runtime/CloudWebService/DataBlock.h"

#include "Runtime/CloudWebService/CloudEvent.h"
#include "Runtime/CloudWebService/CloudFiles.h"
#include "Runtime/Core/Utilities/SpookyHash.h"
#include "Runtime/Files/FileSystemEntry.h"
#include "Runtime/Files/FolderOperations.h"

#include <atomic>
#include <cinttypes>
#include <cstdio>
#include <ctime>
#include <limits>

namespace OrvelEngine::CloudWebService
{
namespace
{

// Shared by every block of the process, so two blocks opened within one second differ.
std::atomic<uint16_t> s_BlockSequence{0};

} // namespace

DataBlock::~DataBlock()
{
    ReleaseEvents();
}

void DataBlock::ReleaseEvents()
{
    for (CloudEvent* event : events)
        event->Release();
    events.clear();
}

uint64_t DataBlock::MakeBlockId(uint32_t createdTime, uint16_t sequence)
{
    // The widening cast comes first, since the product needs more than 32 bits. A sequence is at
    // most 65535, below 100000, so times and sequences never run into each other: time 1700000000
    // and sequence 42 give 170000000000042.
    return uint64_t(createdTime) * 100000u + sequence;
}

std::string DataBlock::MakeFolderName(uint64_t blockId, std::string_view sessionHeader)
{
    // Fixed seeds make the same header give the same suffix each time; the name uses the low 32
    // bits of the first hash.
    uint64_t hash1 = 0x12345678;
    uint64_t hash2 = 0x12345678;
    SpookyHash::Hash128(sessionHeader.data(), sessionHeader.size(), &hash1, &hash2);
    char name[48];
    snprintf(name, sizeof(name), "%" PRIu64 ".%08x", blockId, uint32_t(hash1));
    return name;
}

std::string DataBlock::FormatEventLine(uint32_t flags, std::string_view text)
{
    // An event is one line in the file, so its text must hold no newline. Flags 2 with text {}
    // become (2){} and a newline.
    std::string line;
    if (flags != 0)
    {
        char prefix[16];
        snprintf(prefix, sizeof(prefix), "(%u)", flags);
        line = prefix;
    }
    line.append(text);
    line.push_back('\n');
    return line;
}

void DataBlock::ParseEventLine(std::string_view line, uint32_t& flags, std::string& text)
{
    // These defaults stand for every early return, so a line such as ()x or (4294967296)x comes
    // back whole with flags 0, while (12)abc gives flags 12 and text abc.
    flags = 0;
    text.assign(line);
    size_t close = line.find(')');
    if (line.size() < 2 || line[0] != '(' || close == std::string_view::npos)
        return;
    uint64_t value = 0;
    size_t digits = 0;
    for (size_t i = 1; i < line.size() && line[i] >= '0' && line[i] <= '9'; ++i, ++digits)
    {
        value = value * 10 + uint64_t(line[i] - '0');
        if (value > std::numeric_limits<uint32_t>::max())
            return;
    }
    if (digits == 0)
        return;
    flags = uint32_t(value);
    text.assign(line.substr(close + 1));
}

void DataBlock::AssignId()
{
    createdTime = uint32_t(time(nullptr));
    sequence = s_BlockSequence.fetch_add(1, std::memory_order_relaxed);
    blockId = MakeBlockId(createdTime, sequence);
}

void DataBlock::AddEvent(CloudEvent* event)
{
    event->AddRef();
    events.push_back(event);
    if (blockId == 0)
        AssignId();
    dirty = true;
}

void DataBlock::RemoveFirstEvents(size_t count)
{
    count = std::min(count, events.size());
    for (size_t i = 0; i < count; ++i)
        events[i]->Release();
    events.erase(events.begin(), events.begin() + ptrdiff_t(count));
    dirty = true;
}

bool DataBlock::Save()
{
    // Named once: later saves go to the same folder even if the session header has changed.
    if (folderName.empty())
    {
        if (blockId == 0)
            AssignId();
        folderName = MakeFolderName(blockId, sessionHeader);
    }
    std::string folder = FolderPath(folderName);
    if (!CreateDirectoryIfMissing(folder.c_str()))
        return false;
    std::string lines;
    for (const CloudEvent* event : events)
        lines += FormatEventLine(event->Flags(), event->Text());
    bool wroteEvents = WriteCloudFileReplacing(folder + "/e", lines);
    bool wroteSession = WriteCloudFile(folder + "/s", sessionHeader);
    if (!group.empty())
        WriteCloudFile(folder + "/g", group);
    if (!wroteEvents && !wroteSession)
        return false;
    dirty = false;
    return true;
}

bool DataBlock::Load(const std::string& name, char* buffer, size_t bufferSize)
{
    // A later Save writes back to this folder, since it makes a name only when there is none; the
    // block id is not restored.
    folderName = name;
    ReleaseEvents();
    std::string folder = FolderPath(name);
    bool readEvents = ReadCloudFileLines(folder + "/e", buffer, bufferSize,
                                         [this](std::string_view line)
                                         {
                                             if (line.empty())
                                                 return;
                                             uint32_t flags = 0;
                                             std::string text;
                                             ParseEventLine(line, flags, text);
                                             events.push_back(new CloudEvent(std::move(text), flags));
                                         });
    bool readSession = ReadCloudFile(folder + "/s", sessionHeader);
    // A reused block may still hold the group of an earlier folder, so a missing file has to clear
    // it.
    if (!ReadCloudFile(folder + "/g", group))
        group.clear();
    if (!readEvents && !readSession)
        return false;
    dirty = false;
    return true;
}

bool DataBlock::IsMarkedDeleted(const std::string& name) const
{
    FileSystemEntry marker((FolderPath(name) + "/d").c_str());
    return marker.Exists();
}

bool DataBlock::MarkDeleted(const std::string& name) const
{
    return WriteCloudFile(FolderPath(name) + "/d", {});
}

namespace
{

bool IsGoneAsFolder(const std::string& path)
{
    FileSystemEntry entry(path.c_str());
    return !entry.Exists() || !entry.IsDirectory();
}

// 1 when the file is missing or deleted; a locked file is overwritten at its
// start first, so that its events cannot be sent again.
uint8_t DeleteLockedFile(const std::string& path, uint8_t& locked)
{
    FileSystemEntry entry(path.c_str());
    if (!entry.Exists() || entry.Delete(false))
        return 1;
    locked = entry.IsLocked() ? 1 : 0;
    OverwriteCloudFileStart(path);
    return entry.Delete(false) ? 1 : 0;
}

} // namespace

bool DataBlock::DeleteFolder(const std::string& name)
{
    folderLocked = eResult = eLocked = sResult = sLocked = 0;
    std::string folder = FolderPath(name);
    // A delete that works within two tries returns from this loop with all outcome bytes 0.
    for (int attempt = 0; attempt < 2; ++attempt)
    {
        FileSystemEntry entry(folder.c_str());
        if (entry.Exists())
            entry.Delete(true);
        if (IsGoneAsFolder(folder))
            return true;
    }
    FileSystemEntry entry(folder.c_str());
    folderLocked = entry.IsLocked() ? 1 : 0;
    // The folder survived, so the events and the header are tackled file by file, and the bytes
    // record how each attempt went.
    eResult = DeleteLockedFile(folder + "/e", eLocked);
    sResult = DeleteLockedFile(folder + "/s", sLocked);
    entry.Delete(true);
    return IsGoneAsFolder(folder);
}

void DataBlock::Reset()
{
    // The archive path, owner and slot index stay, so a reset block can be filled again at once.
    ReleaseEvents();
    folderName.clear();
    group.clear();
    sessionHeader.clear();
    inUse = dirty = taken = false;
    timerArmed = false;
    timerExpired = false;
    blockId = 0;
    createdTime = 0;
    sequence = 0;
    folderLocked = eResult = eLocked = sResult = sLocked = 0;
}

} // namespace OrvelEngine::CloudWebService
