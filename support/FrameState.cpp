/*
 * Gives the shared frame flags their one storage, initially FALSE.
 */
#include "support/FrameState.h"

BOOL g_bPrintPreview = FALSE;
BOOL g_bChildMaximized = FALSE;
BOOL g_bChildMinimized = FALSE;
