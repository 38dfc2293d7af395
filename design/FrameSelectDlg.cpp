/*
 * Lists the frame files of one category as owner-drawn thumbnails and shows the chosen frame over
 * a picture stroke in a live preview. The preview button holds the working frame settings: the
 * scale bars, the blur list, the link box and the centre button all end in a call on it that
 * changes the settings and invalidates it, and painting reads them back. Control values first pass
 * through UpdateData and DoDataExchange into the dialog's members and go to the preview from
 * there. Choosing a category rebuilds m_images and m_paths together, so one row number serves the
 * list and both arrays. The stroke must be set before the dialog opens, because OnInitDialog fills
 * the controls from what SetStroke stored.
 */
#include "design/FrameSelectDlg.h"

#include "draw/ImageFileStroke.h"
#include "draw/Stroke.h"
#include "platform/core/Exception.h"
#include "platform/core/File.h"
#include "platform/gdi/DC.h"
#include "platform/kst/ImageFilter.h"
#include "platform/kst/KstDIB.h"
#include "platform/kst/Sort.h"
#include "platform/kstctrl/KstComboBoxCtrl.h"
#include "platform/kstctrl/KstListBoxCtrl.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/PaintDC.h"
#include "platform/ui/WinApp.h"

#include <QCoreApplication>
#include <QDir>
#include <QListWidgetItem>
#include <QScrollBar>

#include <algorithm>
#include <cstring>

IMPLEMENT_DYNAMIC(CFramePreviewButton, CButton)
IMPLEMENT_DYNAMIC(CFrameSelectDlg, CDialogCommon)

namespace {
// Indexed by category like kTabFolders below: entry i of both tables belongs to tab i, so they
// must be reordered together.
constexpr UINT kTabCaptions[CFrameSelectDlg::kCategories] = {25817, 25818, 25819};
constexpr UINT kTabFolders[CFrameSelectDlg::kCategories] = {25814, 25815, 25816};
constexpr UINT IDS_FRAME_ROOT = 25843;
// Pixels of one item of the frame list.
constexpr int kItemHeight = 110;
// A frame file begins with these four bytes, followed at offset 4 by the version as a 32-bit
// number. AddFrameFile leaves out a file in which either differs.
constexpr const char kSignature[4] = {'K', 'X', 'P', 'F'};
constexpr DWORD kFrameFileVersion = 0x00010000;

CString ResString(UINT nID) {
    CString s;
    s.LoadString(nID);
    return s;
}

// One folder for all dialogs, created at the first call. While it is empty, GetFrameFolder works
// out the normal place.
CString& FolderOverride() {
    static CString folder;
    return folder;
}

// A resource path written with backslashes, as a folder of this system.
CString Slashed(const CString& s) {
    QString q = s.q();
    q.replace(u'\\', u'/');
    return CString(q);
}

// A null stroke gives an empty rectangle at the origin, so callers can test the size instead of
// the pointer.
CRect BoundsOf(const CStroke* pStroke) {
    RECT rc{};
    if (pStroke) pStroke->GetBoundRect(&rc);
    return CRect(rc);
}
} // namespace

// ---------------------------------------------------------------- the preview

BEGIN_MESSAGE_MAP(CFramePreviewButton, CButton)
ON_WM_PAINT()
ON_WM_LBUTTONDOWN()
ON_WM_MOUSEMOVE()
ON_WM_LBUTTONUP()
ON_WM_SETCURSOR()
END_MESSAGE_MAP()

CFramePreviewButton::CFramePreviewButton() = default;
CFramePreviewButton::~CFramePreviewButton() = default;

