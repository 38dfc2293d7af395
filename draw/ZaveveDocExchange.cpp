// Other designs brought into a design (as loose strokes or as a group), parts
// of a design written as files, and the page rendered as a picture and written
// as an image file.
#include "draw/BunClipboard.h"
#include "draw/GroupStroke.h"
#include "draw/LayoutHandler.h"
#include "draw/ZaveveDoc.h"
#include "platform/core/Cp932.h"
#include "platform/core/Exception.h"
#include "platform/core/File.h"
#include "platform/gdi/DC.h"
#include "platform/kst/ImageFilter.h"
#include "platform/kst/KstDIB.h"
#include "platform/ui/Clipboard.h"
#include "platform/ui/MessageBox.h"
#include "support/PictureHolder.h"

#include <QFile>
#include <QSaveFile>

#include <memory>

namespace {
// The design of a file, read into a document of its own; null when the file
// is no whole design.
std::unique_ptr<CZaveveDoc> ReadDesignFile(LPCTSTR pszPath) {
    QFile file(QString::fromUtf8(pszPath ? pszPath : ""));
    if (!file.open(QIODevice::ReadOnly)) return nullptr;
    auto doc = std::make_unique<CZaveveDoc>();
    doc->SetInteractive(FALSE);
    if (!doc->LoadFromBytes(file.readAll())) return nullptr;
    return doc;
}

} // namespace

// Works in two stages: the wanted strokes are first cloned for this document while united collects
// their bounds, and only then is the document changed. A failure during cloning deletes the clones
// and leaves the document as it was. A failing AddStroke later loses only that stroke: the others
// stay and the result is FALSE. pAdded receives the positions of added strokes, but not of a
// background merged into the existing one.
BOOL CZaveveDoc::CopyStrokesFrom(CZaveveDoc* pSrc, int nPlacement, const RECT* pRect,
                                 CPositionArray* pAdded, BOOL bSkipLayoutStrokes,
                                 BOOL bWithLayout) {
    if (!pSrc || pSrc == this) return FALSE;
    std::vector<CStroke*> clones;
    CRect united;
    united.SetRectEmpty();
    try {
        for (POSITION pos = pSrc->GetFirstStrokePosition(); pos;) {
            const CStroke* s = pSrc->GetNextStroke(pos);
            if (bSkipLayoutStrokes && s->IsLayoutStroke()) continue;
            CStroke* c = CloneStroke(s, this);
            if (!c) AfxThrowMemoryException();
            clones.push_back(c);
            RECT rc;
            united.UnionRect(&united, c->GetBoundRect(&rc));
        }
    } catch (...) {
        for (CStroke* c : clones)
            delete c;
        return FALSE;
    }
    RECT d;
    GetDesignRect(&d);
    CSize offset(0, 0);
    // Placements 0 to 3 align united with a corner of the design rectangle, 4 matches the centres,
    // and 5 is handled below. For a design of (0, 0, 1000, 600) and united (100, 50, 300, 150),
    // placement 2 gives the offset (700, 450) and placement 4 gives (300, 200).
    switch (nPlacement) {
    case 0:
        offset = CSize(d.left - united.left, d.top - united.top);
        break;
    case 1:
        offset = CSize(d.left - united.left, d.bottom - 1 - united.bottom);
        break;
    case 2:
        offset = CSize(d.right - united.right, d.bottom - united.bottom);
        break;
    case 3:
        offset = CSize(d.right - united.right, d.top - united.top);
        break;
    case 4:
        offset = CSize((d.left + d.right) / 2 - united.CenterPoint().x,
                       (d.top + d.bottom) / 2 - united.CenterPoint().y);
        break;
    default:
        break;
    }
    // Placement 5 needs a rectangle and strokes with an extent; otherwise the strokes keep their
    // own coordinates. With equal sizes a plain offset does, and nothing is mapped.
    const BOOL mapped = nPlacement == 5 && pRect && !united.IsRectEmpty();
    if (mapped && CRect(*pRect).Size() == united.Size())
        offset = CSize(pRect->left - united.left, pRect->top - united.top);
    for (CStroke* c : clones) {
        if (mapped && CRect(*pRect).Size() != united.Size())
            c->MapRect(united, *pRect, -1);
        else if (offset.cx || offset.cy)
            c->Offset(offset.cx, offset.cy);
    }
    BOOL ok = TRUE;
    // The first recorded change follows the caller's setting; the flag set after it joins all
    // later ones to the same undo step.
    const BOOL join = m_bUndoJoin;
    for (CStroke* c : clones) {
        if (IsBackgroundStroke(c)) {
            CStroke* head = GetStrokeAt(GetFirstStrokePosition());
            if (!bWithLayout) {
                delete c;
                continue;
            }
            // A background already at the head is overwritten in place, its old state recorded
            // first, so the document does not get a second one.
            if (IsBackgroundStroke(head)) {
                RecordStrokeUndo(head);
                head->Assign(c);
                delete c;
                m_bUndoJoin = TRUE;
                continue;
            }
        }
        POSITION at = AddStroke(c);
        if (!at) {
            delete c;
            ok = FALSE;
            continue;
        }
        if (pAdded) pAdded->push_back(at);
        m_bUndoJoin = TRUE;
    }
    m_bUndoJoin = join;
    if (ok && bWithLayout) m_pVavezHandler->AssignLayout(*pSrc->GetVavezHandler());
    RedrawAllViews();
    return ok;
}

