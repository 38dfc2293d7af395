// The design file: the current layout (version 3) written and read, the
// selection part, the two older layouts read, and the old header alone.
//
// Version 3: 48-byte banner, 16-byte signature, WORD 3, WORD 0, DWORD object
// count, RECT design extent, the strokes as the object archive writes them, then
// the address layout handler's block. Versions 1 and 2: a 128-byte header and
// the old records, each after a WORD type tag.
#include "draw/DesignAppServices.h"
#include "draw/GroupStroke.h"
#include "draw/LayoutHandler.h"
#include "draw/OleStroke.h"
#include "draw/WallPaperStroke.h"
#include "draw/ZaveveDoc.h"
#include "platform/core/Archive.h"
#include "platform/core/CollArrays.h"
#include "platform/core/Cp932.h"
#include "platform/core/Exception.h"
#include "platform/core/File.h"

#include <array>
#include <cstring>
#include <memory>

// Set to 1 or 2 before the records of an old design are read, so that code run by ReadOld can tell
// the two layouts apart.
int g_nLegacyVersion = 0;

namespace {
constexpr int kBannerSize = 48;
constexpr int kSignatureSize = 16;
constexpr char kSignature[kSignatureSize] = {'T', 'O', 'M', 'U', char(0xA0), 'Z', 'O', 'R',
                                             'A', 'R', 'E', 'F', 'I',        'L', 'E', 0};
constexpr char kOldSignature[kSignatureSize] = {'T', 'O', 'M', 'U', char(0xA0), 'B', 'U', 'N',
                                                'F', '~', 'W', 'I', 'N',        ' ', ' ', 0};
constexpr int kOldHeaderSize = 128;
constexpr unsigned kOleTag = 15;
// Deeper than any design nests its groups.
constexpr int kMaxOldDepth = 64;

DesignAppServices& App() {
    return GetDesignAppServices();
}

std::array<char, kBannerSize> Banner() {
    std::array<char, kBannerSize> banner{};
    QByteArray text =
        Cp932::EncodeLenient(QStringLiteral("トムロ Version 8.00 for Windows 文面ファイル"));
    text += "\r\n\x1a";
    // The text takes 44 bytes in CP932 and the line end with the end-of-file mark 3 more, 47 in
    // all; the copy stops there, so the last byte stays zero.
    std::memcpy(banner.data(), text.constData(), size_t(std::min<qsizetype>(text.size(), 47)));
    return banner;
}

// Restores the undo suspension and the interactive flag whatever happens.
struct UndoSuspension {
    CZaveveDoc& doc;
    // SetUndoSuspended hands back the former state, so a load inside a suspended stretch does not
    // switch undo on again at its end.
    BOOL was;
    explicit UndoSuspension(CZaveveDoc& d) : doc(d), was(d.SetUndoSuspended(TRUE)) {}
    ~UndoSuspension() { doc.SetUndoSuspended(was); }
};

LONG Le32(const BYTE* p) {
    return LONG(DWORD(p[0]) | DWORD(p[1]) << 8 | DWORD(p[2]) << 16 | DWORD(p[3]) << 24);
}
int Le16(const BYTE* p) {
    return p[0] | p[1] << 8;
}
int Le16Signed(const BYTE* p) {
    // The bytes FF FF are 65535 in Le16 but -1 here; the cast to short brings the sign back.
    return short(WORD(Le16(p)));
}

// The 128 bytes of an old header.
struct OldHeader {
    int version = 0;
    BOOL portrait = TRUE;
    DWORD count = 0;
    CRect extent;
    int paperWidth = 0, paperHeight = 0, paperNumber = 0;

    // h must hold 128 bytes. The fields start at 64, right after banner and signature, and are
    // packed without regard to alignment, hence the reads byte by byte. The extent can be negative
    // and is read signed; the paper sizes are unsigned.
    void Parse(const BYTE* h) {
        version = Le16(h + 64);
        portrait = Le16(h + 72) != 0;
        count = DWORD(Le32(h + 74));
        extent.SetRect(Le16Signed(h + 78), Le16Signed(h + 80), Le16Signed(h + 82),
                       Le16Signed(h + 84));
        paperWidth = Le16(h + 86);
        paperHeight = Le16(h + 88);
        paperNumber = Le16(h + 90);
    }
};

// Version 1 counted in hundredths of a millimetre.
CRect Tenths(const CRect& rc) {
    // Integer division cuts toward zero: 2105 becomes 210 and -15 becomes -1.
    return CRect(rc.left / 10, rc.top / 10, rc.right / 10, rc.bottom / 10);
}
} // namespace

