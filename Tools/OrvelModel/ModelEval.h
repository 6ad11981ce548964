#pragma once

#include <cstdint>
#include <string>
#include <vector>

// orvel-model eval: a model file loaded through the character library, parameters and part opacities set by
// name (in the order given), a number of updates, then one draw pass on PrintingDrawSettings, whose lines
// go to standard output. What the library logs goes to standard error as logged.
struct EvalRequest
{
    struct Setting
    {
        std::string id;
        float value = 0;
    };
    std::string file;
    std::vector<Setting> parameters;
    std::vector<Setting> parts;
    int32_t frames = 1;
};

// The most frames one evaluation runs.
constexpr int32_t kMaxEvalFrames = 100000;

// Reads "--set ID=V", "--part ID=OPACITY" and "--frames N" after the file; false on bad usage, with the
// reason.
bool ParseEvalRequest(int argc, char** argv, EvalRequest& request, std::string& reason);
// 0 after the draw, 1 when the file cannot be read or loaded (the reason on standard error).
int EvalModel(const EvalRequest& request);
