#pragma once

// One subcommand of orvel-data: its name, a one-line summary for --help and
// its entry point, which gets the arguments after the subcommand's name and
// returns the process exit code (0 success, 1 failure, 2 bad usage).
struct OrvelDataCommand
{
    const char* name;
    const char* summary;
    int (*run)(int argc, char** argv);
};

// Each subcommand lives in its own file and is listed in main.cpp.
extern const OrvelDataCommand kArchiveCommand;
extern const OrvelDataCommand kInspectCommand;
extern const OrvelDataCommand kDumpCommand;
extern const OrvelDataCommand kSceneCommand;
extern const OrvelDataCommand kBundleCommand;
