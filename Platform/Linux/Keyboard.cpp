#include "Platform/Keyboard.h"

// Desktop Linux has no on-screen keyboard of the engine's own to hide.
void HideKeyboard()
{
}
