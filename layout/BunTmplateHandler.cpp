/*
 * Builds file name patterns from kind, direction and paper, opens the matching designs as
 * documents and draws previews of them. The calls go in order: SetKind finds the papers on offer,
 * SetPaper opens the designs and fills the titles, and SelectTemplate picks one by its place among
 * those titles. The catalogue owns the opened documents and deletes them at the next SetKind,
 * SetPaper or CloseTemplates, so pointers handed out before are dead afterwards. OpenTemplate
 * alone gives a document away to its caller.
 */
#include "layout/BunTmplateHandler.h"

#include "draw/ZaveveDoc.h"
#include "layout/PaperInfo.h"
#include "layout/VavezHandler.h"
#include "platform/gdi/DC.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <algorithm>
#include <memory>
#include <new>

IMPLEMENT_DYNAMIC(CBunTmplateHandler, CObject)

namespace {
constexpr int kBlankKind = 9;
// 64 MiB, or 67,108,864 bytes; OpenTemplate refuses a larger file before reading it into memory.
constexpr qint64 kMaxTemplateFile = qint64(64) * 1024 * 1024;

// One setting for the whole program, built at its first use. While it is empty GetTemplateFolder
// falls back to the folder beside the program.
CString& FolderSetting() {
    static CString folder;
    return folder;
}

CVavezHandler* HandlerOf(CZaveveDoc* pDoc) {
    return pDoc ? dynamic_cast<CVavezHandler*>(pDoc->GetVavezHandler()) : nullptr;
}

// Sizes are in tenths of a millimetre: 1000 and 1480 give "100.0 × 148.0".
CString SizeText(int cx, int cy) {
    CString text;
    text.Format("%.1f × %.1f", cx * 0.1, cy * 0.1);
    return text;
}

// The sheet kinds a label sheet names in its description.
CString SheetPaperName(int kind) {
    switch (kind) {
    case CPaperInfo::kindPostcard:
        return CString("ﾊｶﾞｷｻｲｽﾞ");
    case CPaperInfo::kindA3:
        return CString("A3");
    case CPaperInfo::kindA4:
        return CString("A4");
    case CPaperInfo::kindA5:
        return CString("A5");
    case CPaperInfo::kindB4:
        return CString("B4");
    case CPaperInfo::kindB5:
        return CString("B5");
    default:
        return CString();
    }
}
} // namespace

CString GetTemplateFolder() {
    const QString set = FolderSetting().q();
    const QString folder =
        set.isEmpty() ? QDir(QCoreApplication::applicationDirPath()).filePath("Template/Bmpp")
                      : set;
    return CString(folder.endsWith(u'/') ? folder : folder + u'/');
}

void SetTemplateFolder(const CString& folder) {
    FolderSetting() = folder;
}

// The letter's place in the string is the kind, so kind 3 gives 'T'. Kinds outside 0 to 8 give a
// space, which GetKindFromCode turns into 9.
char KindToCode(int nKind) {
    static const char codes[] = "HSXTICPVN";
    return nKind >= 0 && nKind <= 8 ? codes[nKind] : ' ';
}

int GetKindFromCode(char c) {
    for (int kind = 0; kind <= 8; ++kind)
        if (KindToCode(kind) == c) return kind;
    return kBlankKind;
}

char DirectionToLayoutCode(int nDirection) {
    return nDirection == 0 ? 'V' : nDirection == 1 ? 'H' : 'L';
}

char MakerToLayoutCode(int nPaperClass, int nPaper) {
    // Holds for one digit only: paper 2 gives '2'. The kinds of this class have five papers, 0 to
    // 4.
    if (nPaperClass == -1) return char('0' + nPaper);
    if (nPaperClass >= 5 && nPaperClass <= 9) {
        static const char makers[] = "AHKVE";
        // In a file search '?' stands for any one character, so a paper beyond the letters matches
        // the files of every maker.
        return nPaper >= 0 && nPaper <= 4 ? makers[nPaper] : '?';
    }
    return 'F';
}

int GetPaperClassOfKind(int nKind) {
    if (nKind >= 3 && nKind <= 5) return -1;
    if (nKind >= 6 && nKind <= 8) return 9;
    return 0;
}

// The place of a name in its list is the paper number that MakerToLayoutCode turns into a file
// letter or digit, so the order here is bound to the file names. Kinds 10 and 11 have lists too,
// though KindToCode has no letter for them.
void GetPaperNames(int nKind, CStringArray& names) {
    names.RemoveAll();
    static const char* const papers[] = {"ﾊｶﾞｷ", "A4", "B4", "B5", "その他"};
    static const char* const makers[] = {"ｴｰﾜﾝ", "ﾋｻｺﾞ", "ｺｸﾖ", "ｴｲﾌﾞﾘｨ"};
    static const char* const envelopes[] = {"長形", "角形", "洋形"};
    if (nKind >= 3 && nKind <= 5) {
        for (const char* p : papers)
            names.Add(CString(p));
    } else if ((nKind >= 6 && nKind <= 8) || nKind == 11) {
        for (const char* m : makers)
            names.Add(CString(m));
        if (nKind == 11) names.Add(CString("その他"));
    } else if (nKind == 10) {
        for (const char* e : envelopes)
            names.Add(CString(e));
    }
}

