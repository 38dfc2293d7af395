/*
 * Keeps the strokes, paper and names of an address layout, stores them as one archive block, and
 * answers the messages and commands of the address window. A message or command typically changes
 * the book, record, fonts or visibility, after which ComposeRecord rewrites the address strokes
 * and the owner's views are redrawn. The kind decides how much applies: an address handler has
 * slots and composes, a design handler mostly keeps its paper, flags and layout strokes. The
 * stroke arrays own their strokes, so loading and copying build new arrays aside and swap them in
 * once they are complete.
 */
#include "layout/VavezHandler.h"

#include "address/AddressAppServices.h"
#include "address/SettingDialogs.h"
#include "address/TextMergeDB.h"
#include "address/VavezDoc.h"
#include "draw/Stroke.h"
#include "draw/StrokeList.h"
#include "draw/ZaveveDoc.h"
#include "layout/AdrStroke.h"
#include "layout/AtnFreeStroke.h"
#include "layout/SttStroke.h"
#include "layout/VavezAppServices.h"
#include "layout/VavezPrint.h"
#include "layout/VavezStroke.h"
#include "layout/ZipBarCodeStroke.h"
#include "layout/ZipStroke.h"
#include "platform/core/CollElements.h"
#include "platform/core/Exception.h"
#include "platform/gdi/DC.h"
#include "platform/ui/CmdTarget.h"
#include "platform/ui/FrameWnd.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/View.h"
#include "support/PrintOffsetDlg.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <algorithm>
#include <memory>

IMPLEMENT_SERIAL(CVavezHandler, CLayoutHandler, 0)

namespace {
using StrokeArray = std::vector<CStroke*>;

void DeleteAll(StrokeArray& strokes) {
    // Empty slots are null, which delete accepts. The array ends with size zero, so slot arrays
    // have to be sized again before use.
    for (CStroke* s : strokes)
        delete s;
    strokes.clear();
}

// Frees the strokes of an array being read unless it is handed on.
struct ArrayGuard {
    // Once Serialize has swapped its arrays in, these hold the handler's emptied ones and the
    // destructor finds nothing to delete.
    StrokeArray strokes;
    ~ArrayGuard() { DeleteAll(strokes); }
};

void WriteArray(CArchive& ar, const StrokeArray& strokes) {
    // Null entries are counted and written too, because an entry's position is its slot number
    // when the array is read back.
    ar.WriteCount(strokes.size());
    for (const CStroke* s : strokes)
        ar.WriteObject(s);
}

// The archived object array; every element must be of the class (or derived
// from it) or null. Any other class named in the file is refused before an
// object of it is made, and so is a reference back to an object read before:
// the handler owns each of its strokes once. The count is checked against the
// archive before anything is reserved for it.
void ReadArray(CArchive& ar, StrokeArray& out, const CRuntimeClass* accepted) {
    // The count is read once, as the loop starts. Strokes already pushed when a later read throws
    // are freed by the caller's ArrayGuard.
    for (int n = CollElements::CheckedCount(ar.ReadCount()); n > 0; --n)
        out.push_back(static_cast<CStroke*>(ar.ReadOwnedObject(accepted)));
}

// The classes an address slot holds: the postal-code boxes of the postal-code
// slots, the customer barcode of its slot, the address stroke of every other.
bool IsSlotClass(const CStroke* s, size_t slot) {
    if (!s) return true;
    // The class must match exactly. ReadArray lets through whatever derives from CVavezStroke, so
    // this is where a stroke of the wrong sort for its slot is caught.
    const CRuntimeClass* rc = s->GetRuntimeClass();
    switch (slot) {
    case SLOT_ADDRESSEE_ZIP:
    case SLOT_SENDER_ZIP:
    case SLOT_ADDRESSEE_ZIP2:
    case SLOT_SENDER_ZIP2:
        return rc == RUNTIME_CLASS(CZipStroke);
    case SLOT_BARCODE:
        return rc == RUNTIME_CLASS(CZipBarCodeStroke);
    default:
        return rc == RUNTIME_CLASS(CAdrStroke) || rc == RUNTIME_CLASS(CVavezStroke);
    }
}

} // namespace

// Serialization creates the object through this constructor; the owner then arrives by SetOwner
// and the real kind by Serialize.
CVavezHandler::CVavezHandler() : CVavezHandler(nullptr, kindDesign) {}

CVavezHandler::CVavezHandler(CZaveveDoc* pOwner, int nKind) : m_pOwner(pOwner) {
    // A handler that never loads a layout keeps this postcard paper.
    PaperOps::SetStandardPaperByKind(m_paper, CPaperInfo::kindPostcard);
    SetKind(nKind);
}

CVavezStroke* CVavezHandler::GetAddressStroke(int nSlot) const {
    return dynamic_cast<CVavezStroke*>(GetAddressSlot(nSlot));
}

void CVavezHandler::SetAddressStroke(int nSlot, CVavezStroke* pStroke) {
    // The handler takes the stroke even when it refuses it: slot 12, for instance, is one past the
    // last, so the stroke is deleted and the caller must not use it again.
    if (nSlot < 0 || nSlot >= addressSlots || m_nKind != kindAddress) {
        delete pStroke;
        return;
    }
    delete m_addressSlots[size_t(nSlot)];
    m_addressSlots[size_t(nSlot)] = pStroke;
    if (pStroke) pStroke->SetDocument(m_pOwner);
}