BOOL CZaveveDoc::ImportDesignFile(LPCTSTR pszPath, int nPlacement, const RECT* pRect,
                                  CPositionArray* pAdded, BOOL bSkipLayoutStrokes,
                                  BOOL bWithLayout) {
    std::unique_ptr<CZaveveDoc> src = ReadDesignFile(pszPath);
    return src &&
           CopyStrokesFrom(src.get(), nPlacement, pRect, pAdded, bSkipLayoutStrokes, bWithLayout);
}

POSITION CZaveveDoc::InsertDesignFile(LPCTSTR pszPath, int nPlacement, const RECT* pRect) {
    std::unique_ptr<CZaveveDoc> src = ReadDesignFile(pszPath);
    return src ? InsertDocumentAsGroup(src.get(), nPlacement, pRect) : nullptr;
}

// Adds an empty group, lets CopyStrokesFrom place the strokes on the page as usual, then moves
// them into the group. The group follows the caller's join flag and everything after it joins that
// step. If nothing was copied, or a copy failed, the copies and the group are deleted again.
POSITION CZaveveDoc::InsertDocumentAsGroup(CZaveveDoc* pSrc, int nPlacement, const RECT* pRect) {
    auto* group = new CGroupStroke(this);
    POSITION posGroup = AddStroke(group);
    const BOOL join = m_bUndoJoin;
    m_bUndoJoin = TRUE;
    CPositionArray added;
    if (!CopyStrokesFrom(pSrc, nPlacement, pRect, &added, FALSE, FALSE) || added.empty()) {
        for (POSITION pos : added)
            DeleteStroke(pos);
        DeleteStroke(posGroup);
        m_bUndoJoin = join;
        return nullptr;
    }
    // From the last copy to the first, each goes to the front of the group.
    for (auto it = added.rbegin(); it != added.rend(); ++it) {
        // For copies A, B, C the group holds C, then B C, then A B C, so the order is kept. The
        // undo record and MoveMarkOff need the position, so they come before RemoveAt.
        CStroke* s = GetStrokeAt(*it);
        RecordGroupUndo(6, *it, posGroup, 0);
        MoveMarkOff(*it);
        m_strokes.RemoveAt(*it);
        group->InsertChildAt(0, s);
    }
    m_bUndoJoin = join;
    InvalidateStroke(group, FALSE);
    return posGroup;
}

BOOL CZaveveDoc::ExportStrokes(LPCTSTR pszPath, const CPositionArray* pSel) {
    const BOOL interactive = m_bInteractive;
    m_bInteractive = FALSE;
    const BOOL ok = SafeSave(CString(pszPath), pSel);
    m_bInteractive = interactive;
    return ok;
}