CString MakeTemplatePattern(int nKind, int nDirection, int nPaper, BOOL bWizard) {
    // Kinds 6 and 8 use the "_" set in the wizard as well. Kind 8, direction 1, paper 2 gives
    // "NHK_*.kbp", while kind 3, direction 0, paper 1 in the wizard gives "TV1W*.kbp".
    const BOOL wizardSet = bWizard && nKind != 6 && nKind != 8;
    const char name[] = {KindToCode(nKind),
                         DirectionToLayoutCode(nDirection),
                         MakerToLayoutCode(GetPaperClassOfKind(nKind), nPaper),
                         wizardSet ? 'W' : '_',
                         '*',
                         '\0'};
    return CString(name) + CString(".kbp");
}

CString GetLayoutDescription(CVavezHandler* pHandler) {
    if (!pHandler) return CString();
    const CPaperInfo& paper = pHandler->GetPaper();
    CString name = pHandler->GetLayoutName();
    if (name.IsEmpty()) name = paper.GetName();
    CString size;
    if (paper.HasCells()) {
        // The sheet's paper and its maker's name, then the size of a cell.
        size = SheetPaperName(paper.m_nKind);
        // The space is added only between two parts, and the colon only after at least one. An A4
        // sheet with user name X and cells of 910 by 550 reads "A4 X：91.0 × 55.0"; without paper
        // and user name only the cell size remains.
        if (!paper.m_strUserName.IsEmpty())
            size += (size.IsEmpty() ? CString() : CString(" ")) + paper.m_strUserName;
        if (!size.IsEmpty()) size += CString("：");
        const CSize cell = paper.GetCellSize();
        size += SizeText(cell.cx, cell.cy);
    } else {
        const CSize sheet = paper.GetPaperSize();
        size = SizeText(sheet.cx, sheet.cy);
    }
    if (size.IsEmpty()) return name;
    return name + CString("\r\n") + size;
}

int DesignKindFromDescription(const CString& description) {
    static const struct {
        const char* key;
        int kind;
    } keys[] = {{"年賀", 0}, {"暑中", 1}, {"残暑", 2}, {"クリ", 3}, {"移転", 4},
                {"引越", 4}, {"結婚", 4}, {"子供", 4}, {"喪中", 5}, {"賞状", 6},
                {"案内", 7}, {"招待", 7}, {"同窓", 7}, {"ポス", 4}};
    // The first key that the description starts with wins; one further inside the text does not
    // count. The numbers differ from the template kinds: Christmas is 3 here and 2 there.
    for (const auto& k : keys) {
        const CString key(k.key);
        if (description.Left(key.GetLength()) == key) return k.kind;
    }
    return -1;
}