BOOL CZaveveDoc::IsDesignSignature(const char* p16) {
    return p16 && (std::memcmp(p16, kSignature, kSignatureSize) == 0 ||
                   std::memcmp(p16, kOldSignature, kSignatureSize) == 0);
}

// Layout strokes are counted apart because WriteDesign does not write them as objects. Their
// number is added to *pLayoutCount, so the caller sets that to zero first. Null strokes count as
// neither.
int CZaveveDoc::CountStrokes(int* pLayoutCount, const CPositionArray* pSelection) const {
    int n = 0, layout = 0;
    auto count = [&](const CStroke* s) {
        if (!s) return;
        if (s->IsLayoutStroke())
            ++layout;
        else
            ++n;
    };
    if (pSelection) {
        for (POSITION pos : *pSelection)
            count(GetStrokeAt(pos));
    } else {
        for (POSITION pos = GetFirstStrokePosition(); pos;)
            count(GetNextStroke(pos));
    }
    if (pLayoutCount) *pLayoutCount += layout;
    return n;
}

// ---------------------------------------------------------------- storing

void CZaveveDoc::WriteDesign(CArchive& ar, const CPositionArray* pSelection) {
    int layoutCount = 0;
    const int count = CountStrokes(&layoutCount, pSelection);
    const BOOL interactive = m_bInteractive;
    const CRect designBefore = m_rcDesign;
    // Runs on a throw as well. The extent goes back only for a selection, whose extent is not the
    // document's; after a full save the newly computed one stays.
    struct Restore {
        CZaveveDoc& d;
        BOOL interactive;
        const CPositionArray* sel;
        CRect design;
        ~Restore() {
            d.m_bInteractive = interactive;
            if (sel) d.m_rcDesign = design;
        }
    } restore{*this, interactive, pSelection, designBefore};
    if (count == 0 && layoutCount == 0) m_bInteractive = FALSE;

    const std::array<char, kBannerSize> banner = Banner();
    ar.Write(banner.data(), kBannerSize);
    ar.Write(kSignature, kSignatureSize);
    ar << WORD(3) << WORD(0);

    CRect extent;
    extent.SetRectEmpty();
    if (pSelection) {
        for (POSITION pos : *pSelection) {
            const CStroke* s = GetStrokeAt(pos);
            RECT rc;
            if (s) extent.UnionRect(&extent, s->GetBoundRect(&rc));
        }
        // Moves the part's top left corner to the origin: an extent of (300, 200, 500, 400) gives
        // the offset (-300, -200) and is written as (0, 0, 200, 200).
        m_sizeWriteOffset = CSize(-extent.left, -extent.top);
        extent.OffsetRect(m_sizeWriteOffset.cx, m_sizeWriteOffset.cy);
    } else {
        m_sizeWriteOffset = CSize(0, 0);
        for (POSITION pos = GetFirstStrokePosition(); pos;) {
            RECT rc;
            extent.UnionRect(&extent, GetNextStroke(pos)->GetRect(&rc));
        }
        m_nObjects = count;
    }
    m_rcDesign = extent;
    // The count leaves out layout strokes, just as write does below. Both must agree, because
    // ReadDesign reads exactly this many objects and takes what follows as the handler's block.
    ar << DWORD(count) << LONG(extent.left) << LONG(extent.top) << LONG(extent.right)
       << LONG(extent.bottom);

    const BOOL progress = m_bInteractive && App().progressBegin;
    if (progress) App().progressBegin(CString(), count + layoutCount);
    int done = 0;
    try {
        auto write = [&](CStroke* s) {
            if (!s) AfxThrowMemoryException();
            if (s->IsLayoutStroke()) return;
            if (progress && App().progressStep) App().progressStep(++done);
            if (!pSelection) {
                ar.WriteObject(s);
                return;
            }
            // A part starts at the origin; the stroke goes back on every path.
            s->Offset(m_sizeWriteOffset.cx, m_sizeWriteOffset.cy);
            try {
                ar.WriteObject(s);
            } catch (...) {
                s->Offset(-m_sizeWriteOffset.cx, -m_sizeWriteOffset.cy);
                throw;
            }
            s->Offset(-m_sizeWriteOffset.cx, -m_sizeWriteOffset.cy);
        };
        if (pSelection) {
            for (POSITION pos : *pSelection)
                write(GetStrokeAt(pos));
        } else {
            for (POSITION pos = GetFirstStrokePosition(); pos;)
                write(GetNextStroke(pos));
        }
        m_pVavezHandler->Serialize(ar);
    } catch (...) {
        if (progress && App().progressEnd) App().progressEnd(FALSE);
        throw;
    }
    if (progress && App().progressEnd) App().progressEnd(TRUE);
}

