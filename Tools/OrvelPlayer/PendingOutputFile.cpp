/*
 * Puts a memory buffer between a stdio stream and a file descriptor until the run is known to have
 * started. Stdio hands its buffered text to Write, which holds, passes on or drops it according to
 * m_Committed and m_Abandoned. At most one of the two flags gets set, and Commit and Abandon both
 * flush stdio before setting theirs, so that earlier text still lands in m_Held.
 */
#include "Tools/OrvelPlayer/PendingOutputFile.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

PendingOutputFile::~PendingOutputFile()
{
    if (!m_Committed)
        Abandon(nullptr);
    Close();
}

bool PendingOutputFile::Open(const std::string& path, std::string& why)
{
    // Made here only when missing, so the run knows what to remove should it not start.
    int descriptor = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    const bool made = descriptor >= 0;
    // Opened without O_TRUNC, so the old content survives until Commit.
    if (!made && errno == EEXIST)
        descriptor = open(path.c_str(), O_WRONLY | O_CLOEXEC);
    if (descriptor < 0)
    {
        why = std::strerror(errno);
        return false;
    }
    cookie_io_functions_t functions = {};
    // No close hook is set, so fclose leaves the descriptor open and Close has to close it itself.
    functions.write = &PendingOutputFile::Write;
    FILE* stream = fopencookie(this, "w", functions);
    if (stream == nullptr)
    {
        why = std::strerror(errno);
        close(descriptor);
        if (made)
            unlink(path.c_str());
        return false;
    }
    m_Path = path;
    m_Descriptor = descriptor;
    m_Stream = stream;
    m_Made = made;
    return true;
}

void PendingOutputFile::Commit()
{
    if (!IsOpen() || m_Committed || m_Abandoned)
        return;
    // What the stream still buffers joins the held text first.
    std::fflush(m_Stream);
    m_Committed = true;
    struct stat status = {};
    // Devices and pipes (/dev/stdout, a FIFO) are written as they are.
    if (fstat(m_Descriptor, &status) == 0 && S_ISREG(status.st_mode) && ftruncate(m_Descriptor, 0) != 0)
    {
        m_WriteFailed = true;
        m_WriteErrno = errno;
    }
    // Nothing has gone through the descriptor yet, so its offset is 0 and the held text starts the
    // emptied file.
    WriteToFile(m_Held.data(), m_Held.size());
    m_Held = std::string();
}

void PendingOutputFile::Abandon(FILE* heldTextTo)
{
    if (!IsOpen() || m_Committed || m_Abandoned)
        return;
    std::fflush(m_Stream);
    m_Abandoned = true;
    if (heldTextTo != nullptr)
        std::fwrite(m_Held.data(), 1, m_Held.size(), heldTextTo);
    m_Held = std::string();
    if (m_Made)
        unlink(m_Path.c_str());
}

bool PendingOutputFile::Close()
{
    if (!IsOpen())
        return true;
    // fclose pushes the last buffered text through Write, so the descriptor must still be open
    // here.
    const bool flushed = std::fclose(m_Stream) == 0;
    m_Stream = nullptr;
    const bool closed = close(m_Descriptor) == 0;
    const int closeErrno = errno;
    m_Descriptor = -1;
    if (m_WriteFailed)
        errno = m_WriteErrno;
    else if (!closed)
        errno = closeErrno;
    return flushed && closed && !m_WriteFailed;
}

ssize_t PendingOutputFile::Write(void* self, const char* data, size_t size)
{
    auto* file = static_cast<PendingOutputFile*>(self);
    // Claims the bytes as taken, so that stdio sees no error.
    if (file->m_Abandoned)
        return ssize_t(size);
    if (!file->m_Committed)
    {
        file->m_Held.append(data, size);
        return ssize_t(size);
    }
    return file->WriteToFile(data, size) ? ssize_t(size) : -1;
}

bool PendingOutputFile::WriteToFile(const char* data, size_t size)
{
    // A write may take less than asked: if 4 of 10 bytes are taken, data moves on by 4 and size
    // becomes 6. A result of 0 is treated as a full device, which also keeps the loop from
    // spinning.
    while (size != 0)
    {
        const ssize_t written = write(m_Descriptor, data, size);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
        {
            // The first failure is the one reported at Close.
            if (!m_WriteFailed)
                m_WriteErrno = written < 0 ? errno : ENOSPC;
            m_WriteFailed = true;
            return false;
        }
        data += written;
        size -= size_t(written);
    }
    return true;
}