// The settings are read before the load and put back after it, so trying another frame leaves the
// picture's placement, scale and blur as the user set them.
BOOL CFramePreviewButton::LoadFrame(LPCTSTR pszPath) {
    const int sx = m_frame.GetScaleX(), sy = m_frame.GetScaleY(), blur = m_frame.GetBlur();
    const POINT offset = m_frame.GetOffset();
    const SIZE stored = m_frame.GetStoredSize();
    const BOOL loaded = m_frame.LoadFrameFile(pszPath);
    if (loaded) {
        m_frame.SetScale(sx, sy);
        m_frame.SetBlur(blur);
        m_frame.SetStoredSize(stored);
        m_frame.SetOffset(offset);
        Repaint(TRUE);
    }
    return loaded;
}

void CFramePreviewButton::SetScale(int nHorizontal, int nVertical) {
    m_frame.SetScale(nHorizontal, nVertical);
    Repaint(FALSE);
}

void CFramePreviewButton::SetBlur(int nLevel) {
    m_frame.SetBlur(nLevel);
    Repaint(FALSE);
}

void CFramePreviewButton::CenterPicture() {
    m_frame.CenterPicture();
    Repaint(FALSE);
}

// The settings may be changed before the window exists, so without a handle there is simply
// nothing to invalidate.
void CFramePreviewButton::Repaint(BOOL bErase) {
    if (GetSafeHwnd()) Invalidate(bErase);
}

// Fits the picture into the button with its proportions kept. A 400x300 picture in a 200x200
// button differs by 200 across and 100 down, so the width decides: w = 200, h = 300 * 200 / 400 =
// 150, placed 25 pixels down. An empty picture or button gives the whole button rectangle.
CRect CFramePreviewButton::DrawnRect(const CRect& rcButton) const {
    const CRect bounds = BoundsOf(m_pStroke);
    const int W = std::abs(bounds.Width()), H = std::abs(bounds.Height());
    const int bw = rcButton.Width(), bh = rcButton.Height();
    if (W <= 0 || H <= 0 || bw <= 0 || bh <= 0) return rcButton;
    int w, h;
    // The side whose size differs more from the button's decides.
    if (std::abs(H - bh) > std::abs(W - bw)) {
        // The product is formed in 64 bits because a picture size in its own units times a pixel
        // size could overflow an int.
        w = int(qint64(W) * bh / H);
        h = bh;
    } else {
        h = int(qint64(H) * bw / W);
        w = bw;
    }
    // The side chosen above can make the other one too long. A 220x50 picture in a 200x200 button
    // first becomes 880x200; this step brings it to 200x45.
    if (w > bw) {
        h = int(qint64(h) * bw / w);
        w = bw;
    }
    if (h > bh) {
        w = int(qint64(w) * bh / h);
        h = bh;
    }
    const int x = rcButton.left + (bw - w) / 2, y = rcButton.top + (bh - h) / 2;
    // A very flat or narrow picture can come out as 0 pixels on one side; at least 1 is kept so
    // that the bitmap made from this rectangle has a size.
    return CRect(x, y, x + std::max(1, w), y + std::max(1, h));
}