int CVavezHandler::GetSlotState(int nSlot) const {
    if (m_nKind == kindDesign) return 1;
    const CVavezStroke* s = GetAddressStroke(nSlot);
    if (!s) return 0;
    return s->IsShown() ? 1 : 2;
}

BOOL CVavezHandler::IsSlotInGroup(int nSlot, int nGroup) {
    return CVavezItemLayout::IsInSlotGroup(nSlot, nGroup) ? TRUE : FALSE;
}

void CVavezHandler::SetAddressBook(CVavezDoc* pBook) {
    m_pBook = pBook;
    // A sender chosen for the book before must not carry over to the new one.
    m_bSenderChosen = FALSE;
    // recCurrent is a code, not a record number, so the book turns it into one; without a book the
    // record is 0.
    m_nCurrentRecord = pBook ? pBook->FixRecordNo(CKstDBase::recCurrent) : 0;
}

CWnd* CVavezHandler::GetParentFrame() const {
    if (!m_pOwner) return nullptr;
    POSITION pos = m_pOwner->GetFirstViewPosition();
    CView* view = pos ? m_pOwner->GetNextView(pos) : nullptr;
    return view ? view->GetParentFrame() : nullptr;
}

BOOL CVavezHandler::OnMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult,
                              CWnd* pWnd) {
    // The cases below only pick a slot group; composing and redrawing happen once, after the
    // switch. With the group left at -1 neither takes place, whatever redraw says.
    int group = -1; // none
    BOOL handled = TRUE;
    BOOL redraw = TRUE;
    // Gives the value to both kinds of caller: those that read the message result and those that
    // pass the address of a pointer in lParam. For these messages lParam must therefore be zero or
    // such an address.
    auto answer = [&](void* value) {
        if (pResult) *pResult = reinterpret_cast<LRESULT>(value);
        if (lParam) *reinterpret_cast<void**>(lParam) = value;
    };
    // A design only notes the change here. It has no address slots to fill, so nothing is composed
    // or redrawn.
    if (m_nKind == kindDesign) {
        switch (message) {
        case WM_VAVEZ_LAYOUT_CHANGED:
            LoadConversionFlags();
            return TRUE;
        case WM_VAVEZ_SENDER_CHANGED:
            m_bSenderChosen = FALSE;
            return TRUE;
        case WM_VAVEZ_CARD_CHANGED:
            m_nCurrentRecord = int(wParam);
            return TRUE;
        default:
            return FALSE;
        }
    }
    switch (message) {
    case WM_VAVEZ_ADDRESS_FONT:
        // The fonts are fetched first, then put onto the strokes, and only then does ComposeRecord
        // below set the text with them.
        TakeBookFonts();
        ApplyAddressFont(TRUE);
        group = 0;
        break;
    case WM_VAVEZ_ZIP_FONT:
        TakeBookFonts();
        ApplyAddressFont(TRUE);
        group = 1;
        break;
    case WM_VAVEZ_LAYOUT_CHANGED:
        LoadConversionFlags();
        group = 0;
        break;
    case WM_VAVEZ_SENDER_CHANGED:
        m_bSenderChosen = FALSE;
        group = 0;
        break;
    case WM_VAVEZ_BIND_BOOK: {
        auto* book = reinterpret_cast<CVavezDoc*>(wParam);
        // Binding the same book again, or none, changes nothing, yet the sender still gets this
        // handler as the answer.
        if (book && book != m_pBook) {
            SetAddressBook(book);
            if (CWnd* frame = GetParentFrame())
                if (auto* f = dynamic_cast<CFrameWnd*>(frame)) f->OnUpdateFrameTitle(TRUE);
            group = 0;
        }
        answer(this);
        break;
    }
    case WM_VAVEZ_ITEM_CHANGED: {
        const int item = int(wParam);
        // A change of one of these items matters only on the addressee name card paper. Item 28 on
        // a postcard leaves the group at -1 and nothing happens; on the name card, or for item 5
        // on any paper, the group is 0 and the whole record is composed.
        const bool contact =
            item == 28 || item == 29 || item == 32 || item == 41 || item == 42 || item == 45;
        group = contact && m_paper.m_nKind != CPaperInfo::kindNameCardAddressee ? -1 : 0;
        break;
    }
    case WM_VAVEZ_CARD_CHANGED:
        m_nCurrentRecord = int(wParam);
        group = 0;
        // An lParam of -1 composes the record but leaves the views alone; the recompose and slot
        // messages below follow the same rule.
        redraw = lParam != -1;
        break;
    case WM_VAVEZ_RECOMPOSE:
    case WM_VAVEZ_RECOMPOSE2:
        group = 0;
        redraw = lParam != -1;
        break;
    case WM_VAVEZ_ZIP_DISPLAY:
        group = 1;
        // The postal codes are still composed and the views updated, but the caller is told that
        // the message was not handled.
        handled = FALSE;
        break;
    case WM_VAVEZ_QUERY_HANDLER:
        answer(this);
        break;
    case WM_VAVEZ_ACTIVATE:
        // The message can reach several windows, so each handler compares the pointer with itself
        // and only the one meant activates its frame. The pointer is compared, never followed.
        if (reinterpret_cast<CVavezHandler*>(wParam) != this || !pWnd) return FALSE;
        if (CFrameWnd* frame = pWnd->GetParentFrame())
            if (auto* child = dynamic_cast<CMDIChildWnd*>(frame)) child->MDIActivate();
        break;
    case WM_VAVEZ_BOOK_CLOSED:
        // The merge copies are released while the book is still bound; clearing m_pBook comes
        // last, so that no book is left bound afterwards.
        ReleaseMergeDBs();
        m_pBook = nullptr;
        // Posted rather than sent, so the window closes after this message has returned and not
        // while the handler is still working.
        if (CWnd* frame = GetParentFrame()) frame->PostMessage(WM_CLOSE, 0, 0);
        break;
    case WM_VAVEZ_QUERY_FRAME:
        if (lParam) {
            // A null book asks for the frame of whichever handler answers; otherwise only the
            // handler bound to that book gives its frame and others store null.
            auto* book = reinterpret_cast<CVavezDoc*>(wParam);
            *reinterpret_cast<CWnd**>(lParam) =
                !book || book == m_pBook ? GetParentFrame() : nullptr;
        }
        break;
    case WM_VAVEZ_SLOT_CHANGED:
        group = 0;
        redraw = lParam != -1;
        break;
    default:
        return FALSE;
    }
    // ComposeRecord must run before the update, since the views draw the strokes it has just
    // rewritten.
    if (group >= 0) {
        ComposeRecord(group);
        if (redraw && m_pOwner) m_pOwner->UpdateAllViews(nullptr, 0, nullptr);
    }
    return handled;
}

