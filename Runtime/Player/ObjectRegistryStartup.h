#pragma once

// The player's steps that bring the object model up and down. Engine start
// without graphics runs SetUpObjectClasses, then the manager table and the
// module creation, then InitializeObjectClasses; graphics start-up runs
// PostInitializeObjectClasses; engine clean-up runs CleanupObjectClasses.

// Runs the installed class list (StartupTables.h), builds the derivation
// data, creates the message dispatch table and numbers the messages.
void SetUpObjectClasses();
// Runs the class initializers (they register their message handlers).
void InitializeObjectClasses();
// Runs the class post-initializers, then builds the message dispatch table.
void PostInitializeObjectClasses();
// Destroys every remaining object under the registry lock, then tears down the
// class registry and the message dispatch table.
void CleanupObjectClasses();
