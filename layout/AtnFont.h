#pragma once
// CAtnFont: the font description of the address side (the handler's address and
// area fonts, the own font of each address stroke, the free items' settings, the
// barcode's size and bar width). It is a CKstFont under a runtime class of its
// own and stores exactly what a CKstFont stores; these operations name what the
// address side keeps in the extra values:
//   0  size mode: 0 normal, 1 smaller, 2 larger
//   1  item number of a free item
//   2  address strokes: font source (0 the address font, 1 the own font,
//      2 the address font's face and size with the own font's style);
//      free items: alignment in the low word, fixed size (1) in the high word
//   3  text colour; the barcode's bar width (1 thin, 2 thick, else standard)
//   4  decoration, 5 decoration colour (free items)
// A font with an empty face name is not set yet.
#include "support/KstFont.h"

class CAtnFont : public CKstFont {
    DECLARE_SERIAL(CAtnFont)
public:
    enum {
        extraSizeMode = 0,
        extraItem = 1,
        extraSource = 2,
        extraColor = 3,
        extraDecoration = 4,
        extraDecorationColor = 5
    };
    enum { sizeNormal = 0, sizeSmaller = 1, sizeLarger = 2 };
    enum { sourceAddressFont = 0, sourceOwnFont = 1, sourceAddressFaceOwnStyle = 2 };

    CAtnFont() = default;
    CAtnFont(const CAtnFont& other) = default;
    CAtnFont& operator=(const CAtnFont& other) = default;

    // Each answers the previous value of the extra value it changes.
    int SetSizeMode(int mode);
    int SetSourceMode(int source);
    // The low word of value 2, keeping the high word.
    int SetAlignment(int alignment);
    // The high word of value 2, keeping the low word.
    int SetFixedSize(int flag);

    int GetSizeMode() const { return int(GetExtraValue(extraSizeMode)); }
    int GetSourceMode() const { return int(GetExtraValue(extraSource)); }
    int GetAlignment() const { return LOWORD(GetExtraValue(extraSource)); }
    BOOL IsFixedSize() const { return HIWORD(GetExtraValue(extraSource)) == 1; }
    BOOL IsSet() const { return m_lf.lfFaceName[0] != 0; }

    // The character size a size mode gives: normal x 10 / 11, smaller x 9 / 11,
    // any other mode the size itself.
    static int ScaleSize(int mode, int size);
};
