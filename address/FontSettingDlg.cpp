/*
 * Edits a set of font roles, one tab per role, with a live preview. The caller adds the roles
 * before the dialog is initialised, because the tabs are built from them there. Choosing a tab
 * makes SelectRole load that role into the controls; from then on the Apply methods write each
 * choice both to the preview and to the role at m_nCurrent. A role is sized either in points, kept
 * as a pixel height in its LOGFONT, or by a relative mode kept in its CFontData.
 */
#include "address/FontSettingDlg.h"

#include "platform/gdi/FontEnum.h"
#include "platform/kstctrl/KstComboBoxCtrl.h"
#include "platform/kstctrl/KstTabCtrl.h"
#include "platform/ui/WinDefs.h"

#include <QComboBox>
#include <QGuiApplication>
#include <QScreen>

#include <cstdlib>

namespace {
// The three size radio buttons must keep consecutive ids in this order: SelectRole and OnCommand
// convert between id and size mode by arithmetic.
enum : UINT {
    kFontSettingDlg = 6048,
    idFace = 16475,
    idTabs = 16476,
    idPreview = 16496,
    idPoints = 16389,
    idPointsLabel = 16410,
    idSizeGroup = 16387,
    idSmall = 16390,
    idNormal = 16391,
    idLarge = 16392,
    idBold = 16384,
    idItalic = 16385,
};
// These are also the only sizes that can be typed, since TakeTypedPointSize looks the text up in
// the combo filled from here.
constexpr int kSizes[] = {6, 7, 8, 9, 10, 11, 12, 14, 16, 18, 20, 22, 24, 26, 28, 36, 48, 72};

int CollectFace(const LOGFONT* lf, const TEXTMETRIC*, DWORD, LPARAM param) {
    // Windows lists the vertical-writing variant of a face under the same name with a leading @;
    // those are left out.
    if (lf->lfFaceName[0] != '@')
        reinterpret_cast<CStringArray*>(param)->Add(CString(lf->lfFaceName));
    // A nonzero result keeps the enumeration going.
    return 1;
}
} // namespace

BEGIN_EVENTSINK_MAP(CFontSettingDlg, CDialogCommon)
ON_EVENT(CFontSettingDlg, idTabs, 2, OnTabChanged, VTS_I4 VTS_I4)
ON_EVENT(CFontSettingDlg, idFace, 9, OnFaceChosen, VTS_I4)
END_EVENTSINK_MAP()

CFontSettingDlg::CFontSettingDlg(CWnd* pParent) : CDialogCommon(kFontSettingDlg, pParent) {}

CFontSettingDlg::~CFontSettingDlg() = default;

// Index order is the order of the calls, and ApplyFace treats index 1 specially. If several roles
// are added with bCurrent, the last one is opened first.
void CFontSettingDlg::AddFontRole(const LOGFONT* pFont, LPCTSTR lpszName, int nSizeMode,
                                  int nRoleFlag, BOOL bCurrent) {
    auto role = std::make_unique<Role>();
    if (pFont) role->lf = *pFont;
    role->name = lpszName ? lpszName : "";
    role->data = std::make_unique<CFontData>();
    // Each Role sits on the heap, so the address passed here stays valid when m_roles grows.
    role->data->SetLogFont(&role->lf);
    role->data->m_nSizeMode = nSizeMode;
    role->data->m_nOption = nRoleFlag;
    if (bCurrent) m_nFirst = int(m_roles.size());
    m_roles.push_back(std::move(role));
}

// -1 asks for the role now shown. An index outside the list gives null.
CFontData* CFontSettingDlg::GetFontRole(int nIndex) {
    if (nIndex == -1) nIndex = m_nCurrent;
    if (nIndex < 0 || nIndex >= int(m_roles.size())) return nullptr;
    return m_roles[size_t(nIndex)]->data.get();
}

// Converts a pixel height to points, rounding up to undo the truncation in ApplyPointSize. At 96
// dpi, 10 points become 13 pixels, and (96 + 13 * 72 - 1) / 96 gives 10 again; plain division
// would give 9. The width stands in when the height is 0.
int CFontSettingDlg::PointsOf(const LOGFONT& lf, int nDpi) {
    const int h = lf.lfHeight ? std::abs(int(lf.lfHeight)) : std::abs(int(lf.lfWidth));
    return nDpi > 0 ? (nDpi + h * 72 - 1) / nDpi : 0;
}

