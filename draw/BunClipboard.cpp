/*
 * Copies selected strokes to the clipboard or a drag source and brings strokes or pictures back
 * into the document. A copy offers two forms, the strokes as a small design in a private format
 * and a rendered bitmap for other programs. Pasting prefers the private format, which keeps the
 * strokes editable, and otherwise wraps a bitmap in an image-file stroke. The clipboard and
 * drag-and-drop entry points share the same helpers, and sel and the optional rectangle report
 * what was inserted.
 */
#include "draw/BunClipboard.h"

#include "draw/DIBFile.h"
#include "draw/ImageFileStroke.h"
#include "platform/core/Exception.h"
#include "platform/core/File.h"
#include "platform/gdi/DC.h"
#include "platform/gdi/PackedDib.h"
#include "platform/kst/KstDIB.h"
#include "platform/ui/Clipboard.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/OleData.h"

#include <QBuffer>

#include <algorithm>
#include <cstring>
#include <memory>

namespace {
// Copies the block's contents, so the result stays valid after the clipboard is closed. The handle
// is not freed, because clipboard data belongs to the system.
QByteArray BytesOf(HANDLE h) {
    auto block = static_cast<HGLOBAL>(h);
    const void* p = block ? GlobalLock(block) : nullptr;
    if (!p) return {};
    QByteArray bytes(static_cast<const char*>(p), qsizetype(GlobalSize(block)));
    GlobalUnlock(block);
    return bytes;
}

// A packed DIB (the BMP file without its 14-byte file header).
QByteArray DibOf(const QImage& image) {
    QByteArray bmp;
    QBuffer buffer(&bmp);
    buffer.open(QIODevice::WriteOnly);
    if (!image.convertToFormat(QImage::Format_RGB32).save(&buffer, "BMP") || bmp.size() <= 14)
        return {};
    return bmp.mid(14);
}
} // namespace

UINT CBunClipboard::PrivateFormat() {
    static const UINT format = RegisterClipboardFormat("Dodaz-Zorare");
    return format;
}

BOOL CBunClipboard::HasPrivateData() {
    if (!OpenClipboard(nullptr)) return FALSE;
    const BOOL has = IsClipboardFormatAvailable(PrivateFormat());
    CloseClipboard();
    return has;
}

// Renders at one pixel per design unit and returns a null image when nothing can be drawn or a
// side exceeds 20000. It uses m_pDoc unchecked; both copy paths call SelectionBytes first, which
// gives nothing without a document.
QImage CBunClipboard::RenderPicture(const CPositionArray& sel) const {
    CRect united;
    united.SetRectEmpty();
    for (POSITION pos : sel) {
        CStroke* s = m_pDoc->GetStrokeAt(pos);
        RECT rc;
        if (s && s->CanDrawMetaFile()) united.UnionRect(&united, s->GetBoundRect(&rc));
    }
    if (united.IsRectEmpty() || united.Width() > 20000 || united.Height() > 20000) return {};
    QImage image(united.Width(), united.Height(), QImage::Format_RGB32);
    image.fill(Qt::white);
    CDC dc;
    if (!dc.AttachDevice(&image)) return {};
    // Moves the origin so that the selection's top-left corner, say (300,200), lands on pixel
    // (0,0).
    dc.SetWindowOrg(united.left, united.top);
    // The selection is drawn back to front, as on the page.
    for (auto it = sel.rbegin(); it != sel.rend(); ++it)
        if (CStroke* s = m_pDoc->GetStrokeAt(*it); s && s->CanDrawMetaFile()) s->Draw(&dc);
    return image;
}

// Saves the selection as a design of its own, last entry first, the same back-to-front order the
// picture is drawn in. Interaction is off while saving and is put back even after an archive
// error, which yields an empty result.
QByteArray CBunClipboard::SelectionBytes(const CPositionArray& sel) {
    if (!m_pDoc || sel.empty()) return {};
    const BOOL interactive = m_pDoc->IsInteractive();
    m_pDoc->SetInteractive(FALSE);
    const CPositionArray reversed(sel.rbegin(), sel.rend());
    QByteArray part;
    try {
        part = m_pDoc->SaveToBytes(&reversed);
    } catch (CException* e) {
        e->Delete();
    }
    m_pDoc->SetInteractive(interactive);
    return part;
}

