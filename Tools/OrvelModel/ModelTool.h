#pragma once

// orvel-model: writes character model files from TOML descriptions and dumps model files. Results go to
// standard output, errors to standard error ("file:line: key: message" for a refused description).
// Answers the exit code: 0 done, 1 failed, 2 bad usage.
int RunModelTool(int argc, char** argv);