BOOL CFontSettingDlg::OnInitDialog() {
    CDialogCommon::OnInitDialog();
    if (!m_strCaption.IsEmpty()) SetWindowText(m_strCaption);
    if (QScreen* screen = QGuiApplication::primaryScreen())
        m_nDpi = std::max(1, int(screen->logicalDotsPerInchX()));
    if (auto* face = dynamic_cast<KstComboBoxCtrl*>(GetDlgItem(idFace)->GetWidget())) {
        CStringArray faces;
        EnumFontFamilies(nullptr, nullptr, CollectFace, LPARAM(&faces));
        face->blockSignals(true);
        for (int i = 0; i < faces.GetSize(); ++i)
            face->addItem(faces.GetAt(i).q());
        face->blockSignals(false);
    }
    if (auto* points = qobject_cast<QComboBox*>(GetDlgItem(idPoints)->GetWidget()))
        for (int s : kSizes)
            points->addItem(QString::number(s));
    if (auto* tabs = dynamic_cast<KstTabCtrl*>(GetDlgItem(idTabs)->GetWidget())) {
        for (const auto& role : m_roles)
            tabs->AddTab(role->name.q(), -2);
        tabs->Select(m_nFirst);
    }
    // Called directly, so the controls are loaded whether or not Select raises the tab event.
    SelectRole(m_nFirst);
    return TRUE;
}

void CFontSettingDlg::OnTabChanged(long, long nNew) {
    SelectRole(int(nNew));
}

void CFontSettingDlg::ShowSizeControls(BOOL bPoints) {
    ShowCtrl(idPointsLabel, bPoints ? SW_SHOW : SW_HIDE);
    ShowCtrl(idPoints, bPoints ? SW_SHOW : SW_HIDE);
    for (UINT id : {idSizeGroup, idSmall, idNormal, idLarge})
        ShowCtrl(id, bPoints ? SW_HIDE : SW_SHOW);
}

// Loads a role into the controls, then runs the Apply methods to bring the preview into line.
// These also write back, so showing a role can change it: a missing face is replaced by the one
// found instead.
void CFontSettingDlg::SelectRole(int nIndex) {
    if (nIndex < 0 || nIndex >= int(m_roles.size())) return;
    // Must come first, as the Apply methods work on m_nCurrent.
    m_nCurrent = nIndex;
    Role& role = *m_roles[size_t(nIndex)];
    auto* face = dynamic_cast<KstComboBoxCtrl*>(GetDlgItem(idFace)->GetWidget());
    if (face) {
        // A face that is not installed falls back to the usual Japanese faces.
        int row = role.lf.lfFaceName[0] ? face->findText(CString(role.lf.lfFaceName).q()) : -1;
        for (const char* fallback : {"ＭＳ 明朝", "ＭＳ ゴシック"})
            if (row < 0) row = face->findText(QString::fromUtf8(fallback));
        if (row < 0 && face->count() > 0) row = 0;
        face->blockSignals(true);
        face->setCurrentIndex(row);
        face->blockSignals(false);
        if (row >= 0) ApplyFace(CString(face->itemText(row)));
    }
    CheckDlgButton(idBold, role.lf.lfWeight == 700 ? 1 : 0);
    ApplyBold();
    CheckDlgButton(idItalic, role.lf.lfItalic ? 1 : 0);
    ApplyItalic();
    const int mode = role.data->m_nSizeMode;
    ShowSizeControls(mode == sizePoints);
    CWnd* preview = GetDlgItem(idPreview);
    if (mode == sizePoints) {
        const int points = PointsOf(role.lf, m_nDpi);
        if (auto* combo = qobject_cast<QComboBox*>(GetDlgItem(idPoints)->GetWidget())) {
            const int row = combo->findText(QString::number(points));
            if (row >= 0)
                combo->setCurrentIndex(row);
            else
                combo->setEditText(QString::number(points));
        }
        const int h =
            role.lf.lfHeight ? std::abs(int(role.lf.lfHeight)) : std::abs(int(role.lf.lfWidth));
        preview->SetProperty(6, VT_I4, -h);
    } else {
        // Modes count from 1: mode 2 selects idSmall + 1, which is idNormal.
        CheckRadioButton(idSmall, idLarge, int(idSmall) + mode - 1);
        ApplyRelativeSize(mode);
    }
}

// Puts a face into the current role and the preview. When the lookup succeeds, everything but
// size, weight and italic comes from the face's own LOGFONT, including the character set;
// otherwise only the name changes.
void CFontSettingDlg::ApplyFace(const CString& face) {
    if (m_nCurrent < 0) return;
    Role& role = *m_roles[size_t(m_nCurrent)];
    LOGFONT lf;
    if (GetLogFont(face, &lf)) {
        // The face's own font, keeping the role's size and style.
        lf.lfHeight = role.lf.lfHeight;
        lf.lfWidth = role.lf.lfWidth;
        lf.lfWeight = role.lf.lfWeight;
        lf.lfItalic = role.lf.lfItalic;
        role.lf = lf;
    } else {
        role.lf.SetFaceName(face.q().toUtf8().constData());
    }
    CString sample;
    // Tests the character set the lookup may just have replaced, so it has to follow it. The role
    // at index 1 gets digits and a postal mark as its sample.
    if (role.lf.lfCharSet == SHIFTJIS_CHARSET)
        sample = m_nCurrent == 1 ? "０１２３〒－" : " 斗夢窓あアＡ ";
    else
        sample = "TOMU Sample 123";
    CWnd* preview = GetDlgItem(idPreview);
    preview->SetProperty(1, VT_BSTR, LPCTSTR(sample));
    preview->SetProperty(15, VT_BSTR, LPCTSTR(face));
}