int DrawTemplatePreview(CZaveveDoc* pDoc, CDC* pDC, const RECT* pRect, int nExtent, BOOL bCells,
                        COLORREF crBack) {
    if (!pDC || !pRect) return 1;
    const CRect rc(*pRect);
    const int oldBk = pDC->SetBkMode(OPAQUE);
    // Painted before the document is looked at, so a missing or unusable design still leaves a
    // clean background.
    pDC->FillSolidRect(rc, crBack == COLORREF(-1) ? GetSysColor(COLOR_BTNFACE) : crBack);
    pDC->SetBkMode(oldBk);
    CVavezHandler* handler = HandlerOf(pDoc);
    // The empty rectangle must be turned away here, as its width and height are divisors below.
    if (!handler || rc.IsRectEmpty()) return 1;
    SIZE layout{};
    handler->GetLayoutSize(&layout);
    if (layout.cx <= 0 || layout.cy <= 0) return 1;
    // The extra 100 leaves a margin of 50 units, or 5 mm, on both sides along the longer edge when
    // the paper's own size is used.
    const int extent = (nExtent > 0 ? nExtent : std::max(layout.cx, layout.cy)) + 100;
    // Compares the two aspect ratios by cross multiplication; true when the paper is relatively at
    // least as tall as the rectangle, so that height sets the scale. A 200 by 200 rectangle and
    // paper of 1000 by 1480 give extent 1580 and a window of 1580 by 1580.
    const BOOL portrait = rc.Height() * layout.cx <= rc.Width() * layout.cy;
    const CSize window = portrait ? CSize(int(qint64(rc.Width()) * extent / rc.Height()), extent)
                                  : CSize(extent, int(qint64(extent) * rc.Height() / rc.Width()));
    const int saved = pDC->SaveDC();
    pDC->SetMapMode(MM_ISOTROPIC);
    pDC->SetWindowOrg(0, 0);
    // In isotropic mode the window extent must be set before the viewport extent, which is
    // adjusted to it to keep both axes at one scale.
    pDC->SetWindowExt(window.cx, window.cy);
    pDC->SetViewportExt(rc.Width(), rc.Height());
    // The paper centred in the rectangle.
    const int spareX = (window.cx - layout.cx) / 2, spareY = (window.cy - layout.cy) / 2;
    // The spare space is turned into device units. In the example above spareX is 290 and spareY
    // 50, which moves the origin by 36 and 6 pixels. The 64-bit product keeps large extents from
    // overflowing.
    pDC->SetViewportOrg(rc.left + int(qint64(spareX) * rc.Width() / window.cx),
                        rc.top + int(qint64(spareY) * rc.Height() / window.cy));
    pDC->FillSolidRect(CRect(0, 0, layout.cx, layout.cy), RGB(255, 255, 255));
    pDoc->DrawStrokes(pDC);
    // Width 0 gives a line one pixel wide at any scale.
    CPen pen(PS_SOLID, 0, RGB(128, 128, 128));
    CPen* oldPen = pDC->SelectObject(&pen);
    CGdiObject* oldBrush = pDC->SelectStockObject(NULL_BRUSH);
    pDC->Rectangle(0, 0, layout.cx, layout.cy);
    if (bCells && handler->HasCells()) {
        // The cells of a label sheet in a light line.
        CPen cellPen(PS_SOLID, 0, RGB(170, 170, 220));
        pDC->SelectObject(&cellPen);
        RECT cell{};
        const int cells = handler->GetPaper().GetColumns() * handler->GetPaper().GetRows();
        for (int i = 0; i < cells && handler->GetCellRect(i, &cell); ++i) {
            const RECT area = CLayoutHandler::CellArea(cell);
            pDC->Rectangle(&area);
        }
        // cellPen ends with this block, so it must be out of the device context before then.
        pDC->SelectObject(&pen);
    }
    // The old objects go back before the local pen is destroyed; RestoreDC then undoes the
    // mapping.
    if (oldBrush) pDC->SelectObject(HGDIOBJ(oldBrush->m_hObject));
    pDC->SelectObject(oldPen);
    pDC->RestoreDC(saved);
    return 1;
}

// ---------------------------------------------------------------- catalogue

CBunTmplateHandler::CBunTmplateHandler(BOOL bWizard) : m_bWizard(bWizard) {}

CBunTmplateHandler::~CBunTmplateHandler() {
    CloseTemplates();
}

// The documents are owned here and have automatic deletion switched off by OpenTemplate, so this
// is where they end. The current index is reset because it would point into the emptied list.
void CBunTmplateHandler::CloseTemplates() {
    for (CZaveveDoc* doc : m_docs)
        delete doc;
    m_docs.clear();
    m_nCurrent = -1;
}

int CBunTmplateHandler::SetKind(int nKind, CStringArray& paperNames) {
    CloseTemplates();
    m_nKind = nKind;
    GetPaperNames(nKind, paperNames);
    m_nPaperCount = paperNames.GetSize();
    // IsReady refuses a negative direction, so without this the search below would find nothing on
    // first use.
    if (m_nDirection < 0) m_nDirection = 0;
    // Only the leading papers that have designs are offered.
    const int keptPaper = m_nPaper;
    int count = 0;
    // Tries each paper by setting m_nPaper and listing its files, and stops at the first without
    // any. With files for papers 0, 1 and 3 the count is 2, since a gap would shift the numbers of
    // the papers behind it.
    for (; count < m_nPaperCount; ++count) {
        m_nPaper = count;
        if (!ListTemplateFiles()) break;
    }
    // The probe leaves the file list of the last paper tried; it is dropped and the former paper
    // put back, so that only SetPaper decides what is listed.
    m_strFiles.RemoveAll();
    m_nPaper = keptPaper;
    paperNames.SetSize(count);
    m_nPaperCount = count;
    return count;
}

int CBunTmplateHandler::SetPaper(int nDirection, int nPaper, CStringArray& titles) {
    CloseTemplates();
    titles.RemoveAll();
    if (m_nKind < 0) return -1;
    m_nDirection = nDirection;
    m_nPaper = nPaper;
    if (ListTemplateFiles()) LoadTitles(titles);
    return titles.GetSize();
}

