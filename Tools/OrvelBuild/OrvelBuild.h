#pragma once

// orvel-build MANIFEST OUT-FOLDER [--check]: builds an application bundle
// (Info.txt and Data/) from a manifest, or with --check reads the bundle
// back through the engine and reports every object that differs from what
// the manifest makes. Results on stdout, errors on stderr ("file:line: key:
// message" for manifest errors); answers the exit status. The engine must
// not be running: the builder starts and stops what it needs.
int RunOrvelBuild(int argc, char** argv);
