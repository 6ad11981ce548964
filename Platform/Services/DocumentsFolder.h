#pragma once

// Where the application keeps the user's documents and progress, as an
// absolute path: a folder of its own for each bundle identifier, so games do
// not read or overwrite each other's preferences and saved files. Worked out
// on the first call (from the main bundle's information file) and kept for
// the process; the empty text means the platform gives none. Not created
// here: writers create it.
const char* GetDocumentsFolder();
