#pragma once
// CVavezItemLayout: the composer of the address side. It takes the 47 item texts
// of one card (addressee and sender), and writes into each bound address stroke
// the line records of its text: postal-code digits, the address over up to four
// lines, the name block with honorifics and joint names, the sender's contact
// lines. Sizes and positions are in 0.1 mm of the layout.
#include "layout/VavezStroke.h"
#include "platform/core/String.h"

class CZipStroke;

// What the composer reads of its handler.
struct CVavezLayoutSettings {
    // Data-conversion flags: kanji numerals, prefecture, joint names, alignment, company form.
    DWORD flags = 0;
    bool addresseeZip7 = true;
    bool addresseeZip7TwoRows = false;
    bool senderZip7 = true;
    int paperKind = 0;
    bool labelCells = false;
    int layoutWidth = 1000;
    // Sender joint-name switches: names merged onto one line with age notes beside
    // them, and merged joint names drawn smaller.
    int senderJointMerge = 1;
    int senderJointSmall = 0;
};

// Bits of the data-conversion flags.
enum : DWORD {
    VAVEZ_KANJI_VERT_ADDRESS = 0x1,
    VAVEZ_KANJI_HORZ_ADDRESS = 0x2,
    VAVEZ_KANJI_VERT_BUILDING = 0x4,
    VAVEZ_KANJI_HORZ_BUILDING = 0x8,
    VAVEZ_KANJI_VERT_COMPANY = 0x10,
    VAVEZ_KANJI_HORZ_COMPANY = 0x20,
    VAVEZ_KANJI_VERT_AGE = 0x40,
    VAVEZ_KANJI_HORZ_AGE = 0x80,
    VAVEZ_KANJI_VERT_TEL = 0x100,
    VAVEZ_KANJI_HORZ_TEL = 0x200,
    VAVEZ_JOINT_WITH_COMPANY = 0x10000,
    VAVEZ_PREFECTURE = 0x20000,
    VAVEZ_JOINT_NO_SPACE = 0x40000,
};
inline int VavezJointAlignMode(DWORD flags) {
    return int((flags >> 24) & 0xF);
}
inline int VavezCompanyMode(DWORD flags) {
    return int((flags >> 28) & 0xF);
}

// The display name of an item; out is left as it is for other numbers.
void GetVavezItemName(int item, CString& out);

class CVavezItemLayout {
public:
    enum { kItemCount = 47 };
    struct Marker {
        int slot = -1;
        CString key;
    };
    struct Item {
        CString text;
        int maxSize = 0;
        Marker markers[3];
    };
    // Metrics of one address pattern.
    struct PatternMetrics {
        int cross = 0, run = 0, sizeCross = 0, size = 0, lines = 0, capacity = 0, longest = 0,
            limit = 0;
        int len[4] = {0, 0, 0, 0};
    };

    explicit CVavezItemLayout(const CVavezLayoutSettings* settings);

    void ResetItems();
    void SetCompanyFlag(int flag) { m_nCompanyFlag = flag; }
    // Binds the shown strokes of a slot group (0 all, 1 postal codes, 2 addressee,
    // 3 sender) from the handler's twelve slots and empties their line records.
    void BindStrokes(CVavezStroke* const* slotStrokes, int group);
    void BindStroke(int slot, CVavezStroke* stroke);
    void SetItemText(const CString& text, int item);
    void SetItemMaxSize(int item, int size);
    void LayoutAll();

    CString GetItemText(int item) const;
    // The strokes bound by the last BindStrokes or BindStroke.
    CVavezStroke* const* GetBoundStrokes() const { return m_strokes; }
    Item& GetItem(int item) { return m_items[item]; }
    int GetSlotUse(int kind) const;
    static int ItemToSlotKind(int item);
    static bool IsInSlotGroup(int kind, int group);

    // The font size of a cell of size on the stroke's effective font.
    int GetCellFontSize(const CVavezStroke* stroke, int size) const;
    // One item's text into a stroke, in one or two lines; answers the first record
    // and the advance across the stroke.
    CVavezLine* LayoutItemLine(CVavezStroke* stroke, int item, int pos, int offset, int maxCross,
                               int run, int& advance);

    // Postal codes.
    void LayoutCodeStroke(int slot);
    void LayoutCodeDigits(CZipStroke* stroke, const CString& code, int item);
    void LayoutCodeLine(CZipStroke* stroke, const CString& text, int item);

    // Address blocks.
    void LayoutAddressBlock(int slot);
    void SplitAddress(const CString& text1, const CString& text2, CString parts[5],
                      bool vertical) const;
    static int BuildPatternLines(int pattern, const CString parts[5], CString lines[4]);
    void MeasurePattern(int pattern, const CString parts[5], PatternMetrics& m) const;
    int ChooseAddressPattern(const CString parts[5], const CVavezStroke* stroke, int limit,
                             PatternMetrics& out) const;
    void PlaceAddressLines(int pattern, const CString parts[5], int slot, CVavezStroke* stroke,
                           const PatternMetrics& m);
    void FitBlockInStroke(int slot);

    // Horizontal insets in vertical lines.
    void PlaceVerticalNumbers(CVavezLine* line);
    void PlaceVerticalCompanyMark(CVavezLine* line);

    // Name blocks.
    void LayoutNameBlock(int slot);
    void SpaceNameBlock(int slot);

    int m_nNameRefSize = 0;
    int m_nCompanySize = 0;

    // How the texts of items are written in their blocks.
    CString PrepareContactText(const CString& text, int item, bool vertical, bool shiftJis) const;
    // A company, department or title: full-width, numerals and dashes as the
    // flags say for the direction; a company's abbreviation as vertical marks
    // only with verticalMarks.
    CString PrepareCompanyText(const CString& text, bool vertical, bool company,
                               bool verticalMarks) const;
    // A name: blanks collapsed, full-width.
    CString PrepareNameText(const CString& text) const;

private:
    struct Block;
    void AdjustVerticalAddress(CVavezStroke* stroke);
    void PrepareBlockItems(Block& b, CVavezStroke* stroke);
    void MergeJointNames(Block& b);
    void AlignNamePart(Block& b, bool merged);
    bool ComputeBlockWeights(Block& b, CVavezStroke* stroke);
    void ComputeRunWeights(Block& b);
    void PlaceHonorific(Block& b, CVavezStroke* stroke, CVavezLine* nameLine, int honorificItem,
                        int& pos);
    int PlaceAgeNotes(Block& b, CVavezStroke* stroke, CVavezLine* line, int nameItem);
    int LayoutContactLines(Block& b, CVavezStroke* stroke, int item, int pos, int run);
    CVavezLine* FindLine(CVavezStroke* stroke, int item) const;

    const CVavezLayoutSettings* m_pSettings;
    int m_nCompanyFlag = 1;
    Item m_items[kItemCount];
    CVavezStroke* m_strokes[SLOT_COUNT] = {};
    int m_slotState[SLOT_COUNT] = {}; // 0 none, 1 shown, 2 hidden
    // Set while a name block is laid out: the block has a title line.
    bool m_bBlockHasTitleLine = false;
    // Items of the block in hand whose spreading depends on what follows them.
    bool m_bBlockHasDepartment = false, m_bBlockHasTitle = false, m_bBlockHasName = false;
    int m_nJointMerge = 1;
    int m_nJointSmall = 0;
};