// Composes picture and frame in a 24-bit bitmap and copies it to the button in one go. If the
// bitmap cannot be made, filled or copied, composed stays FALSE and the same drawing is done
// directly on the button.
void CFramePreviewButton::DrawPreview(CDC* pDC, const CRect& rcButton) {
    pDC->FillSolidRect(&rcButton, GetSysColor(COLOR_BTNFACE));
    if (!m_pStroke) return;
    const CRect drawn = DrawnRect(rcButton);
    CKstDIB dib;
    BOOL composed = FALSE;
    try {
        if (dib.Create(drawn.Width(), drawn.Height(), 24) && dib.GetDC()) {
            CDC* work = dib.GetDC();
            // Filled while the bitmap still counts in pixels; after the mapping below, these sizes
            // would be taken as picture units.
            work->FillSolidRect(0, 0, drawn.Width(), drawn.Height(), RGB(255, 255, 255));
            if (m_pPalette) m_pPalette->SelectPalette(pDC, FALSE);
            // The picture is drawn in its own units into the bitmap.
            const CRect bounds = BoundsOf(m_pStroke);
            // The mode comes before the extents because GDI ignores extents under MM_TEXT. With
            // bounds 4000 units wide and a bitmap 200 pixels wide, 20 units then fall on one
            // pixel.
            work->SetMapMode(MM_ANISOTROPIC);
            work->SetWindowOrg(bounds.left, bounds.top);
            work->SetWindowExt(bounds.Width(), bounds.Height());
            work->SetViewportOrg(0, 0);
            work->SetViewportExt(drawn.Width(), drawn.Height());
            m_frame.Draw(work, bounds, m_pStroke);
            work->SetMapMode(MM_TEXT);
            const int old = pDC->SetStretchBltMode(COLORONCOLOR);
            composed = dib.BltFast(pDC, drawn.left, drawn.top, drawn.Width(), drawn.Height());
            pDC->SetStretchBltMode(old);
            if (m_pPalette) m_pPalette->UnSelectPalette(pDC);
        }
    } catch (CException* e) {
        // The exception is dropped here, since the direct drawing below takes over; a CException
        // caught by pointer has to be deleted by its catcher.
        e->Delete();
    } catch (const std::bad_alloc&) {
    }
    if (!composed) {
        // No room for the bitmap: straight onto the button.
        const CRect bounds = BoundsOf(m_pStroke);
        // SaveDC and RestoreDC enclose the change of mapping, so the caller gets its device
        // context back in its former units.
        const int saved = pDC->SaveDC();
        pDC->SetMapMode(MM_ANISOTROPIC);
        pDC->SetWindowOrg(bounds.left, bounds.top);
        pDC->SetWindowExt(bounds.Width(), bounds.Height());
        pDC->SetViewportOrg(rcButton.left, rcButton.top);
        pDC->SetViewportExt(rcButton.Width(), rcButton.Height());
        m_frame.Draw(pDC, bounds, m_pStroke);
        pDC->RestoreDC(saved);
    }
}

void CFramePreviewButton::OnPaint() {
    CPaintDC dc(this);
    CRect rc;
    GetClientRect(&rc);
    DrawPreview(&dc, rc);
}

// The capture keeps moves and the release coming here even when the mouse leaves the button, so a
// drag cannot be left open that way. m_ptLast starts at the press, which makes the first move
// count from there.
void CFramePreviewButton::OnLButtonDown(UINT, CPoint point) {
    SetCapture();
    m_bDragging = TRUE;
    m_ptPress = m_ptLast = point;
    m_delta = POINT{0, 0};
    // The softening is slow: it comes back when the picture is let go.
    m_nSavedBlur = m_frame.GetBlur();
    m_frame.SetBlur(0);
}

// Turns the step since the last point into picture units and moves the frame's offset by it. The
// difference is old minus new: 10 pixels to the right in a client area 200 wide, over bounds 4000
// wide, gives -10 * 4000 / 200 = -200. A client side of 0 gives no movement instead of a division
// by zero.
void CFramePreviewButton::Pan(CPoint point) {
    CRect client;
    GetClientRect(&client);
    const CRect bounds = BoundsOf(m_pStroke);
    POINT delta{m_ptLast.x - point.x, m_ptLast.y - point.y};
    delta.x = client.Width() ? int(qint64(delta.x) * bounds.Width() / client.Width()) : 0;
    delta.y = client.Height() ? int(qint64(delta.y) * bounds.Height() / client.Height()) : 0;
    m_delta = delta;
    m_frame.MoveOffset(nullptr, delta);
    // Each call handles just the step since the previous one; without this the whole distance
    // would be added again at every move.
    m_ptLast = point;
}

void CFramePreviewButton::OnMouseMove(UINT, CPoint point) {
    if (!m_bDragging || point == m_ptLast) return;
    Pan(point);
    Repaint(FALSE);
}