BOOL CVavezHandler::LoadLayout(LPCTSTR pszPath, int) {
    // Without a path the current layout is used. The checks down to the handler's kind all come
    // before AssignLayout, so a file refused there leaves this handler as it was.
    const CString path = pszPath && *pszPath ? CString(pszPath) : GetCurrentLayoutPath(TRUE);
    if (path.IsEmpty()) return FALSE;
    QFile file(path.q());
    // A layout file is a design of a few kilobytes; anything far larger is no layout.
    constexpr qint64 kMaxLayoutBytes = 16 << 20;
    // The limit is 16 << 20, or 16777216 bytes, and a file of exactly that size still passes. It
    // is tested before readAll so that a huge file is never brought into memory.
    if (!file.open(QIODevice::ReadOnly) || file.size() > kMaxLayoutBytes) return FALSE;
    const QByteArray bytes = file.readAll();
    // The file is loaded into a temporary document that owns its strokes and goes away on return,
    // which is why everything taken from it below is copied.
    CZaveveDoc source(kindAddress);
    source.SetInteractive(FALSE);
    if (!source.LoadFromBytes(bytes)) return FALSE;
    auto* handler = dynamic_cast<CVavezHandler*>(source.GetVavezHandler());
    if (!handler || handler->GetKind() != kindAddress) return FALSE;
    AssignLayout(*handler);
    // AssignLayout has just taken the name stored in the file; the path gives the name only when
    // the file stored none.
    if (m_strLayoutFile.IsEmpty()) m_strLayoutFile = LayoutFileNameOf(path);
    TakeLayoutDrawing(source);
    // A printer already set up takes the new layout's paper.
    if (m_bPrinterInit) SelectPrinterPaper();
    // The strokes are fresh copies from the file, so they need the application's font before
    // ComposeRecord fills them.
    ApplyAddressFont(TRUE);
    // The barcode of the layout stays hidden while the user has switched it off.
    if (CVavezStroke* barcode = GetAddressStroke(SLOT_BARCODE))
        if (!LoadShowCustomerBarcode() || !IsAddresseeZip7()) barcode->m_bShown = FALSE;
    // Comes last, when the paper, fonts and barcode visibility it works with are settled.
    ComposeRecord(0);
    return TRUE;
}

void CVavezHandler::TakeLayoutDrawing(CZaveveDoc& source) {
    if (!m_pOwner || m_nKind != kindAddress) return;
    // The drawing of the layout before goes; the page background stays.
    const BOOL was = m_pOwner->SetUndoSuspended(TRUE);
    // The strokes are collected first and removed together, because removing them during the walk
    // would upset the position being followed.
    std::vector<CStroke*> old;
    for (POSITION pos = m_pOwner->GetFirstStrokePosition(); pos;)
        if (CStroke* s = m_pOwner->GetNextStroke(pos);
            !CZaveveDoc::IsBackgroundStroke(s) && !s->IsLayoutStroke())
            old.push_back(s);
    m_pOwner->RemoveStrokes(old, TRUE);
    for (POSITION pos = source.GetFirstStrokePosition(); pos;) {
        const CStroke* s = source.GetNextStroke(pos);
        // Layout strokes are skipped because AssignLayout copies the handler's own strokes; taking
        // them here as well would double them.
        if (CZaveveDoc::IsBackgroundStroke(s) || s->IsLayoutStroke()) continue;
        if (CStroke* copy = CloneStroke(s, m_pOwner)) m_pOwner->AddStroke(copy);
    }
    // Puts back the state found at the start, so a caller that had already suspended undo keeps it
    // suspended.
    m_pOwner->SetUndoSuspended(was);
    // Undo steps recorded earlier refer to the drawing that was just replaced, so they are
    // dropped.
    m_pOwner->ResetUndo();
}

