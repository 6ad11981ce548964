#pragma once

// Everything scripts and engine bindings use of the scripting layer.
#include "Platform/Calvex/Array.h"
#include "Platform/Calvex/Boxed.h"
#include "Platform/Calvex/ClassBuilder.h"
#include "Platform/Calvex/Delegate.h"
#include "Platform/Calvex/Enumerator.h"
#include "Platform/Calvex/Exception.h"
#include "Platform/Calvex/Heap.h"
#include "Platform/Calvex/InternalCall.h"
#include "Platform/Calvex/List.h"
#include "Platform/Calvex/MObject.h"
#include "Platform/Calvex/Metadata.h"
#include "Platform/Calvex/Ref.h"
#include "Platform/Calvex/Runtime.h"
#include "Platform/Calvex/String.h"
#include "Platform/Calvex/Threads.h"
#include "Platform/Calvex/Types.h"
