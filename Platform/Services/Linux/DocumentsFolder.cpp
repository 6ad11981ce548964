/*
 * Resolves the folder once, in the initialiser of a function-local static, which the language runs
 * a single time even when threads race; later calls return the same buffer.
 */
#include "Platform/Services/DocumentsFolder.h"

#include "Platform/Linux/XdgFolders.h"
#include "Platform/Services/BundleInfo.h"

#include <climits>
#include <string>

namespace
{
struct KeptPath
{
    // Zero-filled, so the path is the empty text unless ResolveApplicationFolder writes one.
    char path[PATH_MAX] = {};
};
} // namespace

const char* GetDocumentsFolder()
{
    static const KeptPath folder = []
    {
        String identifier;
        ReadBundleInfoValue(nullptr, "CFBundleIdentifier", identifier);
        const std::string bundle = BundleFolderName(identifier.view());
        KeptPath result;
        ResolveApplicationFolder("ORVEL_DOCUMENTS_DIR", "XDG_DATA_HOME", ".local/share", bundle.c_str(),
                                 result.path, sizeof(result.path));
        return result;
    }();
    return folder.path;
}