void CFramePreviewButton::OnLButtonUp(UINT, CPoint point) {
    if (!m_bDragging) return;
    m_bDragging = FALSE;
    // A repaint is due when the picture was let go at a new point, or when a blur above 0 returns,
    // since drawings made during the drag lacked it. With blur 0 and no further movement the
    // button already shows the final state, so the other branch only restores the level.
    if (m_nSavedBlur > 0 || point != m_ptLast) {
        if (point != m_ptLast) Pan(point);
        if (m_nSavedBlur >= 0) m_frame.SetBlur(m_nSavedBlur);
        Repaint(FALSE);
    } else if (m_nSavedBlur >= 0) {
        m_frame.SetBlur(m_nSavedBlur);
    }
    // Back to -1, the mark for no drag in progress, after the level has been given back to the
    // frame.
    m_nSavedBlur = -1;
    ::ReleaseCapture();
}

// The hand is loaded once and kept: first from the program's resources, then the system's own.
// Returning TRUE ends the handling, so the base class does not set its cursor over it.
BOOL CFramePreviewButton::OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message) {
    if (nHitTest == HTCLIENT) {
        if (!m_hHand && AfxGetApp()) m_hHand = AfxGetApp()->LoadCursor(kHandCursor);
        if (!m_hHand) m_hHand = LoadCursorFromSystem(IDC_HAND);
        if (m_hHand) {
            ::SetCursor(m_hHand);
            return TRUE;
        }
    }
    return CButton::OnSetCursor(pWnd, nHitTest, message);
}

// ---------------------------------------------------------------- the dialog

BEGIN_MESSAGE_MAP(CFrameSelectDlg, CDialogCommon)
ON_NOTIFY(TCN_SELCHANGE, CFrameSelectDlg::IDC_TABS, OnTabChanged)
ON_MESSAGE(WM_QUERYNEWPALETTE, OnQueryNewPalette)
ON_MESSAGE(WM_PALETTECHANGED, OnPaletteChanged)
END_MESSAGE_MAP()

BEGIN_EVENTSINK_MAP(CFrameSelectDlg, CDialogCommon)
ON_EVENT(CFrameSelectDlg, CFrameSelectDlg::IDC_FRAMES, 1, OnFrameSelected, VTS_I4)
ON_EVENT(CFrameSelectDlg, CFrameSelectDlg::IDC_FRAMES, 5, OnDrawItem,
         VTS_HANDLE VTS_PI4 VTS_I4 VTS_I4 VTS_I4)
ON_EVENT(CFrameSelectDlg, CFrameSelectDlg::IDC_SCALE_X, 2, OnScaleXChanged, VTS_I4)
ON_EVENT(CFrameSelectDlg, CFrameSelectDlg::IDC_SCALE_Y, 2, OnScaleYChanged, VTS_I4)
ON_EVENT(CFrameSelectDlg, CFrameSelectDlg::IDC_BLUR, 9, OnBlurChosen, VTS_I4)
END_EVENTSINK_MAP()

CFrameSelectDlg::CFrameSelectDlg(CWnd* pParent) : CDialogCommon(IDD, pParent) {}

CFrameSelectDlg::~CFrameSelectDlg() {
    ClearFrameList();
}

// A folder set by SetFrameFolder wins. Otherwise the resource text, or the built-in path if that
// is empty, is taken relative to the program's folder; an absolute path passes through
// QDir::filePath unchanged.
CString CFrameSelectDlg::GetFrameFolder() {
    if (!FolderOverride().IsEmpty()) return FolderOverride();
    CString root = Slashed(ResString(IDS_FRAME_ROOT));
    if (root.IsEmpty()) root = "Template/PCBFRM/";
    return CString(QDir(QCoreApplication::applicationDirPath()).filePath(root.q()));
}

// The slash is added because CategoryFolder joins its part directly to this text. An empty folder
// stays empty and so brings the normal place back.
void CFrameSelectDlg::SetFrameFolder(const CString& folder) {
    QString f = folder.q();
    if (!f.isEmpty() && !f.endsWith(u'/')) f += u'/';
    FolderOverride() = CString(f);
}

