#pragma once
// CVavezHandler: the address layout that every design document owns. It keeps
// the paper, the names of the layout and of its merge text file, the
// data-conversion flags and the layout strokes, and stores them as the block
// at the end of the design file. Kind 1 is a design (merge layout), kind 0 the
// address side of the address window, whose address and free-item slots come
// with the address strokes.
#include "draw/LayoutHandler.h"
#include "layout/PaperInfo.h"
#include "platform/core/Archive.h"
#include "platform/core/Geometry.h"
#include "platform/core/Object.h"

#include <vector>

class CStroke;
class CZaveveDoc;

class CVavezHandler : public CLayoutHandler {
    DECLARE_SERIAL(CVavezHandler)
public:
    enum { addressSlots = 12, freeItemSlots = 47 };

    CVavezHandler();
    CVavezHandler(CZaveveDoc* pOwner, int nKind);
    ~CVavezHandler() override;
    CVavezHandler(const CVavezHandler&) = delete;
    CVavezHandler& operator=(const CVavezHandler&) = delete;

    // The block: version 0, kind, layout name, layout file name, merge text
    // path, the flags word (kind 1), the paper record, the slot arrays (kind 0)
    // and the layout strokes. A version above 0 or an element that is not a
    // stroke is refused; nothing changes until the whole block was read.
    void Serialize(CArchive& ar) override;

    int GetKind() const override { return m_nKind; }
    void SetKind(int nKind) override;
    CZaveveDoc* GetOwner() const { return m_pOwner; }
    void SetOwner(CZaveveDoc* pOwner) override;

    // The paper's size in tenths of a millimetre, orientation applied.
    SIZE* GetLayoutSize(SIZE* pOut) const override;
    // The printable frame: the whole paper until a printer gives its margins.
    RECT* GetPrintFrame(RECT* pOut) const override;
    RECT* GetCellRect(int nCell, RECT* pOut) const override;
    const CPaperInfo& GetPaper() const { return m_paper; }
    void SetPaper(const CPaperInfo& paper) { m_paper = paper; }
    // The paper of an old file's header: 1 A3, 2 A4, 3 A5, 4 B4, 5 B5, 6 a user
    // size of width by height, anything else the postcard.
    void SetLegacyPaper(int nPaper, int nWidth, int nHeight, BOOL bPortrait) override;

    DWORD GetConversionFlags() const { return m_dwConversionFlags; }
    void SetConversionFlags(DWORD dw) { m_dwConversionFlags = dw; }
    const CString& GetLayoutName() const { return m_strLayoutName; }
    void SetLayoutName(const CString& s) { m_strLayoutName = s; }
    const CString& GetLayoutFileName() const { return m_strLayoutFile; }
    void SetLayoutFileName(const CString& s) { m_strLayoutFile = s; }
    const CString& GetMergeTextPath() const { return m_strMergeText; }
    void SetMergeTextPath(const CString& s) { m_strMergeText = s; }

    // Readers that want only the paper of a file set it; loading then stops
    // after the paper with an archive exception (generic).
    void SetPaperOnly(BOOL b) { m_bPaperOnly = b; }

    // The address stroke of a slot kind (kind 0 handlers), or null.
    CStroke* GetAddressSlot(int i) const {
        return i >= 0 && size_t(i) < m_addressSlots.size() ? m_addressSlots[size_t(i)] : nullptr;
    }
    int GetLayoutStrokeCount() const { return int(m_layoutStrokes.size()); }
    CStroke* GetLayoutStroke(int i) const { return m_layoutStrokes[size_t(i)]; }
    // Takes the stroke.
    void AddLayoutStroke(CStroke* pStroke);
    // Copies paper, names, flags and deep copies of the layout strokes.
    void AssignLayout(const CLayoutHandler& src) override;
    BOOL HasCells() const override { return m_paper.HasCells(); }

private:
    void DeleteStrokes();

    CZaveveDoc* m_pOwner = nullptr;
    int m_nKind = kindDesign;
    BOOL m_bPaperOnly = FALSE;
    DWORD m_dwConversionFlags = 0;
    CString m_strLayoutName;
    CString m_strLayoutFile;
    CString m_strMergeText;
    CPaperInfo m_paper;
    std::vector<CStroke*> m_addressSlots;
    std::vector<CStroke*> m_freeSlots;
    std::vector<CStroke*> m_layoutStrokes;
};
