#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace OrvelEngine::CloudWebService
{

class CloudEvent;
class CloudEventHandler;

// One block of queued events and its folder in the event archive,
// <archive>/<blockId>.<8 hex digits of the session header's hash>, holding
//   "e"  the events, one line each: "(flags)text" when flags are not 0, else the text;
//   "s"  the session header bytes;
//   "g"  the group bytes, only when there is a group;
//   "d"  an empty marker: the block was uploaded and its folder is to be deleted.
// Used by one thread at a time (the scheduler's, or the main thread while no job runs).
class DataBlock
{
public:
    DataBlock() = default;
    ~DataBlock();
    DataBlock(const DataBlock&) = delete;
    DataBlock& operator=(const DataBlock&) = delete;

    // Appends one reference to the event; the first event assigns the block id.
    void AddEvent(CloudEvent* event);
    // Releases the first min(count, size) events.
    void RemoveFirstEvents(size_t count);
    // Writes "e", "s" and "g" into the block folder, created when missing.
    // "e" is written beside the old one and renamed over it, so a failed
    // write leaves the previous events. True when saved.
    bool Save();
    // Reads the block folder's files, reading "e" through the buffer in pieces.
    // True when "e" or "s" was read.
    bool Load(const std::string& folderName, char* buffer, size_t bufferSize);
    bool IsMarkedDeleted(const std::string& folderName) const;
    bool MarkDeleted(const std::string& folderName) const;
    // True when the folder is gone; records the outcome bytes otherwise.
    bool DeleteFolder(const std::string& folderName);
    void Reset();

    // "e" lines both ways. A line that does not start with "(digits" up to a
    // ")" within 32 bits is flags 0 with the whole line as text.
    static std::string FormatEventLine(uint32_t flags, std::string_view text);
    static void ParseEventLine(std::string_view line, uint32_t& flags, std::string& text);
    // createdTime × 100000 + sequence.
    static uint64_t MakeBlockId(uint32_t createdTime, uint16_t sequence);
    // "%llu.%08x" of the id and the session header's hash.
    static std::string MakeFolderName(uint64_t blockId, std::string_view sessionHeader);

    std::string archivePath;
    std::string folderName;
    CloudEventHandler* owner = nullptr;
    std::string group;
    std::string sessionHeader;
    std::vector<CloudEvent*> events;
    bool inUse = false;
    bool dirty = false;
    bool taken = false;
    // The main thread's flush timer sets timerExpired while the scheduler's jobs read both.
    std::atomic<bool> timerArmed{false};
    std::atomic<bool> timerExpired{false};
    uint64_t blockId = 0;
    uint16_t slotIndex = 0;
    uint32_t createdTime = 0;
    uint16_t sequence = 0;
    uint8_t folderLocked = 0;
    uint8_t eResult = 0;
    uint8_t eLocked = 0;
    uint8_t sResult = 0;
    uint8_t sLocked = 0;

private:
    void AssignId();
    std::string FolderPath(const std::string& name) const { return archivePath + "/" + name; }
    void ReleaseEvents();
};

} // namespace OrvelEngine::CloudWebService