CString CFrameSelectDlg::CategoryFolder(int nCategory) {
    if (nCategory < 0 || nCategory >= kCategories) return CString();
    return GetFrameFolder() + Slashed(ResString(kTabFolders[nCategory]));
}

// A stroke that already has a frame hands its settings to the preview and the dialog's fields. One
// without a frame keeps the default scale and blur and gives only its size to the preview's frame.
void CFrameSelectDlg::SetStroke(CStroke* pStroke) {
    m_pStroke = pStroke;
    m_preview.SetStroke(pStroke);
    if (!pStroke) return;
    CFrameMaskData frame;
    if (pStroke->GetFrame(&frame)) {
        m_preview.GetFrame().Copy(frame);
        m_nScaleX = frame.GetScaleX();
        m_nScaleY = frame.GetScaleY();
        m_nBlur = frame.GetBlur();
        // The link is not taken from the stroke but inferred: 120 and 120 open linked, 120 and 80
        // open separate.
        m_bLinked = m_nScaleX == m_nScaleY;
    } else {
        const CRect bounds = BoundsOf(pStroke);
        m_preview.GetFrame().SetStoredSize(SIZE{bounds.Width(), bounds.Height()});
    }
}

void CFrameSelectDlg::DoDataExchange(CDataExchange* pDX) {
    CDialogCommon::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_TABS, m_tabs);
    DDX_Control(pDX, IDC_FRAMES, m_list);
    DDX_Control(pDX, IDC_SCALE_X, m_scaleX);
    DDX_Control(pDX, IDC_SCALE_Y, m_scaleY);
    DDX_Control(pDX, IDC_PREVIEW, m_preview);
    if (pDX->m_bSaveAndValidate) {
        // Whatever the bars hold, the members stay within 1 to 999, so a scale of 0 never reaches
        // the frame from here.
        m_nScaleX = std::clamp(int(m_scaleX.GetValue()), 1, 999);
        m_nScaleY = std::clamp(int(m_scaleY.GetValue()), 1, 999);
        m_bLinked = IsDlgButtonChecked(IDC_LINKED) != 0;
        CWnd* blur = GetDlgItem(IDC_BLUR);
        auto* combo = blur ? dynamic_cast<KstComboBoxCtrl*>(blur->GetWidget()) : nullptr;
        // The row number is the blur level. No selection (-1) or a missing list counts as level 0.
        m_nBlur = combo ? std::max(0, combo->currentIndex()) : 0;
        return;
    }
    // Marks that the program, not the user, is setting the bars. Should SetValue raise a change
    // event, its handler would otherwise read both bars back at once: with 150/150 to be shown
    // over 100/100, setting X would fetch the old Y of 100 into m_nScaleY before it was written.
    m_bFilling = TRUE;
    m_scaleX.SetValue(m_nScaleX);
    m_scaleY.SetValue(m_nScaleY);
    CheckDlgButton(IDC_LINKED, m_bLinked ? 1 : 0);
    if (CWnd* blur = GetDlgItem(IDC_BLUR))
        if (auto* combo = dynamic_cast<KstComboBoxCtrl*>(blur->GetWidget())) {
            // OnBlurChosen does not look at m_bFilling, so the list's signals are held back
            // instead.
            combo->blockSignals(true);
            combo->setCurrentIndex(std::clamp(m_nBlur, 0, 2));
            combo->blockSignals(false);
        }
    m_bFilling = FALSE;
}

