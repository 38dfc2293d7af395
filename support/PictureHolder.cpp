/*
 * Detects what kind of picture a file is, loads it into a holder and draws it scaled. LoadFile
 * asks GetFileFilterType when the caller gives no type, clears the holder, and then keeps a copy
 * of the bitmap or metafile; for a design file it keeps just the path and paper size. Draw picks
 * its way by the content kind and reaches design files last, through their filter type. The design
 * functions live in one process-wide record, which has to be set before a design file is loaded or
 * drawn.
 */
#include "support/PictureHolder.h"

#include "platform/core/Exception.h"
#include "platform/core/File.h"
#include "platform/gdi/DC.h"
#include "platform/gdi/GdiObject.h"
#include "platform/kst/ImageFilter.h"
#include "platform/kst/KstDIB.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QThread>

#include <fcntl.h>

#include <cmath>
#include <cstring>
#include <memory>

namespace {

// How long a file that another program holds is tried again.
constexpr qint64 kLockedRetryMs = 2000;
// With a limit of 2000 ms and this pause, a locked file is tried about 100 times at most.
constexpr unsigned long kRetryPauseMs = 20;

// Where a design file keeps its signature, and the two signatures.
constexpr int kSignatureOffset = 48;
// The signature covers bytes 48 to 63, so a file shorter than 64 bytes cannot match. The arrays
// have one more char for the literal's terminating zero, which is not compared.
constexpr int kSignatureSize = 16;
constexpr char kDesignSignature[kSignatureSize + 1] = "TOMU\xA0ZORAREFILE";
// The literal is split because B is a hex digit: unsplit, the escape before it would take in the B
// as well.
constexpr char kOldDesignSignature[kSignatureSize + 1] = "TOMU\xA0"
                                                         "BUNF~WIN  ";

PictureDesignFileServices& Services() {
    static PictureDesignFileServices services;
    return services;
}

// Linux has no sharing modes; another program's write lock on the file stands
// for them: a file being written by someone else is not read yet.
bool IsWriteLockedElsewhere(int fd) {
    // Asks whether a read lock on the whole file (length 0 means up to its end) would be refused.
    // Read locks of others do not conflict with it, so just a write lock is reported. When the
    // query itself fails, the file counts as unlocked.
    struct flock lock = {};
    lock.l_type = F_RDLCK;
    lock.l_whence = SEEK_SET;
    lock.l_start = 0;
    lock.l_len = 0;
    if (::fcntl(fd, F_OFD_GETLK, &lock) != 0) return false;
    return lock.l_type != F_UNLCK;
}

// Opens the file for reading, waiting for a lock of another program to go;
// FALSE on any other failure or when the time runs out.
BOOL OpenWhenFree(CFile& file, LPCTSTR pszPath) {
    QElapsedTimer timer;
    timer.start();
    for (;;) {
        CFileException error;
        bool locked = false;
        if (file.Open(pszPath, CFile::modeRead | CFile::shareDenyWrite | CFile::typeBinary,
                      &error)) {
            // Such a lock does not stop the open from succeeding, so it is tested afterwards on
            // the open handle. The file is closed again before the pause, because the next round
            // opens it anew.
            if (!IsWriteLockedElsewhere(file.m_hFile)) return TRUE;
            file.Abort();
            locked = true;
        } else {
            locked = error.m_cause == CFileException::sharingViolation;
        }
        // The time is checked after the attempt, so even a slow first open gets its full try. A
        // failure other than a lock, such as missing rights, ends the loop without waiting.
        if (!locked || timer.elapsed() >= kLockedRetryMs) return FALSE;
        QThread::msleep(kRetryPauseMs);
    }
}

// The image filters go first; the design signature is looked for when none of them knows the file.
int DetectOpenFile(CFile& file) {
    CKstImageFilterManager manager;
    int type = manager.GetFilterType(&file);
    if (type != KIF_TYPE_NONE) return type;
    char sig[kSignatureSize];
    // Seeking from the beginning makes the result independent of where the filter detection left
    // the file position.
    file.Seek(kSignatureOffset, CFile::begin);
    if (file.Read(sig, kSignatureSize) != UINT(kSignatureSize)) return KIF_TYPE_NONE;
    if (std::memcmp(sig, kDesignSignature, kSignatureSize) == 0 ||
        std::memcmp(sig, kOldDesignSignature, kSignatureSize) == 0)
        return KIF_TYPE_DESIGN;
    return KIF_TYPE_NONE;
}

} // namespace

