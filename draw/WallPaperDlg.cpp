#include "draw/WallPaperDlg.h"

#include "draw/ImageFileStroke.h"
#include "draw/PictureEffects.h"
#include "platform/gdi/DC.h"
#include "platform/kst/ImageFilter.h"
#include "platform/ui/CommonDialogs.h"
#include "platform/ui/MessageBox.h"
#include "support/BrowserSelectDlg.h"
#include "support/ColorPaletteHost.h"
#include "support/PictureChoice.h"
#include "support/PictureHolder.h"
#include "support/ViewerLink.h"

#include <QAbstractButton>
#include <QFile>
#include <QPainter>
#include <QPixmap>

#include <algorithm>

IMPLEMENT_DYNAMIC(CWallPaperDlg, CDialogCommon)

namespace {
// Larger files are no background a design keeps.
constexpr qint64 kMaxPictureFile = 64 * 1024 * 1024;
constexpr UINT kSources[] = {CWallPaperDlg::idNone, CWallPaperDlg::idPicture,
                             CWallPaperDlg::idColor};
constexpr UINT kLayouts[] = {CWallPaperDlg::idCentre, CWallPaperDlg::idTile,
                             CWallPaperDlg::idWhole};
} // namespace

BEGIN_MESSAGE_MAP(CWallPaperDlg, CDialogCommon)
ON_COMMAND_RANGE(CWallPaperDlg::idColor, CWallPaperDlg::idNone, OnSource)
ON_COMMAND_RANGE(CWallPaperDlg::idCentre, CWallPaperDlg::idWhole, OnLayout)
ON_BN_CLICKED(CWallPaperDlg::idColorButton, OnColorButton)
ON_BN_CLICKED(CWallPaperDlg::idChooseFile, OnChooseFile)
ON_MESSAGE(WM_PALETTE_COLOR, OnPaletteColor)
ON_REGISTERED_MESSAGE(CViewerLink::s_nNotifyMessage, OnBrowserMessage)
END_MESSAGE_MAP()

BEGIN_EVENTSINK_MAP(CWallPaperDlg, CDialogCommon)
ON_EVENT(CWallPaperDlg, CWallPaperDlg::idPreview, 1, OnPreviewDraw, VTS_HANDLE VTS_PI4 VTS_BSTR)
END_EVENTSINK_MAP()

CWallPaperDlg::CWallPaperDlg(CWnd* pParent) : CDialogCommon(IDD, pParent) {}
CWallPaperDlg::~CWallPaperDlg() {
    // A browser this dialog opened loses its owner and its category.
    CViewerLink& link = CViewerLink::Instance();
    if (m_bBrowserOpened && link.GetOwner() == m_hWndBrowserOwner) {
        link.ClearCategories();
        link.SetOwner(nullptr);
        link.Release();
    }
}

BOOL CWallPaperDlg::IsBitmap() const {
    return m_pPicture && m_pPicture->GetKind() == 1;
}

BOOL CWallPaperDlg::OnInitDialog() {
    CDialogCommon::OnInitDialog();
    GetDlgItem(idPreview)->SetProperty(16, VT_BSTR, "OwnerDraw");
    ShowChoice();
    UpdateControls();
    // The focus on the chosen source.
    if (CWnd* source = GetDlgItem(int(kSources[m_nSource >= 0 && m_nSource < 3 ? m_nSource : 2])))
        GotoDlgCtrl(source);
    return FALSE;
}

void CWallPaperDlg::ShowChoice() {
    for (int i = 0; i < 3; ++i) {
        CheckDlgButton(int(kSources[i]), m_nSource == i ? 1 : 0);
        CheckDlgButton(int(kLayouts[i]), m_nLayout == i ? 1 : 0);
    }
    // The colour button shows the colour.
    CWnd* button = GetDlgItem(idColorButton);
    if (auto* widget = button ? qobject_cast<QAbstractButton*>(button->GetWidget()) : nullptr) {
        QPixmap swatch(28, 12);
        swatch.fill(QColor(GetRValue(m_color), GetGValue(m_color), GetBValue(m_color)));
        QPainter(&swatch).drawRect(0, 0, 27, 11);
        widget->setIcon(QIcon(swatch));
        widget->setIconSize(swatch.size());
    }
}