void CVavezHandler::DrawLayout(CDC* pDC, CPoint offset) {
    if (!pDC) return;
    const bool moved = offset.x != 0 || offset.y != 0;
    int saved = 0;
    if (moved) {
        saved = pDC->SaveDC();
        // Moving the window origin back moves the drawing forward: with an offset of x 100 the
        // origin goes to -100, and a stroke at x 0 lands where x 100 was.
        pDC->OffsetWindowOrg(-offset.x, -offset.y);
    }
    // The order is the stacking: layout strokes lie at the bottom, address strokes over them and
    // free items on top.
    for (CStroke* s : m_layoutStrokes)
        if (s) s->Draw(pDC);
    for (int i = 0; i < int(m_addressSlots.size()); ++i)
        if (CStroke* s = m_addressSlots[size_t(i)]) s->Draw(pDC);
    for (CStroke* s : m_freeSlots)
        if (s) s->Draw(pDC);
    // Takes back the moved origin, so that drawing the next cell starts from the caller's mapping
    // again.
    if (moved) pDC->RestoreDC(saved);
}

CVavezHandler::~CVavezHandler() {
    DeleteStrokes();
}

void CVavezHandler::DeleteStrokes() {
    // All three arrays end up empty, slots included. Serialize and AssignLayout therefore swap in
    // arrays already brought to full size straight afterwards.
    DeleteAll(m_addressSlots);
    DeleteAll(m_freeSlots);
    DeleteAll(m_layoutStrokes);
}

void CVavezHandler::SetKind(int nKind) {
    m_nKind = nKind;
    if (nKind == kindAddress) {
        // Only adds null entries up to the fixed size, so strokes already in their slots survive a
        // second call. Changing to a design leaves both arrays as they are.
        m_addressSlots.resize(addressSlots, nullptr);
        m_freeSlots.resize(freeItemSlots, nullptr);
    }
    LoadConversionFlags();
}

void CVavezHandler::SetOwner(CZaveveDoc* pOwner) {
    m_pOwner = pOwner;
    // Each stroke keeps its own pointer to the document, so all three arrays must follow a change
    // of owner.
    for (StrokeArray* a : {&m_addressSlots, &m_freeSlots, &m_layoutStrokes})
        for (CStroke* s : *a)
            if (s) s->SetDocument(pOwner);
}

void CVavezHandler::Serialize(CArchive& ar) {
    if (ar.IsStoring()) {
        // The order of the writes is the file format, and the reading half below has to mirror it:
        // flags for a design only, slot arrays for an address side only.
        ar << BYTE(0) << BYTE(m_nKind) << m_strLayoutName << m_strLayoutFile << m_strMergeText;
        if (m_nKind == kindDesign) ar << m_dwConversionFlags;
        const_cast<CPaperInfo&>(m_paper).Serialize(ar);
        if (m_nKind == kindAddress) {
            WriteArray(ar, m_addressSlots);
            WriteArray(ar, m_freeSlots);
        }
        WriteArray(ar, m_layoutStrokes);
        return;
    }
    BYTE version = 0, kind = 0;
    ar >> version;
    if (version > 0) AfxThrowArchiveException(CArchiveException::badIndex);
    ar >> kind;
    if (kind > kindDesign) AfxThrowArchiveException(CArchiveException::badIndex);
    CString name, file, merge;
    // Starts from the flags in force now, and these are what the handler keeps.
    DWORD flags = m_dwConversionFlags;
    ar >> name >> file >> merge;
    if (kind == kindDesign) {
        // The stored word is read although it is not used, because the paper record follows it;
        // skipping the read would start the paper four bytes too early.
        DWORD stored = 0;
        // The stored word gives way to the application's default of the kind.
        ar >> stored;
    }
    CPaperInfo paper;
    paper.Serialize(ar);
    // The paper is set before the exception, so the caller catches it and reads the paper from a
    // handler whose other members are unchanged.
    if (m_bPaperOnly) {
        m_paper = paper;
        AfxThrowArchiveException(CArchiveException::generic);
    }
    // From here on a throw frees whatever was read, through these guards, while the handler still
    // holds its old strokes.
    ArrayGuard address, free, layout;
    if (kind == kindAddress) {
        // The address slotCopies hold address strokes only.
        ReadArray(ar, address.strokes, RUNTIME_CLASS(CVavezStroke));
        ReadArray(ar, free.strokes, RUNTIME_CLASS(CAtnFreeStroke));
        // Entries beyond the slotCopies are dropped, missing ones stay empty.
        while (address.strokes.size() > addressSlots) {
            delete address.strokes.back();
            address.strokes.pop_back();
        }
        while (free.strokes.size() > freeItemSlots) {
            delete free.strokes.back();
            free.strokes.pop_back();
        }
        // With 12 slots, a file of 14 entries has lost its last two above and one of 10 gains two
        // nulls here, so slot numbers up to the constants are valid indexes.
        address.strokes.resize(addressSlots, nullptr);
        free.strokes.resize(freeItemSlots, nullptr);
        // The composer relies on the class of each slot: postal-code boxes in
        // the code slots, the barcode in its slot; anything else is damaged.
        for (size_t i = 0; i < address.strokes.size(); ++i) {
            // The cast holds because ReadArray admitted nothing but null and classes derived from
            // CVavezStroke.
            auto* s = static_cast<CVavezStroke*>(address.strokes[i]);
            if (!IsSlotClass(s, i)) AfxThrowArchiveException(CArchiveException::badClass);
        }
        // Each free item shows the item of its entry.
        for (size_t i = 0; i < free.strokes.size(); ++i)
            if (auto* item = static_cast<CAtnFreeStroke*>(free.strokes[i]))
                item->m_font.SetExtraValue(CAtnFont::extraItem, DWORD(i));
    }
    ReadArray(ar, layout.strokes, RUNTIME_CLASS(CStroke));
    // In this list a position has no meaning, unlike in the slot arrays, so nulls are dropped and
    // the loop below need not test for them.
    std::erase(layout.strokes, nullptr);
    // A layout keeps stamp marks and address strokes (the senders of a design)
    // only; any other stroke is no layout's.
    for (const CStroke* s : layout.strokes)
        if (!dynamic_cast<const CSttStroke*>(s) && !dynamic_cast<const CVavezStroke*>(s))
            AfxThrowArchiveException(CArchiveException::badClass);

    // All reading and checking is done by now. The old strokes may go only here, since a refusal
    // any earlier must leave the layout in use.
    DeleteStrokes();
    m_nKind = kind;
    m_strLayoutName = name;
    m_strLayoutFile = LayoutFileNameOf(file);
    m_strMergeText = merge;
    m_dwConversionFlags = flags;
    m_paper = paper;
    m_addressSlots.swap(address.strokes);
    m_freeSlots.swap(free.strokes);
    m_layoutStrokes.swap(layout.strokes);
    // The owner itself does not change; the call hands it to the strokes just read, which do not
    // know their document yet.
    SetOwner(m_pOwner);
}

