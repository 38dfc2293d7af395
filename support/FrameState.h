#pragma once
// State that several frames share, kept beside the main frame: whether the main
// frame shows a print preview, and the maximized and minimized state of the child
// frame that last received such a system command (new child frames start from it).
#include "platform/core/Types.h"

extern BOOL g_bPrintPreview;
extern BOOL g_bChildMaximized;
extern BOOL g_bChildMinimized;
