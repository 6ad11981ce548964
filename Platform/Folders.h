#pragma once

// The application's standard folders, as absolute paths. Each is worked out
// on the first call and kept for the process; the empty text means the
// platform gives none. The folders are not created here: writers create them.

// The documents folder is the bundle's own: Platform/Services/DocumentsFolder.h.
// The folder the application was installed in (its data lives below it).
const char* GetMainBundlePath();
// Where the application keeps its own support data that the user does not
// handle as documents (the download cache's index, for one).
const char* GetLibraryFolder();
// Where the application keeps data it can download or rebuild again.
const char* GetSystemCachesFolder();
