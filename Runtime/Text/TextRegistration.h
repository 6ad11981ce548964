#pragma once

// Registers the text classes: the font (class 128).
void RegisterTextSubsystem();