// The strokes are required and the picture is an extra, so a selection that cannot be rendered
// still counts as copied.
BOOL CBunClipboard::CopyToDataSource(const CPositionArray& sel, COleDataSource& source) {
    const QByteArray part = SelectionBytes(sel);
    if (part.isEmpty()) return FALSE;
    source.CacheData(PrivateFormat(), part);
    const QImage picture = RenderPicture(sel);
    if (!picture.isNull())
        if (const QByteArray dib = DibOf(picture); !dib.isEmpty()) source.CacheData(CF_DIB, dib);
    return TRUE;
}

BOOL CBunClipboard::Copy(const CPositionArray& sel, RECT* pBounds) {
    // Runs before the clipboard is opened and emptied, so a failed save leaves the previous
    // contents in place.
    const QByteArray part = SelectionBytes(sel);
    if (part.isEmpty() || !OpenClipboard(nullptr)) return FALSE;
    EmptyClipboard();
    HGLOBAL block = GlobalAllocCopy(part);
    BOOL placed = block && SetClipboardData(PrivateFormat(), block) != nullptr;
    // After a successful SetClipboardData the block belongs to the system; only a refused one may
    // be freed here. The bitmap below follows the same rule.
    if (!placed && block) GlobalFree(block);
    if (placed) {
        const QImage picture = RenderPicture(sel);
        if (!picture.isNull()) {
            if (HGLOBAL dib = GlobalAllocCopy(DibOf(picture))) {
                if (SetClipboardData(CF_DIB, dib)) {
                    if (pBounds) *pBounds = RECT{0, 0, picture.width(), picture.height()};
                } else {
                    GlobalFree(dib);
                }
            }
        }
    }
    CloseClipboard();
    return placed;
}

// Loads the bytes into a temporary document and moves its strokes over one at a time. If loading
// fails, sel and pOut keep their old values.
BOOL CBunClipboard::PasteDesignBytes(const QByteArray& bytes, CPositionArray& sel, RECT* pOut) {
    CZaveveDoc part;
    part.SetInteractive(FALSE);
    if (!part.LoadFromBytes(bytes)) return FALSE;
    RECT target;
    m_pDoc->GetDesignRect(&target);
    sel.clear();
    CRect united;
    united.SetRectEmpty();
    // Joining is off for the first stroke and on for the rest, so the whole paste becomes one new
    // undo step.
    const BOOL join = m_pDoc->SetUndoJoin(FALSE);
    for (POSITION pos = part.GetFirstStrokePosition(); pos;) {
        CStroke* s = part.GetNextStroke(pos);
        if (s->IsLayoutStroke() || CZaveveDoc::IsBackgroundStroke(s)) continue;
        // The stroke has to leave the temporary document before it is added to the target, or both
        // would hold it. The position has already moved on, so the removal does not disturb the
        // loop.
        part.RemoveStroke(s, FALSE, FALSE);
        // Positions count from the design rectangle's corner: a stroke at (50,30) goes to
        // (150,130) when that corner is at (100,100).
        s->Offset(target.left, target.top);
        sel.push_back(m_pDoc->AddStroke(s));
        m_pDoc->SetUndoJoin(TRUE);
        RECT rc;
        united.UnionRect(&united, s->GetRect(&rc));
        m_pDoc->InvalidateStroke(s, FALSE);
    }
    m_pDoc->SetUndoJoin(join);
    if (pOut) *pOut = united;
    return !sel.empty();
}

BOOL CBunClipboard::Paste(CPositionArray& sel, RECT* pOut, BOOL* pbOwnFormat) {
    if (pbOwnFormat) *pbOwnFormat = FALSE;
    if (!m_pDoc || !OpenClipboard(nullptr)) return FALSE;
    if (IsClipboardFormatAvailable(PrivateFormat())) {
        const QByteArray bytes = BytesOf(GetClipboardData(PrivateFormat()));
        CloseClipboard();
        // Set before the bytes are loaded, so it tells which format was found and not whether the
        // paste worked. In this branch a failure shows no message.
        if (pbOwnFormat) *pbOwnFormat = TRUE;
        return PasteDesignBytes(bytes, sel, pOut);
    }
    // A picture of another program (PNG, JPEG, BMP and the like reach the
    // program as a bitmap) becomes an image-file stroke.
    QByteArray dib;
    if (IsClipboardFormatAvailable(CF_DIB)) dib = BytesOf(GetClipboardData(CF_DIB));
    CloseClipboard();
    if (!dib.isEmpty() && PastePicture(dib, sel, pOut)) return TRUE;
    ShowNothingToPaste();
    return FALSE;
}

void CBunClipboard::ShowNothingToPaste() {
    MessageBoxes::Show(nullptr, "ｸﾘｯﾌﾟﾎﾞｰﾄﾞには文面に取り込めるﾃﾞｰﾀがありません", "貼り付け",
                       MB_OK | MB_ICONEXCLAMATION);
}

