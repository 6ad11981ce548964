#pragma once

#include <string>

namespace appkit
{
// The text editor that has the keyboard's typing (the first responder), as a
// windowed back end's text input sees it: the text it holds, replaced whole
// after each edit, and the end of editing. The editor installs itself while
// it is first responder and removes itself before it goes away.
class TextInputClient
{
public:
    virtual ~TextInputClient() = default;

    // UTF-8.
    virtual std::string GetText() const = 0;
    virtual void SetText(const std::string& text) = 0;
    // Return ends a single-line editor; a multi-line one takes a line break.
    virtual bool IsMultiline() const = 0;
    // Editing ended: done with Return, or cancelled with Escape.
    virtual void EndEditing(bool cancelled) = 0;
};

// Null: no editor has the typing.
void SetTextInputClient(TextInputClient* client);
TextInputClient* GetTextInputClient();

// The text with its last code point removed (a broken trailing sequence
// counts as one).
std::string RemoveLastCodePoint(const std::string& text);
// Whether the bytes are well-formed UTF-8 (no overlong forms, surrogates or
// code points above U+10FFFF).
bool IsValidUTF8(const char* text, size_t length);
} // namespace appkit