void CWallPaperDlg::UpdateControls() {
    const BOOL picture = m_nSource == sourcePicture;
    EnableCtrl(idCentre, picture && IsBitmap());
    EnableCtrl(idTile, picture && IsBitmap());
    EnableCtrl(idWhole, picture);
    EnableCtrl(idChooseFile, picture);
    EnableCtrl(idColorButton, m_nSource == sourceColor);
    if (CWnd* preview = GetDlgItem(idPreview)) preview->Invalidate();
}

void CWallPaperDlg::OnSource(UINT nID) {
    for (int i = 0; i < 3; ++i)
        if (kSources[i] == nID) m_nSource = i;
    ShowChoice();
    UpdateControls();
}

void CWallPaperDlg::OnLayout(UINT nID) {
    m_nLayout = int(nID - idCentre);
    ShowChoice();
    UpdateControls();
}

void CWallPaperDlg::OnColorButton() {
    // The common palette under the button, without a transparent choice.
    ShowColorPaletteFor(this, GetDlgItem(idColorButton), FALSE, nullptr, int(m_color));
}

LRESULT CWallPaperDlg::OnPaletteColor(WPARAM, LPARAM lParam) {
    m_color = COLORREF(lParam);
    CloseColorPalette();
    m_nSource = sourceColor;
    ShowChoice();
    UpdateControls();
    return 0;
}

CString CWallPaperDlg::BrowserCategory() const {
    // The background pictures of the kinds that have them; the others none.
    if (m_nCategory < 0 || m_nCategory > 4) return CString();
    return CBrowserSelectDlg::CategoryName(m_nCategory, CBrowserSelectDlg::areaBackground);
}

void CWallPaperDlg::OnChooseFile() {
    if (IsImageBrowserUsed()) {
        // The choice arrives later as the browser's message.
        CViewerLink& link = CViewerLink::Instance();
        const CString category = BrowserCategory();
        if (!category.IsEmpty()) {
            link.ClearCategories();
            CStringArray words;
            words.Add(category);
            link.AddCategory(words);
        }
        CStringArray types;
        GetImageFileTypes(types);
        link.SetFileTypes(types);
        m_hWndBrowserOwner = GetSafeHwnd();
        m_bBrowserOpened = TRUE;
        link.SetOwner(m_hWndBrowserOwner);
        link.OpenCategories();
        return;
    }
    const CString path = ChoosePictureFileInDialog(this, TRUE);
    if (!path.IsEmpty()) TakeFile(path);
}

LRESULT CWallPaperDlg::OnBrowserMessage(WPARAM wParam, LPARAM) {
    if (!CViewerLink::NotifyMessage()) return 0;
    CViewerLink& link = CViewerLink::Instance();
    switch (wParam) {
    case CViewerLink::notifyClosed:
    case CViewerLink::notifyGone:
        link.Release();
        break;
    case CViewerLink::notifyChosen: {
        BeginWaitCursor();
        // A picture the filter cannot read is passed over without a word.
        TakeFile(link.GetSelectedPath(), TRUE);
        EndWaitCursor();
        break;
    }
    case CViewerLink::notifyMayTake:
        link.SetAcceptable(GetFileFilterType(link.GetSelectedPath()) != -1);
        break;
    default:
        break;
    }
    return 0;
}

