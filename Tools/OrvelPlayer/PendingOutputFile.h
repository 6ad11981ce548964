#pragma once

#include <cstdio>
#include <string>

// A file a run writes (the --log and --gfx-log files). It is opened before
// the run, so that a path that cannot be written is refused before anything
// starts, but it is emptied only when Commit says the run has started:
// until then what is written to Stream() is held in memory. A start that
// fails (Abandon, or destruction before Commit) leaves a file an earlier
// run wrote as it was, and removes the file when this run made it.
class PendingOutputFile
{
public:
    PendingOutputFile() = default;
    ~PendingOutputFile();
    PendingOutputFile(const PendingOutputFile&) = delete;
    PendingOutputFile& operator=(const PendingOutputFile&) = delete;

    // False, with errno's text in why, when the file cannot be opened for writing.
    bool Open(const std::string& path, std::string& why);
    bool IsOpen() const { return m_Descriptor >= 0; }
    // Takes what is written, held or passed on; null when not open.
    FILE* Stream() const { return m_Stream; }
    // The run started: a regular file is emptied and the held text written
    // to it; what follows goes straight to the file. Only the first call counts.
    void Commit();
    // The run did not start: the held text goes to heldTextTo (when not null)
    // and the file is left as it was. Nothing is written to it afterwards.
    void Abandon(FILE* heldTextTo);
    // Flushes and closes; false with errno set when the file did not get
    // everything written to it.
    bool Close();

private:
    static ssize_t Write(void* self, const char* data, size_t size);
    bool WriteToFile(const char* data, size_t size);

    std::string m_Path;
    int m_Descriptor = -1;
    FILE* m_Stream = nullptr;
    bool m_Made = false;
    bool m_Committed = false;
    bool m_Abandoned = false;
    bool m_WriteFailed = false;
    int m_WriteErrno = 0;
    std::string m_Held;
};
