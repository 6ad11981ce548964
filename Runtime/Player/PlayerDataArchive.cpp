#include "Runtime/Player/PlayerDataArchive.h"

#include "Runtime/Core/Utilities/PathNameUtility.h"
#include "Runtime/Files/FileSystem.h"

#include <string>

void MountPlayerDataArchive(const char* dataFolder)
{
    FileSystem* fileSystem = GetFileSystem();
    if (fileSystem == nullptr || dataFolder == nullptr)
        return;
    std::string archivePath = AppendPathName(dataFolder, "data.orvel3d");
    fileSystem->MountDataArchive(dataFolder, archivePath.c_str());
}
