/*
 * Registers the font class with the object system by passing its class ID and its register,
 * initialise and cleanup callbacks.
 */
#include "Runtime/Text/TextRegistration.h"

#include "Runtime/BaseClasses/Object.h"
#include "Runtime/Text/Font.h"

void RegisterTextSubsystem()
{
    Object::AddClassRegistration(
        TextRenderingPrivate::Font::kClassID, &TextRenderingPrivate::RegisterClass_Font,
        &TextRenderingPrivate::InitializeFontClass, nullptr, &TextRenderingPrivate::CleanupFontClass);
}