BOOL CWallPaperDlg::TakeFile(const CString& path, BOOL bQuiet) {
    QFile file(path.q());
    QByteArray bytes;
    if (file.open(QIODevice::ReadOnly) && file.size() <= kMaxPictureFile) bytes = file.readAll();
    auto picture = std::make_unique<CKstDefaultFilterCB>();
    if (bytes.isEmpty() || !PictureFromFileBytes(*picture, bytes)) {
        if (!bQuiet)
            MessageBoxes::Show(this, "壁紙に出来る画像ﾌｧｲﾙでは有りません", nullptr,
                               MB_OK | MB_ICONEXCLAMATION);
        return FALSE;
    }
    m_pPicture = std::move(picture);
    m_bytes = bytes;
    if (!IsBitmap()) m_nLayout = 2;
    m_nSource = sourcePicture;
    if (GetSafeHwnd()) {
        ShowChoice();
        UpdateControls();
    }
    return TRUE;
}

CRect CWallPaperDlg::PaperRectIn(const CRect& rcArea) const {
    const int w = std::abs(m_rcPaper.Width()), h = std::abs(m_rcPaper.Height());
    if (w == 0 || h == 0 || rcArea.IsRectEmpty()) return CRect();
    const double scale = std::min(double(rcArea.Width()) / w, double(rcArea.Height()) / h);
    const int pw = int(w * scale + 0.5), ph = int(h * scale + 0.5);
    const int x = rcArea.left + (rcArea.Width() - pw) / 2;
    const int y = rcArea.top + (rcArea.Height() - ph) / 2;
    return CRect(x, y, x + pw, y + ph);
}

void CWallPaperDlg::DrawPreview(CDC* pDC, const CRect& rcClient) {
    CRect area = rcClient;
    area.DeflateRect(10, 10);
    if (area.IsRectEmpty()) return;
    const CRect paper = PaperRectIn(area);
    if (paper.IsRectEmpty()) return;
    CRect frame = paper;
    frame.InflateRect(1, 1);
    pDC->FillSolidRect(&frame, RGB(0, 0, 0));
    if (m_nSource != sourcePicture) {
        pDC->FillSolidRect(&paper, m_nSource == sourceColor ? m_color : RGB(255, 255, 255));
        return;
    }
    pDC->FillSolidRect(&paper, RGB(255, 255, 255));
    if (!m_pPicture || m_pPicture->GetKind() == 0) return;
    if (m_nLayout == 2 || !IsBitmap()) {
        DrawStoredPicture(pDC, *m_pPicture, paper);
        return;
    }
    // The picture at its size on the paper, scaled as the paper is.
    const int dpi = ScreenDpi();
    const double paperPixelsX = std::abs(m_rcPaper.Width()) * dpi / 254.0;
    const double paperPixelsY = std::abs(m_rcPaper.Height()) * dpi / 254.0;
    const CSize size = m_pPicture->GetExtent();
    const int w = std::max(1, int(size.cx * paper.Width() / paperPixelsX + 0.5));
    const int h = std::max(1, int(size.cy * paper.Height() / paperPixelsY + 0.5));
    const int saved = pDC->SaveDC();
    pDC->IntersectClipRect(paper.left, paper.top, paper.right, paper.bottom);
    if (m_nLayout == 0) {
        const int x = area.left + (area.Width() - w) / 2, y = area.top + (area.Height() - h) / 2;
        DrawStoredPicture(pDC, *m_pPicture, CRect(x, y, x + w, y + h));
    } else {
        for (int y = paper.top; y < paper.bottom; y += h)
            for (int x = paper.left; x < paper.right; x += w)
                DrawStoredPicture(pDC, *m_pPicture, CRect(x, y, x + w, y + h));
    }
    pDC->RestoreDC(saved);
}

void CWallPaperDlg::OnPreviewDraw(HDC hDC, RECT* pRect, LPCTSTR) {
    CDC* dc = CDC::FromHandle(hDC);
    if (dc && pRect) DrawPreview(dc, CRect(*pRect));
}

void CWallPaperDlg::OnOK() {
    if (m_nSource == sourcePicture && (!m_pPicture || m_pPicture->GetKind() == 0)) {
        MessageBoxes::Show(this, "画像ﾌｧｲﾙが設定されていません", nullptr,
                           MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    CDialogCommon::OnOK();
}