// The strokes are first placed as in an ordinary paste and then moved so that their common
// top-left corner lies at x, y. If the private data is there but cannot be loaded, the bitmap is
// not tried.
BOOL CBunClipboard::PasteDataObject(CPositionArray& sel, COleDataObject* pData, int x, int y,
                                    RECT* pOut) {
    if (!m_pDoc || !pData) return FALSE;
    RECT frames{};
    BOOL done = FALSE;
    if (pData->IsDataAvailable(PrivateFormat()))
        done = PasteDesignBytes(pData->GetData(PrivateFormat()), sel, &frames);
    else if (pData->IsDataAvailable(CF_DIB))
        done = PastePicture(pData->GetData(CF_DIB), sel, &frames);
    if (!done) {
        ShowNothingToPaste();
        return FALSE;
    }
    MoveTo(sel, &frames, x, y);
    if (pOut) *pOut = frames;
    return TRUE;
}

void CBunClipboard::MoveTo(const CPositionArray& sel, RECT* pFrames, int x, int y) {
    const int dx = x - pFrames->left, dy = y - pFrames->top;
    if (dx == 0 && dy == 0) return;
    // Joining stays on for every move, so the shift belongs to the same undo step as the paste
    // before it.
    const BOOL join = m_pDoc->SetUndoJoin(TRUE);
    for (POSITION pos : sel)
        m_pDoc->MoveStroke(pos, dx, dy);
    m_pDoc->SetUndoJoin(join);
    pFrames->left += dx;
    pFrames->right += dx;
    pFrames->top += dy;
    pFrames->bottom += dy;
}

BOOL CBunClipboard::PastePicture(const QByteArray& packedDib, CPositionArray& sel, RECT* pOut) {
    // The bitmap becomes a BMP file in memory, read as a picture file is.
    CDisplayDIB dib;
    HGLOBAL block = GlobalAllocCopy(packedDib);
    const BOOL taken = block && dib.CreateFromPackedDIB(block);
    if (block) GlobalFree(block);
    if (!taken) return FALSE;
    QByteArray file;
    try {
        CMemFile memory(4096);
        dib.SaveToFile(&memory);
        file.resize(qsizetype(memory.GetLength()));
        // Writing leaves the position at the end of the memory file, so reading must start again
        // from the beginning.
        memory.SeekToBegin();
        memory.Read(file.data(), UINT(file.size()));
    } catch (CException* e) {
        e->Delete();
        return FALSE;
    }
    auto stroke = std::make_unique<CImageFileStroke>(m_pDoc);
    if (!stroke->LoadBytes(file)) return FALSE;
    return InsertPictureStroke(stroke.release(), sel, pOut);
}

// Takes ownership of pStroke on every path; a failure deletes it and leaves sel unchanged.
BOOL CBunClipboard::InsertPictureStroke(CImageFileStroke* pStroke, CPositionArray& sel,
                                        RECT* pOut) {
    std::unique_ptr<CImageFileStroke> stroke(pStroke);
    if (!stroke) return FALSE;
    // Scaled down with its proportions into the design rectangle, at its
    // top-left corner; at its own size when there is no such rectangle.
    RECT area{};
    m_pDoc->GetDesignRect(&area);
    const CRect target(area);
    RECT own{};
    stroke->GetRect(&own);
    CRect place(own);
    if (!target.IsRectEmpty()) {
        // The 1.0 keeps small pictures from growing. An 800 by 600 picture in a 400 by 600 area
        // gets min(1, 0.5, 1) = 0.5 and becomes 400 by 300. The lower bound of 1 avoids a division
        // by zero here and an empty side below.
        const double scale = std::min({1.0, double(target.Width()) / std::max(1, place.Width()),
                                       double(target.Height()) / std::max(1, place.Height())});
        const int w = std::max(1, int(place.Width() * scale));
        const int h = std::max(1, int(place.Height() * scale));
        place = CRect(target.left, target.top, target.left + w, target.top + h);
    }
    stroke->MapRect(own, place, 0);
    stroke->SetDocument(m_pDoc);
    POSITION pos = m_pDoc->AddStroke(stroke.get());
    if (!pos) return FALSE;
    // Only after AddStroke has returned a position does the document hold the stroke; until then
    // the pointer here must still delete it.
    stroke.release();
    sel.clear();
    sel.push_back(pos);
    if (pOut) *pOut = place;
    return TRUE;
}