BOOL CFrameSelectDlg::OnInitDialog() {
    CDialogCommon::OnInitDialog();
    for (int i = 0; i < kCategories; ++i)
        m_tabs.InsertItem(i, ResString(kTabCaptions[i]));
    m_tabs.SetCurSel(m_nCategory);
    // The order of these texts fixes the levels: 0 none, 1 narrow, 2 wide. They must be in the
    // list before UpdateData(FALSE) below, which selects by row number.
    if (CWnd* blur = GetDlgItem(IDC_BLUR))
        if (auto* combo = dynamic_cast<KstComboBoxCtrl*>(blur->GetWidget()))
            for (const char* level : {"なし", "狭く", "広く"})
                combo->addItem(QString::fromUtf8(level));
    // Owner drawing and the row height are set before the list is filled.
    if (auto* list = dynamic_cast<KstListBoxCtrl*>(m_list.GetWidget())) {
        list->SetOwnerDraw(true, kItemHeight);
        list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    }
    FillFrameList();
    m_preview.SetStroke(m_pStroke);
    UpdateData(FALSE);
    // While linked, Y leads and X follows, so only the Y bar can be used.
    EnableCtrl(IDC_SCALE_X, !m_bLinked);
    m_palette.CreateHalftonePalette();
    m_palette.Bind(this);
    m_preview.SetPalette(&m_palette);
    // A stroke with a frame can be confirmed at once; otherwise OK waits until OnFrameSelected has
    // a frame to offer.
    EnableCtrl(IDOK, m_pStroke && m_pStroke->HasFrame());
    return TRUE;
}

// Both arrays are emptied together because a row number indexes the two of them.
void CFrameSelectDlg::ClearFrameList() {
    m_images.clear();
    m_paths.RemoveAll();
}

// Collects the category's files, sorts their paths and adds them one by one. A file that matches
// both name patterns still appears once in the folder's list.
void CFrameSelectDlg::FillFrameList() {
    ClearFrameList();
    const QDir folder(CategoryFolder(m_nCategory).q());
    CStringArray paths;
    for (const QFileInfo& info :
         folder.entryInfoList({QStringLiteral("*.KPF"), QStringLiteral("*.kpf")},
                              QDir::Files | QDir::NoDotAndDotDot))
        paths.Add(CString(info.absoluteFilePath()));
    if (paths.GetSize() > 1) {
        CSort sort(1);
        sort.SetSortInfo(4, 1, 1, 1, 0, 0);
        sort.DoSort(paths, 0, 0, 0);
    }
    if (m_list.GetSafeHwnd()) m_list.ResetContent();
    // A rejected file takes no row. If the third of five files is not a frame, the fourth gets
    // index 2, so later lookups must use m_paths and not a position in the folder.
    for (int i = 0; i < paths.GetSize(); ++i)
        AddFrameFile(paths[i]);
}

// Adds one file to the images, the paths and the list, or to none of them when the head is too
// short, the signature or version differs, or the image cannot be read. Exceptions end here too,
// so one bad file does not stop the rest of the category from loading.
BOOL CFrameSelectDlg::AddFrameFile(const CString& path) {
    try {
        CFile file(path, CFile::modeRead | CFile::shareDenyWrite | CFile::typeBinary);
        BYTE head[16];
        if (file.Read(head, sizeof head) != sizeof head) return FALSE;
        DWORD version = 0;
        // Copied because the bytes in the buffer need not be aligned for a DWORD. On a
        // little-endian machine the accepted version is stored as 00 00 01 00.
        std::memcpy(&version, head + 4, 4);
        if (std::memcmp(head, kSignature, 4) != 0 || version != kFrameFileVersion) return FALSE;
        auto image = std::make_unique<CKstDefaultFilterCB>();
        // Reading goes on behind the 16 bytes of the head, so the checks above also set the
        // position at which the image starts.
        if (!image->ReadFile(&file, -1)) return FALSE;
        m_images.push_back(std::move(image));
        m_paths.Add(path);
        if (m_list.GetSafeHwnd()) {
            m_list.AddString(path);
            // An item is as wide as the list, however long its path.
            if (auto* list = dynamic_cast<KstListBoxCtrl*>(m_list.GetWidget()))
                if (QListWidgetItem* item = list->item(list->count() - 1))
                    item->setSizeHint(QSize(list->viewport()->width(), kItemHeight));
        }
        return TRUE;
    } catch (CException* e) {
        e->Delete();
    } catch (const std::bad_alloc&) {
    }
    return FALSE;
}