void CFontSettingDlg::OnFaceChosen(long nIndex) {
    auto* face = dynamic_cast<KstComboBoxCtrl*>(GetDlgItem(idFace)->GetWidget());
    if (!face || nIndex < 0 || nIndex >= face->count()) return;
    face->SetText(face->itemText(int(nIndex)));
    ApplyFace(CString(face->itemText(int(nIndex))));
}

void CFontSettingDlg::ApplyBold() {
    if (m_nCurrent < 0) return;
    const BOOL bold = IsDlgButtonChecked(idBold) != 0;
    GetDlgItem(idPreview)->SetProperty(2, VT_BOOL, bold);
    // A role ends up with one of two weights, so any weight other than 700 becomes 400 once the
    // role is shown.
    m_roles[size_t(m_nCurrent)]->lf.lfWeight = bold ? 700 : 400;
}

void CFontSettingDlg::ApplyItalic() {
    if (m_nCurrent < 0) return;
    const BOOL italic = IsDlgButtonChecked(idItalic) != 0;
    GetDlgItem(idPreview)->SetProperty(4, VT_BOOL, italic);
    m_roles[size_t(m_nCurrent)]->lf.lfItalic = italic ? 1 : 0;
}

void CFontSettingDlg::ApplyRelativeSize(int nMode) {
    if (m_nCurrent < 0 || nMode < sizeSmall || nMode > sizeLarge) return;
    // Entry 0 is padding that lets modes 1 to 3 index the table directly. These values go to the
    // preview as positive numbers, while point sizes go to the same property as negative pixel
    // heights.
    static const int kRelative[] = {0, 45, 50, 55};
    GetDlgItem(idPreview)->SetProperty(6, VT_I4, kRelative[nMode]);
    m_roles[size_t(m_nCurrent)]->data->m_nSizeMode = nMode;
    GetDlgItem(idPreview)->Invalidate();
}

void CFontSettingDlg::ApplyPointSize() {
    auto* combo = qobject_cast<QComboBox*>(GetDlgItem(idPoints)->GetWidget());
    if (!combo || m_nCurrent < 0 || combo->currentIndex() < 0) return;
    const int points = std::atoi(combo->itemText(combo->currentIndex()).toLatin1().constData());
    // Truncates: at 96 dpi, 12 points give 16 pixels and 10 points give 13.
    const int h = points * m_nDpi / 72;
    Role& role = *m_roles[size_t(m_nCurrent)];
    // The width stays the font's own: a width equal to the height stretches
    // every glyph.
    role.lf.lfHeight = h;
    role.lf.lfWidth = 0;
    GetDlgItem(idPreview)->SetProperty(6, VT_I4, -h);
}

// Runs when the combo loses the focus. Typing 13, which is not listed, restores the text of the
// selected entry, and that size is applied again.
void CFontSettingDlg::TakeTypedPointSize() {
    auto* combo = qobject_cast<QComboBox*>(GetDlgItem(idPoints)->GetWidget());
    if (!combo) return;
    // A size that is not in the list is not taken: the selection stands.
    const int row = combo->findText(combo->currentText().trimmed());
    if (row >= 0) combo->setCurrentIndex(row);
    if (combo->currentIndex() >= 0) combo->setEditText(combo->itemText(combo->currentIndex()));
    ApplyPointSize();
}

BOOL CFontSettingDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
    const UINT id = LOWORD(wParam), code = HIWORD(wParam);
    switch (id) {
    case idBold:
        ApplyBold();
        return TRUE;
    case idItalic:
        ApplyItalic();
        return TRUE;
    case idSmall:
    case idNormal:
    case idLarge:
        // idNormal, for example, gives 16391 - 16390 + 1 = 2.
        ApplyRelativeSize(int(id - idSmall) + 1);
        return TRUE;
    case idPoints:
        if (code == CBN_SELCHANGE) ApplyPointSize();
        if (code == CBN_KILLFOCUS) TakeTypedPointSize();
        return TRUE;
    default:
        return CDialogCommon::OnCommand(wParam, lParam);
    }
}
