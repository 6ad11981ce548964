/*
 * Runs one orvel-build command from its arguments to its exit status. RunOrvelBuild parses the
 * options, then either prints the manifest reference or reads the manifest, starts the engine,
 * hands the document to Build and stops the engine again. Build turns the manifest into objects,
 * lays these out as files in memory, and then compares the files with the bundle folder or writes
 * them there. It must run between the engine's start and stop. Failure messages go to stderr, and
 * the status is then nonzero.
 */
#include "Tools/OrvelBuild/OrvelBuild.h"

#include "Runtime/BaseClasses/PersistentManagerInterface.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Tools/OrvelBuild/BuildEngine.h"
#include "Tools/OrvelBuild/BundleCheck.h"
#include "Tools/OrvelBuild/BundleFiles.h"
#include "Tools/OrvelBuild/ManifestReference.h"
#include "Tools/OrvelBuild/ObjectBuilder.h"

#include <CLI/CLI.hpp>

#include <cstdio>
#include <filesystem>
#include <optional>

namespace
{
namespace fs = std::filesystem;

struct BuildOptions
{
    std::string manifest;
    std::string bundle;
    std::string assemblyFolder;
    bool check = false;
    bool reference = false;
};

// The options, or the exit status when there is nothing to build (--help: 0, bad usage: 2).
std::optional<int> ParseOptions(int argc, const char* const* argv, BuildOptions& options)
{
    // Neither positional is marked as required here, because --manifest-reference runs without
    // them; their presence is checked by hand after the parse.
    CLI::App app{"Builds a game bundle (Info.txt and Data/) from a manifest.", "orvel-build"};
    CLI::Option* manifest = app.add_option("manifest", options.manifest, "The manifest (TOML)");
    CLI::Option* bundle =
        app.add_option("out-folder", options.bundle, "The bundle folder to write (or compare with --check)");
    app.add_option("--assembly-dir", options.assemblyFolder,
                   "The folder of the script libraries (NAME.so) of listed assemblies without a path "
                   "(default: the manifest's folder)");
    app.add_flag("--check", options.check,
                 "Write nothing: compare the folder byte for byte with what the manifest makes");
    app.add_flag("--manifest-reference", options.reference,
                 "Print the manifest reference (every section and key, as docs/MANIFEST.md) and exit")
        ->excludes(manifest)
        ->excludes(bundle);
    app.set_version_flag("--version", "orvel-build " ORVEL_VERSION_STRING, "Print the version and exit");
    try
    {
        app.parse(argc, argv);
        if (options.reference)
            return std::nullopt;
        // Thrown inside the try, so that a missing argument is printed and mapped to a status just
        // like an error CLI11 finds itself.
        if (app.count("manifest") == 0)
            throw CLI::RequiredError("manifest");
        if (app.count("out-folder") == 0)
            throw CLI::RequiredError("out-folder");
        if (options.bundle.empty())
            throw CLI::ValidationError("out-folder", "the bundle folder must not be empty");
    }
    catch (const CLI::ParseError& error)
    {
        // CLI11 reports --help and --version as exceptions too: exit prints their text and gives
        // 0, while its various error codes all become 2.
        return app.exit(error) == 0 ? 0 : 2;
    }
    return std::nullopt;
}

int Build(ManifestDocument& manifest, const BuildOptions& options)
{
    ObjectBuilder builder(manifest, options.assemblyFolder);
    std::vector<BundleFile> files;
    std::string error;
    // Exceptions end here rather than leaving the function, because the global interface set below
    // must be put back before the builder goes away.
    try
    {
        // The build's references point at the objects it makes, not at files.
        SetPersistentManagerInterface(builder.References());
        builder.Build();
    }
    catch (const ManifestError& failure)
    {
        error = failure.Describe();
    }
    catch (const std::exception& failure)
    {
        error = options.manifest + ": " + failure.what();
    }
    // Reached after success and failure alike: from here on references go through the persistent
    // manager again.
    SetPersistentManagerInterface(GetPersistentManager());
    builder.DestroyObjects();
    // The objects' pages go back to the system before the files' large blocks are laid out.
    GetMemoryManager().ReturnFreedMemory();
    // Skipped when the build has failed, so a manifest error keeps its own text and only a layout
    // error gets the program's name in front.
    if (error.empty() && !MakeBundleFiles(builder, files, error, options.check))
        error = "orvel-build: " + error;
    if (!error.empty())
    {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    const fs::path bundle(options.bundle);
    if (options.check)
    {
        const int differences = CheckBundleFiles(files, builder, bundle);
        std::fprintf(stdout, "orvel-build: %s %s\n", bundle.c_str(),
                     differences == 0 ? "matches the manifest" : "differs from the manifest");
        return differences == 0 ? 0 : 1;
    }
    if (!WriteBundleFiles(files, builder, bundle, error))
    {
        std::fprintf(stderr, "orvel-build: %s\n", error.c_str());
        return 1;
    }
    for (const std::string& warning : builder.Warnings())
        std::fprintf(stderr, "%s\n", warning.c_str());
    std::fprintf(stdout, "orvel-build: wrote %s\n", bundle.c_str());
    return 0;
}
int PrintManifestReference()
{
    if (!StartBuildEngine())
    {
        std::fprintf(stderr, "orvel-build: the engine did not start\n");
        StopBuildEngine();
        return 1;
    }
    const std::string text = ManifestReferenceText();
    StopBuildEngine();
    std::fputs(text.c_str(), stdout);
    return 0;
}
} // namespace

int RunOrvelBuild(int argc, const char* const* argv)
{
    BuildOptions options;
    if (const std::optional<int> status = ParseOptions(argc, argv, options))
        return *status;
    if (options.reference)
        return PrintManifestReference();
    // Read before the engine starts, so a bad manifest costs no start. The document must outlive
    // the builder, which keeps pointers to its tables.
    std::optional<ManifestDocument> manifest;
    try
    {
        manifest.emplace(ManifestDocument::Read(options.manifest));
    }
    catch (const ManifestError& failure)
    {
        std::fprintf(stderr, "%s\n", failure.Describe().c_str());
        return 1;
    }
    if (!StartBuildEngine())
    {
        std::fprintf(stderr, "orvel-build: the engine did not start\n");
        StopBuildEngine();
        return 1;
    }
    // The builder and the file list are locals of Build, so they are gone before the engine stops.
    const int status = Build(*manifest, options);
    StopBuildEngine();
    return status;
}