// Coordinates are tenths of a millimetre, 254 to the inch, so at 96 dpi a page 2100 wide gives
// 2100 * 96 / 254, rounded to 794 pixels. An empty area gives FALSE, and *pOut is written only on
// success.
BOOL CZaveveDoc::RenderToDIB(QImage* pOut, const SIZE* pMaxSize, const CPositionArray* pSel,
                             const RECT* pRect) {
    if (!pOut) return FALSE;
    constexpr int kScreenDpi = 96;
    SIZE layout;
    m_pVavezHandler->GetLayoutSize(&layout);
    CRect area = pRect ? CRect(*pRect) : CRect(0, 0, layout.cx, layout.cy);
    area.NormalizeRect();
    if (area.IsRectEmpty()) return FALSE;
    CSize pixels;
    if (pMaxSize && pMaxSize->cx > 0 && pMaxSize->cy > 0) {
        // Finds the largest size with the layout's aspect inside pMaxSize. A page of 2100 by 2970
        // is 794 by 1123 pixels; in a box of 200 by 200, 200 * 1123 is not below 200 * 794, so the
        // height limits and the picture becomes 141 by 200.
        const qint64 w = MulDiv(layout.cx, kScreenDpi, 254), h = MulDiv(layout.cy, kScreenDpi, 254);
        if (w <= 0 || h <= 0) return FALSE;
        // The ratios compared as products, so that the aspect stays exact.
        if (qint64(pMaxSize->cx) * h < qint64(pMaxSize->cy) * w)
            pixels = CSize(pMaxSize->cx, int(h * pMaxSize->cx / w));
        else
            pixels = CSize(int(w * pMaxSize->cy / h), pMaxSize->cy);
    } else {
        pixels =
            CSize(MulDiv(area.Width(), kScreenDpi, 254), MulDiv(area.Height(), kScreenDpi, 254));
    }
    // A very flat page can come to zero pixels in a small box. The upper limit bounds the memory:
    // three bytes a pixel make 1.2 GB at 20000 by 20000.
    if (pixels.cx <= 0 || pixels.cy <= 0 || pixels.cx > 20000 || pixels.cy > 20000) return FALSE;
    QImage image(pixels.cx, pixels.cy, QImage::Format_RGB888);
    if (image.isNull()) return FALSE;
    image.fill(Qt::white);
    {
        // The inner block ends the device context before the image is handed out.
        CDC dc;
        dc.AttachDevice(&image);
        dc.SetMapMode(MM_ISOTROPIC);
        // In MM_ISOTROPIC the window extent has to be set before the viewport extent, which is
        // then adjusted to keep both axes at one scale.
        dc.SetWindowExt(area.Width(), area.Height());
        dc.SetViewportExt(pixels.cx, pixels.cy);
        dc.SetWindowOrg(area.left, area.top);
        dc.SetViewportOrg(0, 0);
        const BOOL printing = m_bPrinting;
        m_bPrinting = TRUE;
        if (pSel)
            DrawSelection(&dc, *pSel);
        else
            DrawStrokes(&dc);
        m_bPrinting = printing;
    }
    *pOut = image;
    return TRUE;
}

BOOL CZaveveDoc::ExportImage(LPCTSTR pszPath, int nFilterType, const SIZE* pMaxSize,
                             const CPositionArray* pSel, const RECT* pRect) {
    // A type that names no filter is refused before anything is written.
    if (nFilterType < -1 || nFilterType > 37) return FALSE;
    if (nFilterType == -1) nFilterType = KIF_TYPE_BMP;
    QImage image;
    if (!RenderToDIB(&image, pMaxSize, pSel, pRect)) return FALSE;
    CKstDIB dib;
    if (!dib.CreateFromImage(image, 24)) return FALSE;
    CKstDefaultFilterCB writer;
    writer.SetImage(&dib, 96, 96);
    // The picture is made whole in memory; the file is replaced only then.
    CMemFile memory(1 << 16);
    if (!writer.WriteFile(&memory, nFilterType)) return FALSE;
    QByteArray bytes(qsizetype(memory.GetLength()), Qt::Uninitialized);
    memory.SeekToBegin();
    memory.Read(bytes.data(), UINT(bytes.size()));
    // QSaveFile writes to a temporary file and puts it in place in commit. The chain stops at the
    // first failure, and without commit the temporary is discarded, so an existing file stays as
    // it was.
    QSaveFile file(QString::fromUtf8(pszPath ? pszPath : ""));
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.commit();
}