void CZaveveDoc::Serialize(CArchive& ar) {
    if (ar.IsStoring())
        WriteDesign(ar, nullptr);
    else
        ReadDesign(ar);
}

QByteArray CZaveveDoc::SaveToBytes(const CPositionArray* pSelection) {
    CMemFile file(4096);
    {
        CArchive ar(&file, CArchive::store, 4096);
        ar.m_pDocument = this;
        WriteDesign(ar, pSelection);
        // Close writes out what the archive still buffers; taken before it, the length would lack
        // the last part.
        ar.Close();
    }
    QByteArray bytes(qsizetype(file.GetLength()), Qt::Uninitialized);
    file.SeekToBegin();
    file.Read(bytes.data(), UINT(bytes.size()));
    return bytes;
}

// The document is emptied first, and again after a failure, so a bad file leaves an empty document
// and not half a design. Archive, file and memory failures end here as FALSE; other exceptions
// pass through.
BOOL CZaveveDoc::LoadFromBytes(const QByteArray& bytes) {
    DeleteContents();
    CMemFile file(reinterpret_cast<BYTE*>(const_cast<char*>(bytes.constData())),
                  UINT(bytes.size()));
    try {
        CArchive ar(&file, CArchive::load | CArchive::bNoFlushOnDelete, 4096);
        ar.m_pDocument = this;
        ReadDesign(ar);
        ar.Close();
        return TRUE;
    } catch (CException* e) {
        e->Delete();
    } catch (const std::bad_alloc&) {
    }
    DeleteContents();
    return FALSE;
}

// ---------------------------------------------------------------- loading