int GetFileFilterType(LPCTSTR pszPath) {
    if (!pszPath || !*pszPath) return KIF_TYPE_NONE;
    const QFileInfo info(QString::fromUtf8(pszPath));
    // A missing path or a folder is answered here, before the opening loop.
    if (!info.exists() || !info.isFile()) return KIF_TYPE_NONE;
    CFile file;
    if (!OpenWhenFree(file, pszPath)) return KIF_TYPE_NONE;
    int type = KIF_TYPE_NONE;
    try {
        type = DetectOpenFile(file);
    } catch (CException* e) {
        // A read error during detection becomes "unknown kind"; the caught exception object has to
        // be deleted by its catcher.
        e->Delete();
        type = KIF_TYPE_NONE;
    }
    // Abort closes the file without throwing, which Close could do.
    file.Abort();
    return type;
}

// Replaces the whole record. An entry left null disables its part: without getPaperSize loading a
// design throws, without draw Draw returns FALSE.
void SetPictureDesignFileServices(const PictureDesignFileServices& services) {
    Services() = services;
}

const PictureDesignFileServices& GetPictureDesignFileServices() {
    return Services();
}

void DrawPictureFrame(CDC* pDC, const RECT& rc, COLORREF colour) {
    // Width 0 gives a line one device pixel wide under any mapping or zoom.
    CPen pen(PS_SOLID, 0, colour);
    CPen* old = pDC->SelectObject(&pen);
    CGdiObject* oldBrush = pDC->SelectStockObject(NULL_BRUSH);
    pDC->Rectangle(&rc);
    pDC->MoveTo(rc.left, rc.top);
    pDC->LineTo(rc.right, rc.bottom);
    pDC->MoveTo(rc.right, rc.top);
    pDC->LineTo(rc.left, rc.bottom);
    // The earlier brush and pen go back before the local pen is destroyed, since a pen must not be
    // deleted while selected.
    if (oldBrush) pDC->SelectObject(HGDIOBJ(oldBrush->m_hObject));
    pDC->SelectObject(old);
}

void SetMetaFilePlayState(CDC* pDC, SIZE window, const RECT& target) {
    // The mapping mode has to come first: the extents set below are ignored in the fixed-scale
    // modes.
    pDC->SetMapMode(MM_ANISOTROPIC);
    pDC->SetWindowExt(window);
    pDC->SetViewportExt(std::max(1, int(target.right - target.left)),
                        std::max(1, int(target.bottom - target.top)));
    pDC->SetViewportOrg(target.left, target.top);
    pDC->SetBkMode(OPAQUE);
    pDC->SetBkColor(RGB(255, 255, 255));
    pDC->SetTextColor(RGB(0, 0, 0));
    pDC->SetStretchBltMode(BLACKONWHITE);
    pDC->SetPolyFillMode(ALTERNATE);
    pDC->SetROP2(R2_COPYPEN);
}

CPictureHolder::CPictureHolder(int nBitmapMode) : m_nBitmapMode(nBitmapMode) {}

CPictureHolder::~CPictureHolder() {
    Clear();
}

// Also resets the display rectangle and the stretch flag, and both load methods call it, so the
// owner sets these after loading. The user data is forgotten but not freed; it stays the caller's.
// The bitmap mode survives.
void CPictureHolder::Clear() {
    delete m_pBitmap;
    m_pBitmap = nullptr;
    if (m_hMetaFile) DeleteMetaFile(m_hMetaFile);
    m_hMetaFile = nullptr;
    if (m_hEnhMetaFile) DeleteEnhMetaFile(m_hEnhMetaFile);
    m_hEnhMetaFile = nullptr;
    m_strPath.Empty();
    m_rcDisplay.SetRectEmpty();
    m_nFilterType = KIF_TYPE_NONE;
    m_sizePicture = CSize(0, 0);
    m_nContent = contentNone;
    m_bStretch = FALSE;
    m_pUserData = nullptr;
}

void CPictureHolder::LoadFile(LPCTSTR pszPath, int nFilterType, void* pUserData) {
    if (nFilterType == KIF_TYPE_NONE) nFilterType = GetFileFilterType(pszPath);
    Clear();
    if (nFilterType == KIF_TYPE_NONE) AfxThrowNotSupportedException();
    // A design leaves m_nContent at contentNone; Draw and IsEmpty recognise it by m_nFilterType.
    if (nFilterType == KIF_TYPE_DESIGN) {
        SIZE size{0, 0};
        const PictureDesignFileServices& services = Services();
        if (!services.getPaperSize || !services.getPaperSize(&size, pszPath, FALSE))
            AfxThrowNotSupportedException();
        m_sizePicture = size;
    } else {
        CKstImageFilterManager manager;
        CKstDefaultFilterCB reader(&manager);
        // The caller's type serves to tell designs from images; the reader is given KIF_TYPE_NONE,
        // not that type.
        if (!reader.ReadFile(pszPath, KIF_TYPE_NONE)) AfxThrowResourceException();
        switch (reader.GetKind()) {
        case KIF_IMAGE_DIB: {
            auto dib = std::make_unique<CKstDIB>(m_nBitmapMode);
            // The holder takes its own copy because the reader ends with this block. Until release
            // the unique_ptr owns it, so a throw leaks nothing.
            if (!reader.GetDIB() || !KsdCopyDIB(dib.get(), reader.GetDIB()))
                AfxThrowResourceException();
            m_sizePicture = dib->GetSize();
            m_pBitmap = dib.release();
            m_nContent = contentBitmap;
            break;
        }
        case KIF_IMAGE_METAFILE:
            m_hMetaFile = CopyMetaFile(reader.GetMetaFile());
            if (!m_hMetaFile) AfxThrowResourceException();
            m_sizePicture = reader.GetExtent();
            m_nContent = contentMetaFile;
            break;
        case KIF_IMAGE_ENHMETAFILE:
            m_hEnhMetaFile = CopyEnhMetaFile(reader.GetEnhMetaFile());
            if (!m_hEnhMetaFile) AfxThrowResourceException();
            m_sizePicture = reader.GetExtent();
            m_nContent = contentEnhMetaFile;
            break;
        default:
            AfxThrowResourceException();
        }
    }
    // Set last, after everything that can throw, so a failed load leaves the state that Clear
    // made.
    m_strPath = pszPath;
    m_nFilterType = nFilterType;
    m_pUserData = pUserData;
}