SIZE* CVavezHandler::GetLayoutSize(SIZE* pOut) const {
    const CSize size = m_paper.GetPaperSize();
    pOut->cx = size.cx;
    pOut->cy = size.cy;
    return pOut;
}

RECT* CVavezHandler::GetPrintFrame(RECT* pOut) const {
    // Mode 3 has no view, so asking for the frame there does not set up a printer.
    if (!m_bPrinterInit && m_nViewMode != 3) {
        // The first frame asked for a view sets the printer up for the paper.
        const_cast<CVavezHandler*>(this)->InitPrinter();
    }
    if (m_bPrinterFrame) {
        *pOut = m_rcPrintFrame;
        return pOut;
    }
    // Without a printer's area the frame is the paper as it is now.
    const CSize size = m_paper.GetPaperSize();
    *pOut =
        m_paper.m_nOrientation == 2 ? RECT{0, 0, size.cy, size.cx} : RECT{0, 0, size.cx, size.cy};
    return pOut;
}

BOOL CVavezHandler::GetCellRect(int nCell, RECT* pOut, BOOL bWithoutOrigin) const {
    // Single-sheet papers have no cells; pOut is then left unwritten, so callers must test the
    // answer first.
    if (!m_paper.HasCells()) return FALSE;
    return PaperOps::GetCellRect(m_paper, nCell, pOut, bWithoutOrigin);
}

void CVavezHandler::SetLegacyPaper(int nPaper, int nWidth, int nHeight, BOOL bPortrait) {
    // Stays in force for paper numbers outside 1 to 6.
    int kind = CPaperInfo::kindPostcard;
    switch (nPaper) {
    case 1:
        kind = CPaperInfo::kindA3;
        break;
    case 2:
        kind = CPaperInfo::kindA4;
        break;
    case 3:
        kind = CPaperInfo::kindA5;
        break;
    case 4:
        kind = CPaperInfo::kindB4;
        break;
    case 5:
        kind = CPaperInfo::kindB5;
        break;
    case 6:
        kind = CPaperInfo::kindUser;
        break;
    default:
        break;
    }
    CPaperInfo paper;
    PaperOps::SetStandardPaperByKind(paper, kind);
    // The given size counts only for paper number 6 and only when both sides are positive; 900 by
    // 0 leaves the size that SetStandardPaperByKind gave.
    if (kind == CPaperInfo::kindUser && nWidth > 0 && nHeight > 0) {
        paper.m_nPaperWidth = nWidth;
        paper.m_nPaperHeight = nHeight;
    }
    paper.m_nOrientation = bPortrait ? 0 : 1;
    m_paper = paper;
}

void CVavezHandler::AddLayoutStroke(CStroke* pStroke) {
    // Null is ignored, which keeps this list free of the empty entries that the slot arrays allow.
    if (!pStroke) return;
    pStroke->SetDocument(m_pOwner);
    m_layoutStrokes.push_back(pStroke);
}