void CZaveveDoc::ReadDesign(CArchive& ar) {
    UndoSuspension suspended(*this);
    m_nProgress = 0;
    // The first 68 bytes are laid out alike in all versions. The rest of an old header is read
    // only once the version is known, since in version 3 the object count follows at once.
    BYTE head[kOldHeaderSize];
    // Banner, signature and the two WORDs after it.
    if (ar.Read(head, 68) != 68) AfxThrowFileException(CFileException::endOfFile);
    if (!IsDesignSignature(reinterpret_cast<const char*>(head + kBannerSize)))
        AfxThrowFileException(CFileException::none);
    const int version = short(WORD(Le16(head + 64)));
    // The destructor reports a failed end if loading throws while the display is open. Close
    // clears open, so the end is reported once.
    struct Indicator {
        CZaveveDoc& d;
        BOOL open = FALSE;
        void Open(const CString& label, int total) {
            if (!d.m_bInteractive || !App().progressBegin) return;
            App().progressBegin(label, total);
            open = TRUE;
        }
        void Close(BOOL ok) {
            if (open && App().progressEnd) App().progressEnd(ok);
            open = FALSE;
        }
        ~Indicator() { Close(FALSE); }
    } indicator{*this};
    const CString label("文面ﾌｧｲﾙ読込中・・・");

    if (version == 3) {
        DWORD count = 0;
        LONG l = 0, t = 0, r = 0, b = 0;
        ar >> count >> l >> t >> r >> b;
        // Every object takes at least its two-byte class tag.
        ar.EnsureReadable(ULONGLONG(count) * 2);
        m_nObjects = int(count);
        m_rcDesign.SetRect(l, t, r, b);
        indicator.Open(label, int(count));
        for (DWORD i = 0; i < count; ++i) {
            if (indicator.open && App().progressStep) App().progressStep(int(i));
            CObject* ob = ar.ReadOwnedObject(RUNTIME_CLASS(CStroke));
            auto* stroke = static_cast<CStroke*>(ob);
            if (!stroke) AfxThrowArchiveException(CArchiveException::badClass);
            stroke->SetDocument(this);
            AddStroke(stroke);
        }
        indicator.Close(TRUE);
        m_pVavezHandler->SetOwner(this);
        m_pVavezHandler->Serialize(ar);
    } else if (version == 1 || version == 2) {
        g_nLegacyVersion = version;
        if (ar.Read(head + 68, kOldHeaderSize - 68) != UINT(kOldHeaderSize - 68))
            AfxThrowFileException(CFileException::endOfFile);
        OldHeader h;
        h.Parse(head);
        // Each record begins with a two-byte tag, so a count larger than the data allows fails
        // before reading starts. The product is formed in 64 bits: 3000000000 records give
        // 6000000000 and do not wrap.
        ar.EnsureReadable(ULONGLONG(h.count) * 2);
        indicator.Open(label, int(h.count));
        DWORD remaining = h.count;
        // Without a printer the strokes keep their place on the page.
        ReadAllOldObjects(ar, remaining, h.count, POINT{0, 0}, nullptr);
        indicator.Close(TRUE);
        CRect extent = h.extent;
        // Version 2 takes its paper from the header. For version 1 the extent is brought to tenths
        // and the paper size is asked of the handler, which is why that call comes after
        // SetLegacyPaper.
        if (version == 2) {
            m_nOldPaper = h.paperNumber;
            m_sizePaper = SIZE{h.paperWidth, h.paperHeight};
        } else {
            extent = Tenths(extent);
            m_nOldPaper = 0;
        }
        m_bPortrait = h.portrait;
        m_rcDesign = extent;
        m_pVavezHandler->SetLegacyPaper(m_nOldPaper, h.paperWidth, h.paperHeight, h.portrait);
        if (version == 1) m_pVavezHandler->GetLayoutSize(&m_sizePaper);
    } else {
        g_nLegacyVersion = 0;
        // A version this program does not know is no design it can show.
        AfxThrowArchiveException(CArchiveException::badSchema);
    }

    // CopyStrokesFrom looks for the background at the head of the list, so a design with strokes
    // but no background there gets a wallpaper stroke. An empty design stays empty.
    if (m_strokes.GetCount() > 0 && !IsBackgroundStroke(GetStrokeAt(GetFirstStrokePosition())))
        InsertStrokeAfter(new CWallPaperStroke(this), nullptr);
    COleDocument::SetModifiedFlag(FALSE);
}