// The result has the bitmap filter type but an empty path, as it comes from no file.
void CPictureHolder::LoadBitmapResource(LPCTSTR pszName, BOOL bRotate) {
    Clear();
    auto dib = std::make_unique<CKstDIB>(m_nBitmapMode);
    if (!pszName || !KsdCreateDIBFromResource(pszName, dib.get())) AfxThrowResourceException();
    if (bRotate) {
        auto turned = std::make_unique<CKstDIB>(m_nBitmapMode);
        if (!KsdRollingDIB(dib.get(), turned.get())) AfxThrowResourceException();
        dib = std::move(turned);
    }
    m_sizePicture = dib->GetSize();
    m_pBitmap = dib.release();
    m_nFilterType = KIF_TYPE_BMP;
    m_nContent = contentBitmap;
}

CRect CPictureHolder::TargetRect() const {
    CRect target = m_rcDisplay;
    const int cx = m_sizePicture.cx, cy = m_sizePicture.cy;
    if (m_bStretch || cx <= 0 || cy <= 0 || (cx == target.Width() && cy == target.Height()))
        return target;
    // The smaller ratio makes the picture fit both ways. A 400 by 200 picture in a 100 by 100
    // rectangle at the origin gets min(0.25, 0.5) = 0.25, so 100 by 50, and the spare height puts
    // its top at 25.
    const double scale =
        std::min(double(target.Width()) / double(cx), double(target.Height()) / double(cy));
    const int width = int(double(cx) * scale + 0.5);
    const int height = int(double(cy) * scale + 0.5);
    const int left = target.left + (target.Width() - width) / 2;
    const int top = target.top + (target.Height() - height) / 2;
    return CRect(left, top, left + width, top + height);
}

BOOL CPictureHolder::Draw(CDC* pDC) {
    if (!pDC || m_rcDisplay.IsRectEmpty()) return FALSE;
    CRect target = TargetRect();
    switch (m_nContent) {
    case contentBitmap:
        return m_pBitmap && m_pBitmap->BltFast(pDC, target.left, target.top, target.Width(),
                                               target.Height(), !pDC->IsPrinting());
    case contentMetaFile: {
        if (!m_hMetaFile) return FALSE;
        // The metafile's own mapping is set in device units, so the target is
        // taken there from whatever mapping the caller uses.
        pDC->LPtoDP(&target);
        // If the caller's mapping has y growing upwards, the converted rectangle has its bottom
        // above its top; the extents need it the right way round.
        target.NormalizeRect();
        const int saved = pDC->SaveDC();
        CSize window = m_sizePicture;
        // A metafile without a usable extent is played one unit to one device pixel.
        if (window.cx == 0 || window.cy == 0) window = target.Size();
        SetMetaFilePlayState(pDC, window, target);
        const BOOL drawn = pDC->PlayMetaFile(m_hMetaFile);
        pDC->RestoreDC(saved);
        return drawn;
    }
    case contentEnhMetaFile:
        return m_hEnhMetaFile && pDC->PlayMetaFile(m_hEnhMetaFile, &target);
    default:
        break;
    }
    if (m_nFilterType != KIF_TYPE_DESIGN) return FALSE;
    const PictureDesignFileServices& services = Services();
    if (!services.draw) return FALSE;
    int value1 = 0, value2 = 0;
    // The user data is read as ints, so for a design it must be null or point to at least one int,
    // and to three when the first is 12. A record of 12, 5, 7 passes 5 and 7 to the preview; null
    // or another first int passes 0 and 0.
    if (const int* data = static_cast<const int*>(m_pUserData);
        data && data[0] == designUserDataTag) {
        value1 = data[1];
        value2 = data[2];
    }
    return services.draw(pDC, &target, m_strPath, TRUE, value1, value2);
}
