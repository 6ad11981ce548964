#pragma once

#include <cstdint>
#include <string>

// The shell's on-screen keyboard as the engine drives it. There is one
// keyboard per process, shared by every script handle. The shell installs
// the table with its other callbacks; without one every call does nothing
// and the queries answer false or the empty text.
struct ShellKeyboardFunctions
{
    // Opens (after closing any open one) with the options; the text and the
    // placeholder are UTF-8 and may be null. Types above 7 count as 0.
    void (*create)(uint32_t keyboardType, bool autocorrection, bool multiline, bool secure, bool alert,
                   const char* text, const char* placeholder);
    void (*show)();
    void (*hide)();
    // Null sets the empty text.
    void (*setText)(const char* text);
    std::string (*getText)();
    bool (*isActive)();
    bool (*isDone)();
    bool (*wasCanceled)();
    void (*setInputHidden)(bool hidden);
};
