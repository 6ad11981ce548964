#include "Runtime/Loading/ApplicationFolders.h"

#include "Platform/Services/DocumentsFolder.h"
#include "Runtime/Core/Utilities/PathNameUtility.h"
#include "Runtime/Files/FilePaths.h"
#include "Runtime/Files/FolderOperations.h"

String GetDataFolderPath()
{
    const String contents = GetApplicationContentsPath();
    return String(std::string_view(AppendPathName(contents.c_str(), "Data")));
}

const char* GetSharedFolderName()
{
    return "Shared";
}

String MakePersistentDataFolder(const char* documentsFolder)
{
    if (documentsFolder == nullptr || documentsFolder[0] == '\0')
        return String();
    if (!DirectoryExists(documentsFolder) && !CreateDirectoryRecursive(documentsFolder))
        return String();
    return String(documentsFolder);
}

String GetPersistentDataFolder()
{
    return MakePersistentDataFolder(GetDocumentsFolder());
}
