/*
 * Keeps the layout settings of a font in its extra values. Alignment is the low word and the
 * fixed-size flag the high word of one value, so each of those setters reads it first and carries
 * the other half over.
 */
#include "layout/AtnFont.h"

IMPLEMENT_SERIAL(CAtnFont, CKstFont, 0)

int CAtnFont::SetSizeMode(int mode) {
    return int(SetExtraValue(extraSizeMode, DWORD(mode)));
}

int CAtnFont::SetSourceMode(int source) {
    return int(SetExtraValue(extraSource, DWORD(source)));
}

int CAtnFont::SetAlignment(int alignment) {
    const DWORD value = GetExtraValue(extraSource);
    return int(SetExtraValue(extraSource, MAKELONG(WORD(alignment), HIWORD(value))));
}

int CAtnFont::SetFixedSize(int flag) {
    const DWORD value = GetExtraValue(extraSource);
    return int(SetExtraValue(extraSource, MAKELONG(LOWORD(value), WORD(flag))));
}

int CAtnFont::ScaleSize(int mode, int size) {
    // Products of 32-bit sizes are formed in 64 bits before the division.
    switch (mode) {
    case sizeNormal:
        // Integer division cuts the fraction: size 100 gives 90 here, and 81 in the smaller mode.
        return int((long long)size * 10 / 11);
    case sizeSmaller:
        return int((long long)size * 9 / 11);
    default:
        return size;
    }
}
