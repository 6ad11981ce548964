#pragma once

class FileSystemEntry;

// Copying and moving files and directory trees between any two handlers.
enum FileCopyMoveFlags : int
{
    // Copy: delete the destination (recursively) first. Copying a file or
    // directory onto itself leaves it in place and succeeds.
    kCopyMoveReplace = 1,
    // Move (without kCopyMoveReplace): an existing destination is kept under
    // a backup name ("<destination>.bak", or a unique variant when that name
    // is taken) until the move has succeeded, and restored when it fails.
    kMoveKeepBackup = 2,
    // Copy: a file whose destination already exists counts as copied.
    kCopySkipExistingFiles = 4,
};

// Directory trees are copied without following symbolic links inside them:
// a link below the source fails the copy with status 15.
bool CopyFileOrDirectory(FileSystemEntry& source, FileSystemEntry& destination, int flags);
// Renames inside one handler when it can; otherwise copies and then deletes
// the source. On failure nothing is lost: the source stays (or is copied
// back) and a backed-up destination is restored. Statuses: 10 when the
// handlers differ, else the handler's.
bool MoveFileOrDirectory(FileSystemEntry& source, FileSystemEntry& destination, int flags);
bool MoveByCopying(FileSystemEntry& source, FileSystemEntry& destination, int flags);