// A kind without paper choices is ready with no paper set; the others need one, as it goes into
// the file pattern.
BOOL CBunTmplateHandler::IsReady() const {
    if (m_nKind < 0 || m_nDirection < 0) return FALSE;
    CStringArray papers;
    GetPaperNames(m_nKind, papers);
    return papers.GetSize() == 0 || m_nPaper >= 0;
}

BOOL CBunTmplateHandler::ListTemplateFiles() {
    m_strFiles.RemoveAll();
    if (!IsReady()) return FALSE;
    if (m_nKind == kBlankKind) {
        CPaperInfo paper;
        // The place in this list is the standard paper index that OpenTemplate uses again, so no
        // paper may be left out or sorted.
        for (int i = 0; PaperOps::SetStandardPaperByIndex(paper, i); ++i)
            m_strFiles.Add(paper.GetName());
        return m_strFiles.GetSize() > 0;
    }
    const QDir folder(GetTemplateFolder().q());
    const QString pattern = MakeTemplatePattern(m_nKind, m_nDirection, m_nPaper, m_bWizard).q();
    // Sorted by name without regard to case, which fixes the order of the titles.
    const QStringList names =
        folder.entryList({pattern}, QDir::Files, QDir::Name | QDir::IgnoreCase);
    for (const QString& n : names)
        m_strFiles.Add(CString(folder.filePath(n)));
    return m_strFiles.GetSize() > 0;
}

int CBunTmplateHandler::LoadTitles(CStringArray& titles) {
    for (int i = 0; i < m_strFiles.GetSize(); ++i) {
        CZaveveDoc* doc = nullptr;
        try {
            doc = OpenTemplate(i);
        } catch (const std::bad_alloc&) {
            doc = nullptr;
        }
        // A design that cannot be opened is left out of both m_docs and the titles, which keeps
        // those two in step but not with m_strFiles. If the second of three files fails, title 1
        // belongs to file 2; SelectTemplate counts by title and OpenTemplate by file.
        if (!doc) continue;
        CVavezHandler* handler = HandlerOf(doc);
        CString title = handler ? handler->GetLayoutName() : CString();
        if (m_nKind == kBlankKind) title = m_strFiles[i];
        if (handler && handler->HasCells()) {
            const int colon = title.Find(CString("："));
            if (colon >= 0) title = title.Mid(colon + 1);
        }
        m_docs.push_back(doc);
        titles.Add(title);
    }
    return titles.GetSize();
}

CZaveveDoc* CBunTmplateHandler::OpenTemplate(int nIndex) {
    if (nIndex < 0 || nIndex >= m_strFiles.GetSize()) return nullptr;
    // Held by the smart pointer so that each early return frees the document; release passes it to
    // the caller at success.
    auto doc = std::make_unique<CZaveveDoc>();
    doc->m_bAutoDelete = FALSE;
    doc->SetInteractive(FALSE);
    if (m_nKind == kBlankKind) {
        CVavezHandler* handler = HandlerOf(doc.get());
        CPaperInfo paper;
        if (!handler || !PaperOps::SetStandardPaperByIndex(paper, nIndex)) return nullptr;
        paper.m_nOrientation = m_nDirection == 1 ? 1 : 0;
        handler->SetPaper(paper);
        if (!doc->OnNewDocument()) return nullptr;
        return doc.release();
    }
    doc->SetTemplateKind(m_nKind);
    QFile file(m_strFiles[nIndex].q());
    if (!file.open(QIODevice::ReadOnly) || file.size() > kMaxTemplateFile) return nullptr;
    const QByteArray bytes = file.readAll();
    if (!doc->LoadFromBytes(bytes)) return nullptr;
    // Set again after loading, so that the kind asked for holds whatever the load did to it.
    doc->SetTemplateKind(m_nKind);
    doc->SetPathName(m_strFiles[nIndex], FALSE);
    return doc.release();
}

CZaveveDoc* CBunTmplateHandler::SelectTemplate(int nIndex, CString* pDescription) {
    // A bad index leaves the current choice as it was.
    if (nIndex < 0 || nIndex >= int(m_docs.size())) return nullptr;
    m_nCurrent = nIndex;
    CZaveveDoc* doc = m_docs[size_t(nIndex)];
    if (pDescription) *pDescription = GetLayoutDescription(HandlerOf(doc));
    return doc;
}

CZaveveDoc* CBunTmplateHandler::GetTemplateDoc(int nIndex) const {
    if (!IsReady() || m_docs.empty()) return nullptr;
    // With nothing selected m_nCurrent is -1 as well, and the range test below answers null.
    if (nIndex == -1) nIndex = m_nCurrent;
    if (nIndex < 0 || nIndex >= int(m_docs.size())) return nullptr;
    return m_docs[size_t(nIndex)];
}
