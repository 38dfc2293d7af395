#pragma once
// The clipboard as the system offers it: open, empty, set and get data by format,
// registered formats by name, over the desktop's clipboard. Text goes out as the
// desktop's text (CF_TEXT in code page 932 and CF_UNICODETEXT read and written
// through it), CF_DIB as an image, registered formats as their own bytes; other
// formats stay within the program. Memory blocks are the system's movable memory.
#include "platform/core/String.h"
#include "platform/ui/WinDefs.h"

class QByteArray;
class QMimeData;
struct HGLOBAL__;
using HGLOBAL = HGLOBAL__*;
constexpr UINT GMEM_FIXED = 0x0000, GMEM_MOVEABLE = 0x0002, GMEM_ZEROINIT = 0x0040,
               GMEM_DDESHARE = 0x2000, GHND = GMEM_MOVEABLE | GMEM_ZEROINIT;

// A block of size bytes (zeroed with GMEM_ZEROINIT); null when size is absurd.
HGLOBAL GlobalAlloc(UINT uFlags, size_t dwBytes);
// A movable block holding a copy of the bytes.
HGLOBAL GlobalAllocCopy(const QByteArray& bytes);
HGLOBAL GlobalReAlloc(HGLOBAL hMem, size_t dwBytes, UINT uFlags);
LPVOID GlobalLock(HGLOBAL hMem);
BOOL GlobalUnlock(HGLOBAL hMem);
size_t GlobalSize(HGLOBAL hMem);
HGLOBAL GlobalFree(HGLOBAL hMem);

// Registered formats are numbered from 0xC000 upwards, one number per name.
UINT RegisterClipboardFormat(LPCTSTR lpszFormat);
BOOL OpenClipboard(HWND hWndNewOwner);
BOOL CloseClipboard();
// Takes the clipboard for the window that opened it (the previous owner gets
// WM_DESTROYCLIPBOARD).
BOOL EmptyClipboard();
// The clipboard owns the block from now on.
HANDLE SetClipboardData(UINT uFormat, HANDLE hMem);
// A block the clipboard keeps until it closes; the caller does not free it.
HANDLE GetClipboardData(UINT uFormat);
BOOL IsClipboardFormatAvailable(UINT format);
int CountClipboardFormats();
HWND GetClipboardOwner();

// The formats as the desktop's data of the clipboard or of a drag carries them:
// CF_DIB also from another program's image file data (PNG, JPEG and the like),
// CF_HDROP the local files among its addresses. A picture set as CF_DIB goes out
// as an image and as PNG file data.
BOOL MimeHasFormat(const QMimeData* data, UINT format);
// The format's bytes (empty when it is not there); CF_HDROP has none.
QByteArray MimeFormatData(const QMimeData* data, UINT format);
void SetMimeFormatData(QMimeData* data, UINT format, const QByteArray& bytes);
