#pragma once
// CBunTmplateHandler: the catalogue of the ready-made designs in the program's
// template folder, by template kind, writing direction and paper. It opens
// them as design documents to list their titles and previews and hands the
// chosen one to the caller. Kind 9 offers a blank design on each standard
// paper instead of files.
//
// Template kinds: 0 New Year, 1 summer greeting, 2 Christmas, 3 notice,
// 4 invitation, 5 calendar, 6 photo stickers, 7 video/FD/MO labels, 8 name
// labels, 9 blank. File names: kind letter, direction letter, paper letter,
// "W" for the wizard's set or "_" for the layout set, anything, ".kbp".
#include "platform/core/CollArrays.h"
#include "platform/core/Object.h"
#include "platform/core/String.h"
#include "platform/gdi/GdiTypes.h"

#include <vector>

class CDC;
class CVavezHandler;
class CZaveveDoc;

// The folder of the ready-made designs ("<program folder>/Template/Bmpp/"
// unless set), ending in "/".
CString GetTemplateFolder();
void SetTemplateFolder(const CString& folder);

char KindToCode(int nKind);
// 9 for any letter that names no kind.
int GetKindFromCode(char c);
// "V" vertical, "H" horizontal, "L" turned.
char DirectionToLayoutCode(int nDirection);
// The paper letter: paper class -1 the digit of the paper, 9 the label
// makers "A", "H", "K", "V", "E", any other class "F".
char MakerToLayoutCode(int nPaperClass, int nPaper);
// -1 for kinds 3 to 5, 9 for kinds 6 to 8, else 0.
int GetPaperClassOfKind(int nKind);
// The paper choices of a kind (none for most).
void GetPaperNames(int nKind, CStringArray& names);
// The search pattern of the files of a kind, direction and paper.
CString MakeTemplatePattern(int nKind, int nDirection, int nPaper, BOOL bWizard);

// Two lines: the layout's name (or its paper's), CR LF, the paper size, or
// for a sheet of cells the sheet's paper, its name with "：" and the cell
// size, formatted "%.1f × %.1f" in millimetres.
CString GetLayoutDescription(CVavezHandler* pHandler);
// The kind of design a template's description begins with: 0 New Year,
// 1 summer, 2 late summer, 3 Christmas, 4 notice, 5 mourning, 6 certificate,
// 7 invitation; -1 for none.
int DesignKindFromDescription(const CString& description);
// The paper of the design with its strokes, centred in the rectangle over a
// background of crBack (-1: the button face colour); nExtent, when positive,
// is the logical size the rectangle spans. 1.
int DrawTemplatePreview(CZaveveDoc* pDoc, CDC* pDC, const RECT* pRect, int nExtent, BOOL bCells,
                        COLORREF crBack);

class CBunTmplateHandler : public CObject {
    DECLARE_DYNAMIC(CBunTmplateHandler)
public:
    explicit CBunTmplateHandler(BOOL bWizard = FALSE);
    ~CBunTmplateHandler() override;
    CBunTmplateHandler(const CBunTmplateHandler&) = delete;
    CBunTmplateHandler& operator=(const CBunTmplateHandler&) = delete;

    // The kind's paper choices that have files, leading ones only; their count.
    int SetKind(int nKind, CStringArray& paperNames);
    // Opens the designs of a direction and paper; the count of their titles,
    // -1 without a kind.
    int SetPaper(int nDirection, int nPaper, CStringArray& titles);
    // The design at the index becomes the current one, with its description.
    CZaveveDoc* SelectTemplate(int nIndex, CString* pDescription);
    // -1: the current one; null beyond the end or while unset.
    CZaveveDoc* GetTemplateDoc(int nIndex = -1) const;
    // A new document of the listed design (the caller owns it), or null.
    CZaveveDoc* OpenTemplate(int nIndex);
    void CloseTemplates();

    int GetKind() const { return m_nKind; }
    int GetDirection() const { return m_nDirection; }
    int GetPaper() const { return m_nPaper; }
    int GetCurrent() const { return m_nCurrent; }
    const CStringArray& GetFiles() const { return m_strFiles; }

private:
    BOOL ListTemplateFiles();
    int LoadTitles(CStringArray& titles);
    BOOL IsReady() const;

    CStringArray m_strFiles;
    std::vector<CZaveveDoc*> m_docs;
    BOOL m_bWizard;
    int m_nKind = -1;
    int m_nDirection = -1;
    int m_nPaper = -1;
    int m_nPaperCount = 0;
    int m_nCurrent = -1;
};
