#pragma once
// CLMFont: the glyph choice of the connected cursive kana faces. Each hiragana
// takes one of eight forms by whether it joins the kana before and after it;
// the face keeps the forms under Shift-JIS codes of its own and gives their
// advances along the column in its "vmtx" table.
#include "platform/core/Object.h"
#include "platform/core/String.h"

#include <vector>

class CDC;

class CLMFont : public CObject {
    DECLARE_SERIAL(CLMFont)
public:
    // Statuses of GetRenmenGlyph besides 1 (the form and its advance).
    enum : int { kNoCharacter = 0xFFFD, kNoMetrics = 0xFFFE };
    static constexpr unsigned kAdvanceUnits = 1024; // advances in 1/1024 em

    void Serialize(CArchive&) override {}

    // The form of the current kana between its neighbours (Shift-JIS codes,
    // 0 for none), with the selected connected face's advance of it.
    static int GetRenmenGlyph(CDC* pDC, unsigned nPrev, unsigned nCode, unsigned nNext,
                              unsigned* pOutCode, int* pOutAdvance);
    // Walks a line with the connected face selected: every kana is replaced by
    // the character of its form; one element a character in each array: the
    // advance along the column in logical units for a character of size nSize
    // (0 for the others), its glyph's horizontal origin and 1 for a kana.
    BOOL ChooseGlyphs(CDC* pDC, CString& line, std::vector<int>& advances,
                      std::vector<int>& origins, std::vector<BYTE>& flags, int nSize);

    // The code of form 1-8 of a hiragana code; its glyph's index in the face.
    static unsigned FormCode(unsigned nKana, int nForm);
    static int GlyphIndex(unsigned nCode);
    static bool IsHiragana(unsigned nCode) { return nCode >= 0x829F && nCode <= 0x82F1; }
    static bool IsKatakana(unsigned nCode) { return nCode >= 0x8340 && nCode <= 0x8396; }
    // The form number a kana takes between its neighbours (0: its own code).
    static int FormOf(unsigned nPrev, unsigned nCode, unsigned nNext);
};
