#pragma once

// orvel-build MANIFEST OUT-FOLDER [--check] [--assembly-dir DIR]: builds an application bundle
// (Info.txt and Data/) from a manifest, or with --check compares the bundle
// folder byte for byte with what the manifest makes and lists files there it
// does not make. Results on stdout, errors on stderr ("file:line: key:
// message" for manifest errors). Answers the exit status: 0 built (or
// matches), 1 a manifest, write or check failure, 2 bad usage (--help: 0).
// The engine must not be running: the builder starts and stops what it needs.
int RunOrvelBuild(int argc, const char* const* argv);
