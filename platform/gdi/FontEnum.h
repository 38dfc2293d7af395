#pragma once
// The installed fonts as the system sees them: the Windows faces the face
// table stands in for, with their vertical "@" forms, and the families
// installed under their own names.
#include "platform/gdi/GdiTypes.h"

class CDC;

enum : DWORD { RASTER_FONTTYPE = 1, DEVICE_FONTTYPE = 2, TRUETYPE_FONTTYPE = 4 };
using FONTENUMPROC = int (*)(const LOGFONT* lf, const TEXTMETRIC* tm, DWORD fontType, LPARAM param);

// Calls proc once per face (family null) or for the faces of one name, in
// order, until it answers 0; answers the last answer (1 when nothing was listed).
int EnumFontFamilies(CDC* dc, LPCTSTR family, FONTENUMPROC proc, LPARAM param);

// The utility library: whether a face is installed, and the LOGFONT of an
// installed face (character set, pitch and family, precisions; height, width
// 0; weight normal). FALSE when the face is not installed.
BOOL IsFontAvailable(LPCTSTR face);
BOOL GetLogFont(LPCTSTR face, LOGFONT* lf);