void CVavezHandler::AssignLayout(const CLayoutHandler& other) {
    auto* pSrc = dynamic_cast<const CVavezHandler*>(&other);
    // A handler of another class is ignored. Assigning a handler to itself stops here too, as
    // there is nothing to copy.
    if (!pSrc || pSrc == this) return;
    const CVavezHandler& src = *pSrc;
    // Kind, owner, book, current record and printer state are not taken over; they belong to this
    // window and not to the layout.
    m_dwConversionFlags = src.m_dwConversionFlags;
    m_strLayoutName = src.m_strLayoutName;
    m_strLayoutFile = src.m_strLayoutFile;
    m_strMergeText = src.m_strMergeText;
    m_paper = src.m_paper;
    if (m_nKind == kindAddress) {
        // The address side takes copies of the source's slotCopies and strokes.
        StrokeArray slotCopies, free, layout;
        // The copies are finished before any old stroke is deleted. When cloning throws, the
        // partial copies are freed, the strokes in use stay in place and the exception goes on to
        // the caller.
        try {
            for (const CStroke* s : src.m_addressSlots)
                slotCopies.push_back(s ? CloneStroke(s, m_pOwner) : nullptr);
            for (const CStroke* s : src.m_freeSlots)
                free.push_back(s ? CloneStroke(s, m_pOwner) : nullptr);
            for (const CStroke* s : src.m_layoutStrokes)
                if (CStroke* c = CloneStroke(s, m_pOwner)) layout.push_back(c);
        } catch (...) {
            DeleteAll(slotCopies);
            DeleteAll(free);
            DeleteAll(layout);
            throw;
        }
        // A source that is a design may have empty slot arrays; they are filled with nulls to 12
        // and 47 entries so that slot access works afterwards.
        slotCopies.resize(addressSlots, nullptr);
        free.resize(freeItemSlots, nullptr);
        DeleteStrokes();
        m_addressSlots.swap(slotCopies);
        m_freeSlots.swap(free);
        m_layoutStrokes.swap(layout);
        return;
    }
    if (m_nKind != kindDesign) return;
    StrokeArray copies;
    try {
        for (const CStroke* s : src.m_layoutStrokes)
            if (CStroke* c = CloneStroke(s, m_pOwner)) copies.push_back(c);
    } catch (...) {
        DeleteAll(copies);
        throw;
    }
    // A design takes the layout strokes only; the slots of an address source are not copied to it.
    DeleteAll(m_layoutStrokes);
    m_layoutStrokes.swap(copies);
}

// ---------------------------------------------------------------- commands

BOOL CVavezHandler::MoveToCard(int nRecord) {
    if (!m_pBook) return FALSE;
    // Negative values are codes such as recNext and are tested before the move; a record number
    // goes to the book untested.
    if (nRecord < 0 && !m_pBook->IsRecordMovable(nRecord)) return FALSE;
    // The book tells every window of the move (message 3034), this one too.
    m_pBook->MoveToCard(nRecord, TRUE);
    // The message sent by the book has normally updated m_nCurrentRecord already. Comparing first
    // avoids composing the same card twice, and still covers a move that the message did not bring
    // here.
    const int now = m_pBook->FixRecordNo(CKstDBase::recCurrent);
    if (now != m_nCurrentRecord) {
        m_nCurrentRecord = now;
        ComposeRecord(0);
        if (m_pOwner) m_pOwner->UpdateAllViews(nullptr, 0, nullptr);
    }
    return TRUE;
}

BOOL CVavezHandler::HasPreviousCard() const {
    return m_pBook && m_pBook->IsRecordMovable(CKstDBase::recPrev);
}

BOOL CVavezHandler::HasNextCard() const {
    return m_pBook && m_pBook->IsRecordMovable(CKstDBase::recNext);
}

BOOL CVavezHandler::ShowSlot(int nSlot, BOOL bShow) {
    CVavezStroke* s = GetAddressStroke(nSlot);
    if (!s) return FALSE;
    if (nSlot == SLOT_BARCODE) {
        // The choice is kept for the next layouts; only seven digits carry a barcode.
        SaveShowCustomerBarcode(bShow);
        // Only the stroke is held back, not the saved choice: asking for the barcode without seven
        // digits stores TRUE but keeps it hidden, and a later layout with seven digits can show
        // it.
        if (!IsAddresseeZip7()) bShow = FALSE;
    }
    // Compared after the barcode rule, so a request that ends in the present state costs no
    // composing. FALSE from this method means only that the slot holds no such stroke.
    if (s->m_bShown == bShow) return TRUE;
    s->m_bShown = bShow;
    ComposeRecord(0);
    if (m_pOwner) m_pOwner->UpdateAllViews(nullptr, 0, nullptr);
    return TRUE;
}

