#pragma once

#include "Runtime/BaseClasses/NamedObject.h"
#include "Runtime/Core/Strings/String.h"
#include "Runtime/Transfer/ObjectTransfer.h"

#include <cstdint>
#include <string_view>

// An asset carrying a block of text or bytes (class 49): "m_Script" may hold
// any byte values, zeros included, since it is stored with its length.
// Script assets and shaders derive from it and keep their own text in the
// same field.
class TextAsset : public NamedObject
{
public:
    static constexpr int32_t kClassID = 49;

    TextAsset(int32_t label, CreationMode mode) : NamedObject(label, mode) {}
    ~TextAsset() override = default;

    int32_t GetClassID() const override { return kClassID; }

    // Replaces the text; the flag is for subclasses that parse what they store.
    virtual bool SetScriptText(std::string_view text, bool flag);
    // Replaces the text; subclasses may parse it first.
    virtual bool SetText(std::string_view text) { return SetScriptText(text, false); }
    // The class name a script text declares; empty for plain text.
    virtual const String& GetScriptClassName() const;

    // Stores the text without any subclass processing.
    void AssignText(std::string_view text) { m_Script.assign(text); }
    const String& GetText() const { return m_Script; }
    const String& GetPathName() const { return m_PathName; }
    void SetPathName(std::string_view path) { m_PathName.assign(path); }

    template <typename TransferFunction> void Transfer(TransferFunction& transfer);
    ORVEL_DECLARE_OBJECT_SERIALIZE()

protected:
    String m_PathName;
    String m_Script;
};

// Registers class 49 under NamedObject (registered first when it is not yet).
void RegisterClass_TextAsset();

template <typename TransferFunction> void TextAsset::Transfer(TransferFunction& transfer)
{
    NamedObject::Transfer(transfer);
    transfer.Transfer(m_Script, "m_Script", 0x4000001);
    transfer.Transfer(m_PathName, "m_PathName", 0x1);
}