CString CFrameSelectDlg::GetFramePath(int nIndex) {
    return nIndex >= 0 && nIndex < m_paths.GetSize() ? m_paths[nIndex] : CString();
}

// The image stays owned by the dialog. The pointer is good only until the list is cleared, which a
// change of category does.
const CKstDefaultFilterCB* CFrameSelectDlg::GetFrameImage(int nIndex) const {
    return nIndex >= 0 && nIndex < int(m_images.size()) ? m_images[size_t(nIndex)].get() : nullptr;
}

// The smaller of the two ratios is used so that both sides fit. A 400x200 image in a 100x100
// rectangle has ratios 0.25 and 0.5, giving 100x50 placed 25 pixels down. Small images are
// enlarged in the same way.
CRect CFrameSelectDlg::ThumbnailRect(const CRect& rc, SIZE image) {
    const int w = rc.Width(), h = rc.Height();
    if (image.cx <= 0 || image.cy <= 0 || w <= 0 || h <= 0) return rc;
    const float s = std::min(float(w) / float(image.cx), float(h) / float(image.cy));
    const int dw = int(float(image.cx) * s), dh = int(float(image.cy) * s);
    const int x = rc.left + (w - dw) / 2, y = rc.top + (h - dh) / 2;
    return CRect(x, y, x + dw, y + dh);
}

void CFrameSelectDlg::DrawFrameThumbnail(CDC* pDC, const CRect& rc,
                                         const CKstDefaultFilterCB& image) {
    const CSize extent = image.GetExtent();
    const CRect drawn = ThumbnailRect(rc, SIZE{extent.cx, extent.cy});
    m_palette.SelectPalette(pDC, FALSE);
    if (image.GetKind() != 1) pDC->FillSolidRect(&drawn, RGB(255, 255, 255));
    DrawStoredPicture(pDC, image, drawn);
    m_palette.UnSelectPalette(pDC);
}

// Actions 1 and 2 repaint the whole item, while action 4 touches only the focus rectangle. State
// bit 1 means selected and bit 0x10 focused.
void CFrameSelectDlg::OnDrawItem(HDC hDC, RECT* pRect, long nIndex, long nAction, long nState) {
    CDC* pDC = CDC::FromHandle(hDC);
    if (!pDC || !pRect) return;
    const CRect item(*pRect);
    const BOOL selected = (nState & 1) != 0, focus = (nState & 0x10) != 0;
    const int mode = pDC->SetBkMode(TRANSPARENT);
    if (nAction == 1 || nAction == 2) {
        CRect face = item;
        face.DeflateRect(1, 1);
        pDC->FillSolidRect(&face, GetSysColor(COLOR_BTNFACE));
        const COLORREF light = GetSysColor(COLOR_BTNHIGHLIGHT), dark = GetSysColor(COLOR_BTNSHADOW);
        // Swapping light and dark makes a selected item look pressed in; the shift by one pixel
        // below moves its picture along with it.
        pDC->Draw3dRect(&face, selected ? dark : light, selected ? light : dark);
        face.DeflateRect(2, 2);
        if (selected) face.OffsetRect(1, 1);
        if (const CKstDefaultFilterCB* image = GetFrameImage(int(nIndex))) {
            CRect content = face;
            content.DeflateRect(3, 3);
            DrawFrameThumbnail(pDC, content, *image);
        }
    }
    // GDI draws the focus rectangle by XOR, so action 4 needs no look at the state: the same call
    // shows the rectangle and, repeated, removes it.
    if ((nAction == 1 && focus) || nAction == 4) {
        CRect r = item;
        r.DeflateRect(4, 4);
        pDC->DrawFocusRect(&r);
    }
    pDC->SetBkMode(mode);
}