// nRemaining is shared by all levels and counts each record in the file, children included; nCount
// is for this level alone. With 4 records, a group, its two children and a stroke, nRemaining goes
// from 4 to 3, is 1 after the inner call, then 0, which ends the top loop although its nCount is
// still 2.
void CZaveveDoc::ReadAllOldObjects(CArchive& ar, DWORD& nRemaining, DWORD nCount, POINT offset,
                                   CGroupStroke* pGroup) {
    while (nRemaining != 0 && nCount != 0) {
        --nRemaining;
        WORD tag = 0;
        ar >> tag;
        --nCount;
        // The old decorated lettering is an object of the word-decoration server.
        CStroke* stroke = tag == kOleTag ? new CKetOleStroke(this) : CreateLegacyStroke(tag, this);
        if (!stroke) AfxThrowFileException(CFileException::generic);
        // From here a continue or a throw frees the stroke, until release below.
        std::unique_ptr<CStroke> owned(stroke);
        stroke->ReadOld(ar);
        if (!pGroup) stroke->Offset(offset.x, offset.y);
        if (tag == 3) {
            auto* group = static_cast<CGroupStroke*>(stroke);
            // The children fill the group's places in their order.
            static thread_local int depth = 0;
            // Groups recurse, so a damaged file could nest them until the stack ran out. depth is
            // kept per thread and goes down again on a throw, or later loads would start with less
            // room.
            if (depth >= kMaxOldDepth) AfxThrowFileException(CFileException::generic);
            ++depth;
            try {
                // The inner call fills the group's empty places. Some may stay empty, where a
                // child was dropped or converted or the records ran out, and DropEmptyPlaces
                // removes those.
                ReadAllOldObjects(ar, nRemaining, DWORD(group->GetChildCount()), offset, group);
            } catch (...) {
                --depth;
                throw;
            }
            --depth;
            group->DropEmptyPlaces();
        } else if (tag == 8 || tag == 17 || tag == 18) {
            // Old sender strokes become address strokes of the document, also
            // when they stood inside a group.
            CObArray converted;
            // The array does not own its objects, so a throw halfway has to delete what was
            // already made.
            try {
                if (m_pVavezHandler) m_pVavezHandler->ConvertLegacySenderStroke(stroke, converted);
            } catch (...) {
                for (INT_PTR i = 0; i < converted.GetSize(); ++i)
                    delete converted[i];
                throw;
            }
            std::vector<CStroke*> strokes;
            for (INT_PTR i = 0; i < converted.GetSize(); ++i)
                strokes.push_back(static_cast<CStroke*>(converted[i]));
            if (!strokes.empty()) AddStrokes(strokes);
            continue; // the old stroke goes with owned
        } else if (tag != 2 && tag != 11) {
            // A stroke without width or height is left out, such as one with left and right both
            // 100. Tags 2 and 11 are exempt.
            RECT rc;
            stroke->GetRect(&rc);
            if (rc.right == rc.left || rc.bottom == rc.top) continue; // dropped
        }
        owned.release();
        if (pGroup) {
            // The first empty place of the group takes it.
            BOOL placed = FALSE;
            // A dropped child leaves its place free and the next one takes it, so the order holds
            // and the gaps gather at the end. With no free place the stroke is appended, and
            // deleted if the group refuses it.
            for (int i = 0; i < pGroup->GetChildCount() && !placed; ++i)
                if (!pGroup->GetChild(i)) placed = pGroup->SetChildAt(i, stroke);
            if (!placed && !pGroup->AddChild(stroke, FALSE)) delete stroke;
        } else {
            AddStroke(stroke);
        }
    }
}

// Fills in orientation, paper and extent of a version 1 or 2 design without reading a stroke.
// Nothing of the document changes until length, signature and version have passed; a version 3
// file gives FALSE, as its fields are laid out differently.
BOOL CZaveveDoc::ReadDesignHeaderOnly(LPCTSTR pszPath) {
    CFile file;
    if (!file.Open(pszPath, CFile::modeRead | CFile::shareDenyWrite | CFile::typeBinary))
        return FALSE;
    BYTE head[kOldHeaderSize];
    try {
        CArchive ar(&file, CArchive::load | CArchive::bNoFlushOnDelete, 4096);
        if (ar.Read(head, kOldHeaderSize) != UINT(kOldHeaderSize)) return FALSE;
    } catch (CException* e) {
        e->Delete();
        return FALSE;
    }
    if (!IsDesignSignature(reinterpret_cast<const char*>(head + kBannerSize))) return FALSE;
    OldHeader h;
    h.Parse(head);
    if (h.version != 1 && h.version != 2) return FALSE;
    g_nLegacyVersion = h.version;
    m_bPortrait = h.portrait;
    CRect extent = h.extent;
    if (h.version == 2) {
        m_sizePaper = SIZE{h.paperWidth, h.paperHeight};
        m_nOldPaper = h.paperNumber;
    } else {
        m_nOldPaper = 0;
        m_pVavezHandler->SetLegacyPaper(0, 0, 0, h.portrait);
        m_pVavezHandler->GetLayoutSize(&m_sizePaper);
        extent = Tenths(extent);
    }
    m_rcDesign = extent;
    return TRUE;
}