BOOL CVavezHandler::SaveCurrentLayout(UINT nID) {
    BOOL saved = FALSE;
    // The file name is appended to the folder as it stands, so the folder must end with a
    // separator.
    const CString folder = GetLayoutFolder(TRUE);
    if (m_pOwner && !folder.IsEmpty() && QDir().mkpath(folder.q())) {
        const QByteArray bytes = m_pOwner->SaveToBytes();
        // Written beside and renamed over, so that a failed write keeps the old file.
        QSaveFile file(folder.q() + GetVavezAppServices().strCurrentLayout.q());
        // A short write counts as a failure. Without commit, QSaveFile discards what it wrote and
        // the former file stays.
        saved =
            file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.commit();
    }
    if (!saved && m_pOwner) {
        // The layout stays in the window; the user hears that it was not kept.
        CString text;
        text.Format("現在のﾚｲｱｳﾄを保存できませんでした。\n%s%s", static_cast<LPCTSTR>(folder),
                    static_cast<LPCTSTR>(GetVavezAppServices().strCurrentLayout));
        MessageBox(GetParentFrame(), text, "ﾚｲｱｳﾄの保存", MB_ICONEXCLAMATION);
    }
    // Closing answers FALSE even after a good save, so OnCommand reports the command as not done
    // and a failed save does not hold it up either.
    return nID == ID_VAVEZ_CLOSE ? FALSE : saved;
}

BOOL CVavezHandler::OnCommand(UINT nID, LPARAM, CWnd* pActiveView, int* pState) {
    if (m_nKind == kindDesign && nID == ID_VAVEZ_PRINTER_SETUP) {
        // The printer's printable area may change; the view reads it afterwards.
        if (GetPrinter().PrinterSetup(GetParentFrame()) == 1) UpdatePrintFrame();
        return FALSE;
    }
    if (m_nKind != kindAddress) return FALSE;
    VavezAppServices& app = GetVavezAppServices();
    switch (nID) {
    case ID_VAVEZ_NEXT_CARD:
    case ID_VAVEZ_PREV_CARD: {
        const int code = nID == ID_VAVEZ_NEXT_CARD ? CKstDBase::recNext : CKstDBase::recPrev;
        const BOOL moved = MoveToCard(code);
        // Tells the caller whether another step the same way is possible. Stepping onto the last
        // card succeeds but stores 0, as does a move that failed.
        if (pState)
            *pState = moved ? (nID == ID_VAVEZ_NEXT_CARD ? HasNextCard() : HasPreviousCard()) : 0;
        return TRUE;
    }
    case ID_VAVEZ_FIRST_CARD:
        MoveToCard(CKstDBase::recFirst);
        return TRUE;
    case ID_VAVEZ_LAST_CARD:
        MoveToCard(CKstDBase::recLast);
        return TRUE;
    case ID_VAVEZ_SENDER_PRINT: {
        // One setting with the address books' sender printing.
        app.bSenderPrinted = !app.bSenderPrinted;
        AddressAppServices& books = GetAddressAppServices();
        books.bSenderValid = app.bSenderPrinted;
        if (books.settingsChanged) books.settingsChanged();
        // Called directly, so this window composes and redraws with the new setting at once; the
        // lParam of 0 matters only to messages that test for -1.
        OnMessage(WM_VAVEZ_SENDER_CHANGED, 0, 0, nullptr, nullptr);
        return TRUE;
    }
    case ID_VAVEZ_LAYOUT_FRAME:
        app.bLayoutFrame = !app.bLayoutFrame;
        if (m_pOwner) m_pOwner->UpdateAllViews(nullptr, 0, nullptr);
        return TRUE;
    case ID_VAVEZ_BARCODE:
        // Toggles the saved choice and not the stroke's own state, because the stroke can be
        // hidden merely for lack of seven digits.
        ShowSlot(SLOT_BARCODE, !LoadShowCustomerBarcode());
        return TRUE;
    case ID_VAVEZ_CLOSE:
    case ID_VAVEZ_SAVE:
        return SaveCurrentLayout(nID);
    case ID_VAVEZ_PRINT:
    case ID_VAVEZ_PRINT_DIRECT:
        // The preview's own print button ends the preview first.
        if (m_nViewMode != 2) PrintDocument(GetParentFrame(), nID);
        return TRUE;
    case ID_VAVEZ_CHOOSE_LAYOUT:
        ChooseLayout(GetParentFrame());
        return TRUE;
    case ID_VAVEZ_RESTORE_LAYOUT:
        RestoreStandardLayout();
        return TRUE;
    case ID_VAVEZ_ZIP_CHECK:
        if (m_pBook) m_pBook->OnZipCheck();
        return TRUE;
    case ID_VAVEZ_LAYOUT_SETTINGS:
        EditLayoutSettings(GetParentFrame());
        return TRUE;
    case ID_VAVEZ_DATA_CONVERSION:
        EditDataConversion(GetParentFrame());
        return TRUE;
    case ID_VAVEZ_FLAP_LENGTH:
        EditFlapLength(GetParentFrame());
        return TRUE;
    case ID_VAVEZ_REGISTER_LAYOUT:
    case ID_VAVEZ_SAVE_AS:
        RegisterLayout(GetParentFrame());
        return TRUE;
    case ID_VAVEZ_PRINT_PREVIEW:
        // The view runs the preview itself.
        if (pActiveView && m_nViewMode != 2)
            pActiveView->SendMessage(WM_COMMAND, ID_VAVEZ_PRINT_PREVIEW, 0);
        return TRUE;
    case ID_VAVEZ_PRINTER_SETUP:
        GetPrinter().PrinterSetup(GetParentFrame());
        return TRUE;
    case ID_VAVEZ_PRINT_POSITION: {
        CPrintOffsetDlg dlg(&GetPrinter(), GetParentFrame());
        dlg.DoModal();
        return TRUE;
    }
    default:
        return FALSE;
    }
}