// An index outside the list gives an empty path and changes nothing, neither the preview nor the
// OK button.
void CFrameSelectDlg::OnFrameSelected(long nIndex) {
    const CString path = GetFramePath(int(nIndex));
    if (path.IsEmpty()) return;
    m_preview.LoadFrame(path);
    EnableCtrl(IDOK, TRUE);
}

void CFrameSelectDlg::ChooseFrame(int nIndex) {
    if (auto* list = dynamic_cast<KstListBoxCtrl*>(m_list.GetWidget())) list->Select(nIndex);
    OnFrameSelected(nIndex);
}

// Setting a tab from code sends no TCN_SELCHANGE, so the handler is called directly.
void CFrameSelectDlg::ChooseCategory(int nCategory) {
    m_tabs.SetCurSel(nCategory);
    LRESULT result = 0;
    OnTabChanged(nullptr, &result);
}

void CFrameSelectDlg::UpdateScaleFields() {
    UpdateData(FALSE);
}

void CFrameSelectDlg::OnScaleXChanged(long) {
    if (m_bFilling) return;
    UpdateData(TRUE);
    m_preview.SetScale(m_nScaleX, m_nScaleY);
}

// When linked, a Y of 120 is copied to X and both are written back to the bars. That write runs
// under m_bFilling, so it does not lead back into this handler.
void CFrameSelectDlg::OnScaleYChanged(long) {
    if (m_bFilling) return;
    UpdateData(TRUE);
    if (m_bLinked) {
        m_nScaleX = m_nScaleY;
        UpdateScaleFields();
    }
    m_preview.SetScale(m_nScaleX, m_nScaleY);
}

void CFrameSelectDlg::OnBlurChosen(long) {
    UpdateData(TRUE);
    m_preview.SetBlur(m_nBlur);
}

// Handles the link box and the centre button here and passes everything else to the base class. A
// double click counts like a click, so a quick second press on the box is not lost.
BOOL CFrameSelectDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
    const UINT id = LOWORD(wParam), code = HIWORD(wParam);
    if (id == IDC_LINKED && (code == BN_CLICKED || code == BN_DOUBLECLICKED)) {
        // The old state is kept because UpdateData overwrites m_bLinked. Only a fresh tick with
        // unequal scales acts: 80 across and 120 down become 120 and 120. Removing the tick leaves
        // the scales alone.
        const BOOL was = m_bLinked;
        UpdateData(TRUE);
        if (m_bLinked && !was && m_nScaleX != m_nScaleY) {
            m_nScaleX = m_nScaleY;
            UpdateScaleFields();
            m_preview.SetScale(m_nScaleX, m_nScaleY);
        }
        EnableCtrl(IDC_SCALE_X, !m_bLinked);
        return TRUE;
    }
    if (id == IDC_CENTRE && code == BN_CLICKED) {
        m_preview.CenterPicture();
        return TRUE;
    }
    return CDialogCommon::OnCommand(wParam, lParam);
}

// A missing selection or the tab already shown does not reload the files. The preview is not
// touched, so a frame chosen in one category stays chosen while the user looks through another.
void CFrameSelectDlg::OnTabChanged(NMHDR*, LRESULT* pResult) {
    const int tab = m_tabs.GetCurSel();
    if (tab >= 0 && tab != m_nCategory) {
        m_nCategory = tab;
        m_list.ResetContent();
        FillFrameList();
    }
    if (pResult) *pResult = 0;
}

LRESULT CFrameSelectDlg::OnQueryNewPalette(WPARAM, LPARAM) {
    if (m_palette.OnQueryNewPalette()) Invalidate(FALSE);
    return 0;
}

// For this message wParam holds the window that changed the palette. It is passed on to m_palette,
// whose answer decides whether the dialog is redrawn.
LRESULT CFrameSelectDlg::OnPaletteChanged(WPARAM wParam, LPARAM) {
    if (m_palette.OnPaletteChanged(CWnd::FromHandle(reinterpret_cast<HWND>(wParam))))
        Invalidate(FALSE);
    return 0;
}
