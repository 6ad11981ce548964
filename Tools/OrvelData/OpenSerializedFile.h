#pragma once

class SerializedAssetFile;

// Opens a serialized file for a subcommand, starting the read manager it
// reads through unless one runs already. On failure prints "orvel-data
// <command>: '<path>' ..." with the reason and file offset and answers null;
// otherwise the caller ends the file with CloseSerializedFile, which stops the
// read manager again if the open started it.
SerializedAssetFile* OpenSerializedFile(const char* command, const char* path);
void CloseSerializedFile(SerializedAssetFile* file);
// Opens and closes a file (a path of the engine's file system, inside the data
// archive too) while the engine runs its own read manager; false after
// printing the reason as OpenSerializedFile does.
bool CheckSerializedFile(const char* command, const char* path);

#include <string>

// Text from a file with control characters shown as '?', so it cannot drive the terminal.
std::string Printable(const char* text);

// Formats 16 bytes (four words) as 32 hexadecimal digits.
void FormatWords(const unsigned int* words, char (&text)[33]);