// Has to come before ExportMergeRecord, which refuses to work until the flag is set;
// EndMergeOutput closes the run. The text file is opened only if the records were copied and the
// design has text merge.
BOOL CZaveveDoc::BeginMergeOutput(CKstAddrDB* pSrc, const CWordArray* pRecords) {
    if (!m_pVavezHandler) return FALSE;
    m_bMergeOutput = TRUE;
    BOOL ok = m_pVavezHandler->CopyRecordsToMergeDB(pSrc, pRecords);
    if (ok && HasTextMerge()) ok = m_pVavezHandler->OpenMergeTextFile();
    // A merge output that could not begin is not left half begun.
    if (!ok) EndMergeOutput();
    return ok;
}

void CZaveveDoc::SetMergeRecord(int nRecord) {
    if (m_pVavezHandler) m_pVavezHandler->SetCurrentRecord(nRecord);
}

BOOL CZaveveDoc::ExportMergeRecord(int nRecord, LPCTSTR pszPath, int nFilterType,
                                   const SIZE* pMaxSize, const CPositionArray* pSel,
                                   const RECT* pRect) {
    if (!m_bMergeOutput) return FALSE;
    try {
        // The record has to be current before the strokes are drawn. A CException from either call
        // becomes FALSE, so a caller can carry on with the next record.
        SetMergeRecord(nRecord);
        return ExportImage(pszPath, nFilterType, pMaxSize, pSel, pRect);
    } catch (CException* e) {
        e->Delete();
        return FALSE;
    }
}

void CZaveveDoc::EndMergeOutput() {
    m_bMergeOutput = FALSE;
    if (m_pVavezHandler) m_pVavezHandler->ReleaseMergeDBs();
}

CString CZaveveDoc::ImageBrowserPath(const QByteArray& data) {
    constexpr qsizetype kPathOffset = 14;
    // The path starts at byte 14 and ends at a NUL. With the NUL at 30, bytes 14 to 29 are
    // decoded. Data too short, a missing NUL (indexOf gives -1) or a NUL right at 14 give an empty
    // string.
    if (data.size() <= kPathOffset) return CString();
    const qsizetype end = data.indexOf('\0', kPathOffset);
    if (end <= kPathOffset) return CString();
    return CString(Cp932::DecodeLenient(data.mid(kPathOffset, end - kPathOffset)));
}

BOOL CZaveveDoc::CanPaste() const {
    if (IsClipboardFormatAvailable(CBunClipboard::PrivateFormat())) return TRUE;
    // A picture of another program becomes a picture stroke.
    if (IsClipboardFormatAvailable(CF_DIB)) return TRUE;
    // OLE objects cannot be pasted here: there is no embedding.
    const UINT browser = RegisterClipboardFormat("DiVivi::ClipboardFormatA");
    if (!IsClipboardFormatAvailable(browser) || !OpenClipboard(nullptr)) return FALSE;
    QByteArray data;
    if (auto block = static_cast<HGLOBAL>(GetClipboardData(browser))) {
        if (const void* p = GlobalLock(block)) {
            // Copied because the block belongs to the clipboard and may go once that is closed.
            // GlobalSize may exceed what was stored; ImageBrowserPath stops at the NUL.
            data = QByteArray(static_cast<const char*>(p), qsizetype(GlobalSize(block)));
            GlobalUnlock(block);
        }
    }
    CloseClipboard();
    const CString path = ImageBrowserPath(data);
    if (path.IsEmpty()) return FALSE;
    const int type = GetFileFilterType(path);
    if (type == KIF_TYPE_DESIGN)
        return m_pVavezHandler && m_pVavezHandler->GetKind() == CLayoutHandler::kindAddress;
    return type != KIF_TYPE_NONE;
}

void CZaveveDoc::OnUpdateEditPaste(CCmdUI* pCmdUI) {
    pCmdUI->Enable(CanPaste());
}

void CZaveveDoc::OnInsertObject() {
    AfxMessageBox(
        "ｵﾌﾞｼﾞｪｸﾄの作成に失敗しました。ｼｽﾃﾑ ﾚｼﾞｽﾄﾘにｵﾌﾞｼﾞｪｸﾄが登録されているか確認してください。",
        MB_OK | MB_ICONEXCLAMATION);
}