BOOL CVavezHandler::OnUpdateCmdUI(CCmdUI* pCmdUI) {
    if (!pCmdUI || m_nKind != kindAddress) return FALSE;
    const VavezAppServices& app = GetVavezAppServices();
    // In the print preview only printing and the preview itself stay.
    if (m_nViewMode == 2) {
        // During the preview a command found here is greyed. One that is neither listed nor
        // handled just below is answered FALSE, as not the handler's, so a new command to be
        // greyed has to be added.
        static constexpr UINT kOwn[] = {ID_VAVEZ_NEXT_CARD,
                                        ID_VAVEZ_LAST_CARD,
                                        ID_VAVEZ_PREV_CARD,
                                        ID_VAVEZ_FIRST_CARD,
                                        ID_VAVEZ_SENDER_PRINT,
                                        ID_VAVEZ_LAYOUT_FRAME,
                                        ID_VAVEZ_BARCODE,
                                        ID_VAVEZ_PRINT_DIRECT,
                                        ID_VAVEZ_PRINTER_SETUP,
                                        ID_VAVEZ_PRINT_POSITION,
                                        ID_VAVEZ_SAVE,
                                        ID_VAVEZ_CHOOSE_LAYOUT,
                                        ID_VAVEZ_ZIP_CHECK,
                                        ID_VAVEZ_LAYOUT_SETTINGS,
                                        ID_VAVEZ_DATA_CONVERSION,
                                        ID_VAVEZ_FLAP_LENGTH,
                                        ID_VAVEZ_REGISTER_LAYOUT,
                                        ID_VAVEZ_SAVE_AS};
        const UINT id = pCmdUI->m_nID;
        if (id == ID_VAVEZ_PRINT || id == ID_VAVEZ_PRINT_PREVIEW) {
            pCmdUI->Enable(TRUE);
            return TRUE;
        }
        if (std::find(std::begin(kOwn), std::end(kOwn), id) == std::end(kOwn)) return FALSE;
        pCmdUI->Enable(FALSE);
        return TRUE;
    }
    switch (pCmdUI->m_nID) {
    case ID_VAVEZ_NEXT_CARD:
    case ID_VAVEZ_LAST_CARD:
        // When there is no next card the last one is already showing, so both commands share the
        // test; previous and first do the same below.
        pCmdUI->Enable(HasNextCard());
        return TRUE;
    case ID_VAVEZ_PREV_CARD:
    case ID_VAVEZ_FIRST_CARD:
        pCmdUI->Enable(HasPreviousCard());
        return TRUE;
    case ID_VAVEZ_SENDER_PRINT:
        pCmdUI->Enable(TRUE);
        pCmdUI->SetCheck(app.bSenderPrinted ? 1 : 0);
        return TRUE;
    case ID_VAVEZ_LAYOUT_FRAME:
        pCmdUI->Enable(TRUE);
        pCmdUI->SetCheck(app.bLayoutFrame ? 1 : 0);
        return TRUE;
    case ID_VAVEZ_BARCODE:
        // Enabling and checking are separate: the mark shows the saved choice even while the
        // command is greyed for lack of seven digits or of a barcode stroke.
        pCmdUI->Enable(IsAddresseeZip7() && GetAddressStroke(SLOT_BARCODE) != nullptr);
        pCmdUI->SetCheck(LoadShowCustomerBarcode() ? 1 : 0);
        return TRUE;
    case ID_VAVEZ_PRINT:
    case ID_VAVEZ_PRINT_DIRECT:
    case ID_VAVEZ_PRINT_PREVIEW:
        // Sender paper can be printed without any card; other papers need a book with at least one
        // record.
        pCmdUI->Enable(IsSenderPaper() || (m_pBook && m_pBook->GetRecordCount() > 0));
        return TRUE;
    case ID_VAVEZ_PRINTER_SETUP:
    case ID_VAVEZ_PRINT_POSITION:
    case ID_VAVEZ_CHOOSE_LAYOUT:
        pCmdUI->Enable(TRUE);
        return TRUE;
    case ID_VAVEZ_RESTORE_LAYOUT:
        // Without a layout file name there is no file to read the layout from again.
        pCmdUI->Enable(!m_strLayoutFile.IsEmpty());
        return TRUE;
    case ID_VAVEZ_ZIP_CHECK:
        pCmdUI->Enable(m_pBook && m_pBook->GetRecordCount() > 0);
        return TRUE;
    case ID_VAVEZ_LAYOUT_SETTINGS:
    case ID_VAVEZ_DATA_CONVERSION:
    case ID_VAVEZ_REGISTER_LAYOUT:
    case ID_VAVEZ_SAVE_AS:
        pCmdUI->Enable(TRUE);
        return TRUE;
    case ID_VAVEZ_FLAP_LENGTH:
        pCmdUI->Enable(m_paper.m_nKind == CPaperInfo::kindEnvelopeFront ||
                       m_paper.m_nKind == CPaperInfo::kindEnvelopeBack);
        return TRUE;
    default:
        return FALSE;
    }
}
