/*
 * Runs the dialog that edits a frame's text, font, colours, spacing and layout beside a live
 * sample. The constructor copies the block m_attr into working members; commands and control
 * events change those, and StoreAttributes writes them back before a layout, on OK and when the
 * result is fetched. Menu and toolbar choices go through OnChoice, which has Readjust fit the
 * character size where needed and then refreshes labels, buttons and sample. m_bFilling mutes the
 * control events while OnInitDialog fills the controls. Settings confirmed with OK go to the
 * profile and become the start values of a new frame.
 */
#include "design/BunEditer.h"

#include "design/FixedPhraseDlg.h"
#include "design/ZorareView.h"
#include "draw/KxbBunAdjust.h"
#include "draw/LayoutHandler.h"
#include "draw/MergeFields.h"
#include "draw/StringStroke.h"
#include "draw/ZaveveDoc.h"
#include "layout/AreaFontDlg.h"
#include "platform/core/Cp932.h"
#include "platform/gdi/DC.h"
#include "platform/gdi/FontEnum.h"
#include "platform/gdi/GdiObject.h"
#include "platform/kstctrl/KstComboBoxCtrl.h"
#include "platform/kstctrl/KstEditCtrl.h"
#include "platform/kstctrl/KstScrollBarCtrl.h"
#include "platform/profile/KsclProfile.h"
#include "platform/ui/ControlBar.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/Menu.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/PaintDC.h"
#include "support/ColorPaletteHost.h"
#include "support/KstFont.h"

#include <QAction>
#include <QFile>
#include <QFontMetrics>
#include <QImage>
#include <QMenu>
#include <QPushButton>
#include <QToolBar>
#include <QToolButton>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>

IMPLEMENT_DYNAMIC(CBunEditer, CDialogCommon)

namespace {
constexpr UINT IDS_SECTION = 25771; // "文面"
constexpr UINT IDS_EDIT_FACE = 27800;
constexpr UINT IDS_EDIT_LINK = 27801;
constexpr int kShiftJisCharSet = 0x80;

// The index is the stored nRenmen value, and kRenmenFaces below runs in step with it: 0 is no
// connected face, 1 and 2 are the faces whose presence OnInitDialog tests.
const char* const kRenmenItems[] = {"連綿体を使用しない", "ＡＲ行楷連綿体Ｈ",
                                    "ＡＲ行楷連綿体Ｌ (細い)"};
const char* const kRenmenFaces[] = {"", "ＡＲ行楷連綿体Ｈ", "ＡＲ行楷連綿体Ｌ"};
const char* const kSpacings[] = {"狭く", "やや狭く", "普通", "やや広く", "広く"};
const char* const kStyles[] = {"標準", "影付", "立体", "袋"};
const char* const kBorders[] = {"なし", "一本枠", "二重枠"};
const char* const kBorderWidths[] = {"細", "太", "極太"};
const char* const kFallbackFaces[] = {"ＡＲ行楷書体Ｈ", "ＡＲ楷書体Ｍ", "ＭＳ 明朝", nullptr};
// Character spacing of the sample, percent of the character width, by step.
constexpr int kSampleSpacing[] = {-10, -5, 0, 5, 10};

const char* const kNoAutoOffMessage = "差し込み印刷では自動ﾚｲｱｳﾄをｵﾌに出来ません。";
const char* const kAutoOnMessage =
    "差し込み印刷では文字ｻｲｽﾞを自動調整します。\n自動ﾚｲｱｳﾄをﾁｪｯｸします。";

// LoadSettings, SaveSettings and OnOK all use this as the profile section, so the fallback keeps
// them working on one section when the string resource is absent.
CString Section() {
    CString s;
    if (!s.LoadString(IDS_SECTION) || s.IsEmpty()) s = "文面";
    return s;
}

CString Entry(UINT id, const char* fallback) {
    CString s;
    if (!s.LoadString(id) || s.IsEmpty()) s = fallback;
    return s;
}

// A label of a value table; empty outside it.
CString Label(const char* const* items, int n, int v) {
    return v >= 0 && v < n ? CString(items[v]) : CString();
}

int ReadInt(CKsclProfile& p, const CString& section, const char* entry) {
    return p.GetProfileInt(section, entry, -1);
}

bool ReadColor(CKsclProfile& p, const CString& section, const char* entry, COLORREF& out) {
    const CString s = p.GetProfileString(section, entry, "");
    if (s.IsEmpty()) return false;
    const QByteArray bytes = s.q().toLatin1();
    out = COLORREF(std::strtol(bytes.constData(), nullptr, 10));
    return true;
}

// Written as a signed number: 0xFFFFFFFF goes out as -1, and ReadColor turns -1 back into
// 0xFFFFFFFF. The signed form fits a 32-bit long, in which strtol would cap larger values.
void WriteColor(CKsclProfile& p, const CString& section, const char* entry, COLORREF c) {
    CString s;
    s.Format("%ld", long(int(c)));
    p.WriteProfileString(section, entry, s);
}

bool InRange(int v, int lo, int hi) {
    return v >= lo && v <= hi;
}

// Null when the control is missing or of another type, as in TextEdit and SizeField below; the
// callers test for it. The const_cast lets const methods look up a control.
KstComboBoxCtrl* FaceCombo(const CWnd* pDlg) {
    CWnd* item = const_cast<CWnd*>(pDlg)->GetDlgItem(int(CBunEditer::IDC_FACE));
    return item ? dynamic_cast<KstComboBoxCtrl*>(item->GetWidget()) : nullptr;
}

KstMultiEditCtrl* TextEdit(const CWnd* pDlg) {
    CWnd* item = const_cast<CWnd*>(pDlg)->GetDlgItem(int(CBunEditer::IDC_TEXT));
    return item ? dynamic_cast<KstMultiEditCtrl*>(item->GetWidget()) : nullptr;
}

KstScrollBarCtrl* SizeField(const CWnd* pDlg, UINT nID) {
    CWnd* item = const_cast<CWnd*>(pDlg)->GetDlgItem(int(nID));
    return item ? dynamic_cast<KstScrollBarCtrl*>(item->GetWidget()) : nullptr;
}

// Registers RunTextFrameEditor as the frame editor during static initialisation; the variable
// exists just to make the call happen.
[[maybe_unused]] const bool kEditorInstalled = (SetTextFrameEditor(&RunTextFrameEditor), true);

// Tenths of a millimetre to device pixels of a context.
int TenthsToDevice(CDC* pDC, int v) {
    int dpi = pDC ? pDC->GetDeviceCaps(LOGPIXELSY) : 0;
    if (dpi <= 0) dpi = 96;
    // 254 tenths make an inch, so 100 tenths at 96 dpi give 37.8, rounded to 38 pixels.
    return int(std::lround(double(v) * dpi / 254.0));
}
} // namespace

// The sample box: its paint is the dialog's sample.
class CBunSampleBox : public CButton {
public:
    explicit CBunSampleBox(CBunEditer* pOwner) : m_pOwner(pOwner) {}

protected:
    void OnPaint() {
        CPaintDC dc(this);
        CRect rc;
        GetClientRect(&rc);
        m_pOwner->DrawSample(&dc, rc);
        // A sunken edge round the sample.
        dc.Draw3dRect(&rc, GetSysColor(COLOR_BTNSHADOW), GetSysColor(COLOR_BTNHIGHLIGHT));
    }
    DECLARE_MESSAGE_MAP()

private:
    CBunEditer* m_pOwner;
};

BEGIN_MESSAGE_MAP(CBunSampleBox, CButton)
ON_WM_PAINT()
END_MESSAGE_MAP()

BEGIN_MESSAGE_MAP(CBunEditer, CDialogCommon)
ON_MESSAGE(WM_PALETTE_COLOR, OnPaletteColor)
ON_MESSAGE(WM_PALETTE_TRANSPARENT, OnPaletteTransparent)
END_MESSAGE_MAP()

BEGIN_EVENTSINK_MAP(CBunEditer, CDialogCommon)
ON_EVENT(CBunEditer, CBunEditer::IDC_TEXT, 5, TextChanged, VTS_NONE)
ON_EVENT(CBunEditer, CBunEditer::IDC_TEXT, 4, TextEditEnded, VTS_NONE)
ON_EVENT(CBunEditer, CBunEditer::IDC_FACE, 9, FaceChosen, VTS_I4)
ON_EVENT(CBunEditer, CBunEditer::IDC_WIDTH, 2, WidthChanged, VTS_R8)
ON_EVENT(CBunEditer, CBunEditer::IDC_HEIGHT, 2, HeightChanged, VTS_R8)
END_EVENTSINK_MAP()

CBunEditer::CBunEditer(CZorareView* pView, const BUNATTR* pAttr, const CString& text, CWnd* pParent)
    : CDialogCommon(IDD, pParent), m_pView(pView), m_strText(text) {
    if (pAttr) m_attr = *pAttr;
    TakeAttributes();
}

CBunEditer::~CBunEditer() {
    delete m_pSample;
}

// ---- the block and the working values ---------------------------------------

void CBunEditer::TakeAttributes() {
    // Copies the block into the working members. StoreAttributes is the way back, and a field
    // added to one has to be added to the other.
    const BUNATTR& a = m_attr;
    m_lf = a.lfFont;
    // Only a weight of exactly 700 counts as bold. StoreAttributes writes 700 or 400, so another
    // weight is not kept.
    m_bBold = a.lfFont.lfWeight == FW_BOLD;
    m_bItalic = a.lfFont.lfItalic != 0;
    m_bUnderline = a.lfFont.lfUnderline != 0;
    m_bStrikeOut = a.lfFont.lfStrikeOut != 0;
    m_nDirection = a.nDirection == 1 ? 1 : 0;
    m_nCharWidth = a.nCharWidth;
    m_nCharHeight = a.nCharHeight;
    m_nStyle = a.nEffect;
    m_nCharSpacing = a.nCharSpacing;
    m_nLineSpacing = a.nLineSpacing;
    m_nAlign = a.nAlign;
    m_nBorder = a.nBorder;
    m_nBorderWidth = a.nBorderWidth;
    m_nRenmen = a.nRenmen;
    m_bAutoLayout = a.bAutoFit != 0;
    m_textColor.SetColor(a.crText);
    m_decoColor.SetColor(a.crEffect);
    // crBack counts only while its flag is set; without it the button holds no colour, whatever
    // the field contains.
    m_backColor.SetColor((a.wFlags & BUNATTR_FILL_BACK) ? a.crBack : CCmbButton::kNoColor);
}

// Only fields with a working member are written. The frame rectangle and the merge and percentage
// flags stay as they are in m_attr, where the commands change those flags directly.
void CBunEditer::StoreAttributes() {
    BUNATTR& a = m_attr;
    a.lfFont = m_lf;
    a.lfFont.lfItalic = m_bItalic ? 1 : 0;
    a.lfFont.lfUnderline = m_bUnderline ? 1 : 0;
    a.lfFont.lfStrikeOut = m_bStrikeOut ? 1 : 0;
    a.lfFont.lfWeight = m_bBold ? FW_BOLD : FW_NORMAL;
    a.nDirection = short(m_nDirection);
    a.nCharWidth = short(m_nCharWidth);
    a.nCharHeight = short(m_nCharHeight);
    a.nEffect = short(m_nStyle);
    a.nCharSpacing = short(m_nCharSpacing);
    a.nLineSpacing = short(m_nLineSpacing);
    a.crText = m_textColor.GetColor();
    a.crEffect = m_decoColor.GetColor();
    a.nRenmen = BYTE(m_nRenmen);
    a.nAlign = short(m_nAlign);
    a.nBorder = BYTE(m_nBorder);
    a.nBorderWidth = BYTE(m_nBorderWidth);
    a.bAutoFit = m_bAutoLayout ? 1 : 0;
    a.crBack = m_backColor.GetColor();
    // The flag follows the colour, so the block claims a background only if the button holds one.
    if (a.crBack != CCmbButton::kNoColor)
        a.wFlags |= BUNATTR_FILL_BACK;
    else
        a.wFlags &= WORD(~BUNATTR_FILL_BACK);
}

CString CBunEditer::GetEditResult(CString& text, BUNATTR* pAttr) {
    StoreAttributes();
    if (pAttr) *pAttr = m_attr;
    text = m_strText;
    return text;
}

// ---- the remembered settings -------------------------------------------------

BOOL CBunEditer::LoadSettings(BUNATTR& a) {
    // Reads straight into the block and stops at the first refused entry, so after FALSE the block
    // is partly changed and ApplyDefaultSettings has to set each of these fields itself.
    CKsclProfile p;
    const CString sec = Section();
    int v = ReadInt(p, sec, "SForm Auto");
    if (v < 0) return FALSE;
    a.bAutoFit = BYTE(v ? 1 : 0);
    COLORREF c = 0;
    if (!ReadColor(p, sec, "SForm MojiColor", c)) return FALSE;
    a.crText = c;
    if (!ReadColor(p, sec, "SForm DecoColor", c)) return FALSE;
    a.crEffect = c;
    if (!ReadColor(p, sec, "SForm BackColor", c)) return FALSE;
    a.crBack = c;
    if (!InRange(v = ReadInt(p, sec, "SForm Dir"), 0, 1)) return FALSE;
    a.nDirection = short(v);
    if (!InRange(v = ReadInt(p, sec, "SForm STyle"), 0, 3)) return FALSE;
    a.nEffect = short(v);
    // A new frame always starts at 10 millimetres.
    a.nCharWidth = a.nCharHeight = 100;
    if ((v = ReadInt(p, sec, "SForm MojiCount")) < 0) return FALSE;
    a.nCharsPerLine = short(v);
    if ((v = ReadInt(p, sec, "SForm LineCount")) < 0) return FALSE;
    a.nLines = short(v);
    if (!InRange(v = ReadInt(p, sec, "SForm MojiSpace"), 0, 5)) return FALSE;
    a.nCharSpacing = short(v);
    if (!InRange(v = ReadInt(p, sec, "SForm LineSpace"), 0, 5)) return FALSE;
    a.nLineSpacing = short(v);
    LOGFONT& lf = a.lfFont;
    if (!InRange(v = ReadInt(p, sec, "SForm lfHeight"), 10, 1000)) return FALSE;
    lf.lfHeight = v;
    // The stored width is passed over: a width of 0 lets the font keep its natural proportions at
    // any height.
    ReadInt(p, sec, "SForm lfWidth");
    lf.lfWidth = 0;
    if (!InRange(v = ReadInt(p, sec, "SForm lfEscapement"), 0, 3600)) return FALSE;
    lf.lfEscapement = v;
    if (!InRange(v = ReadInt(p, sec, "SForm lfOrientation"), 0, 3600)) return FALSE;
    lf.lfOrientation = v;
    // Weights come in whole hundreds: 700 passes, 650 is refused.
    if (!InRange(v = ReadInt(p, sec, "SForm lfWeight"), 0, 900) || v % 100) return FALSE;
    lf.lfWeight = v;
    lf.lfItalic = BYTE(ReadInt(p, sec, "SForm lfItalic"));
    lf.lfUnderline = BYTE(ReadInt(p, sec, "SForm lfUnderline"));
    lf.lfStrikeOut = BYTE(ReadInt(p, sec, "SForm lfStrikeOut"));
    lf.lfCharSet = BYTE(ReadInt(p, sec, "SForm lfCharSet"));
    if (!InRange(v = ReadInt(p, sec, "SForm lfOutPrecision"), 0, 7)) return FALSE;
    lf.lfOutPrecision = BYTE(v);
    lf.lfClipPrecision = BYTE(ReadInt(p, sec, "SForm lfClipPrecision"));
    if (!InRange(v = ReadInt(p, sec, "SForm lfQuality"), 0, 2)) return FALSE;
    lf.lfQuality = BYTE(v);
    lf.lfPitchAndFamily = BYTE(ReadInt(p, sec, "SForm lfPitchAndFamily"));
    const CString face = p.GetProfileString(sec, "SForm lfFaceName", "");
    if (face.IsEmpty()) return FALSE;
    lf.SetFaceName(face.q().toUtf8().constData());
    return TRUE;
}

// The entry names must match those in LoadSettings, where a single refused value rejects the whole
// set.
void CBunEditer::SaveSettings(const BUNATTR& a) {
    CKsclProfile p;
    const CString sec = Section();
    p.WriteProfileInt(sec, "SForm Auto", a.bAutoFit);
    WriteColor(p, sec, "SForm MojiColor", a.crText);
    WriteColor(p, sec, "SForm DecoColor", a.crEffect);
    WriteColor(p, sec, "SForm BackColor", a.crBack);
    p.WriteProfileInt(sec, "SForm Dir", a.nDirection);
    p.WriteProfileInt(sec, "SForm STyle", a.nEffect);
    p.WriteProfileInt(sec, "SForm VSize", a.nCharHeight);
    p.WriteProfileInt(sec, "SForm HSize", a.nCharWidth);
    p.WriteProfileInt(sec, "SForm MojiCount", a.nCharsPerLine);
    p.WriteProfileInt(sec, "SForm LineCount", a.nLines);
    p.WriteProfileInt(sec, "SForm MojiSpace", a.nCharSpacing);
    p.WriteProfileInt(sec, "SForm LineSpace", a.nLineSpacing);
    const LOGFONT& lf = a.lfFont;
    // The layout sets the font's height from the character size; a block that
    // was never laid out holds none, and the character height stands for it so
    // that the settings read back.
    const int height = InRange(lf.lfHeight, 10, 1000) ? int(lf.lfHeight)
                                                      : std::clamp<int>(a.nCharHeight, 10, 1000);
    // With a font height of 0 and a character height of 100 this writes 100; a character height of
    // 5 is raised to 10, the least that LoadSettings accepts.
    p.WriteProfileInt(sec, "SForm lfHeight", height);
    p.WriteProfileInt(sec, "SForm lfWidth", lf.lfWidth);
    p.WriteProfileInt(sec, "SForm lfEscapement", lf.lfEscapement);
    p.WriteProfileInt(sec, "SForm lfOrientation", lf.lfOrientation);
    p.WriteProfileInt(sec, "SForm lfWeight", lf.lfWeight);
    p.WriteProfileInt(sec, "SForm lfItalic", lf.lfItalic);
    p.WriteProfileInt(sec, "SForm lfUnderline", lf.lfUnderline);
    p.WriteProfileInt(sec, "SForm lfStrikeOut", lf.lfStrikeOut);
    p.WriteProfileInt(sec, "SForm lfCharSet", lf.lfCharSet);
    p.WriteProfileInt(sec, "SForm lfOutPrecision", lf.lfOutPrecision);
    p.WriteProfileInt(sec, "SForm lfClipPrecision", lf.lfClipPrecision);
    p.WriteProfileInt(sec, "SForm lfQuality", lf.lfQuality);
    p.WriteProfileInt(sec, "SForm lfPitchAndFamily", lf.lfPitchAndFamily);
    p.WriteProfileString(sec, "SForm lfFaceName", CString(lf.lfFaceName));
}

// Serves two cases. A frame without a face is new and takes over all the settings; one whose face
// is not in the list keeps its looks and gets the saved face. OnInitDialog calls it for both.
void CBunEditer::ApplyDefaultSettings() {
    // Has to be read before LoadSettings writes a face name into the block, and the kept flags
    // likewise before the defaults clear them.
    const BOOL newFrame = m_attr.lfFont.lfFaceName[0] == 0;
    // What the frame's text holds is no setting: an existing frame keeps it.
    const WORD kept = newFrame
                          ? 0
                          : WORD(m_attr.wFlags & (BUNATTR_ADDRESS_MERGE | BUNATTR_TEXT_MERGE |
                                                  BUNATTR_CHAR_PERCENT | BUNATTR_LINE_PERCENT));
    // With no usable settings the built-in defaults are set and saved at once, so that later calls
    // find a full set.
    if (!LoadSettings(m_attr)) {
        BUNATTR& a = m_attr;
        a.crBack = BUNATTR_NO_BACK;
        a.bAutoFit = 1;
        a.crText = RGB(0, 0, 0);
        a.crEffect = RGB(0x80, 0x80, 0x80);
        a.nDirection = 1;
        a.nEffect = 0;
        a.nCharWidth = a.nCharHeight = 100;
        a.nCharsPerLine = a.nLines = 0;
        a.nCharSpacing = a.nLineSpacing = 2;
        a.wFlags = 0;
        a.lfFont = CKstFont(CString(), kFallbackFaces).GetLogFont();
        SaveSettings(a);
    }
    if (newFrame) {
        TakeAttributes();
    } else {
        // An existing frame keeps its own attributes and takes only the face.
        const CString face(m_attr.lfFont.lfFaceName);
        m_lf.SetFaceName(face.q().toUtf8().constData());
        m_attr.wFlags |= kept;
        m_bAutoLayout = m_attr.bAutoFit != 0;
        // The working members were taken before the settings were read, so storing them puts the
        // frame's colours, sizes and spacing back over the loaded ones. The automatic layout
        // switch set above does come from the settings.
        StoreAttributes();
    }
}

// ---- opening -------------------------------------------------------------------

BOOL CBunEditer::OnInitDialog() {
    CDialogCommon::OnInitDialog();
    if (!m_attr.lfFont.lfFaceName[0]) ApplyDefaultSettings();
    // From here until the controls are filled, their events are ignored; otherwise filling would
    // mark the text as changed and lay it out too early.
    m_bFilling = TRUE;
    // If the toolbar cannot be built, the dialog ends at once with kNoToolbar and the rest of the
    // setup is skipped.
    if (!CreateToolBar()) {
        EndDialog(kNoToolbar);
        return TRUE;
    }
    // Read before the buttons are attached and set again after, so attaching cannot lose them.
    const COLORREF text = m_textColor.GetColor(), deco = m_decoColor.GetColor(),
                   back = m_backColor.GetColor();
    m_textColor.SubclassDlgItem(IDC_TEXT_COLOR, this);
    m_decoColor.SubclassDlgItem(IDC_DECO_COLOR, this);
    m_backColor.SubclassDlgItem(IDC_BACK_COLOR, this);
    m_textColor.SetColor(text);
    m_decoColor.SetColor(deco);
    SetBackColor(back);
    m_bTransparent = back == CCmbButton::kNoColor;
    m_pSample = new CBunSampleBox(this);
    m_pSample->SubclassDlgItem(IDC_SAMPLE, this);
    if (QWidget* w = m_pSample->GetWidget()) w->setFocusPolicy(Qt::NoFocus);

    // The collapsed width ends where the sample's frame begins.
    CRect client, frame;
    GetClientRect(&client);
    if (CWnd* f = GetDlgItem(int(IDC_SAMPLE_FRAME))) {
        f->GetWindowRect(&frame);
        ScreenToClient(&frame);
    }
    m_szFull = CSize(client.Width(), client.Height());
    // frame.left stays 0 when the template has no such control, and the collapsed width is then
    // the full one. Both sizes must be known before Expand is called.
    m_szCollapsed = CSize(frame.left > 0 ? frame.left : client.Width(), client.Height());

    {
        CKsclProfile p;
        CheckDlgButton(IDC_LINK,
                       p.GetProfileInt(Section(), Entry(IDS_EDIT_LINK, "EditCMCount"), 1));
    }
    if (KstMultiEditCtrl* edit = TextEdit(this)) {
        // The text's own menu also asks for a merge field.
        edit->setContextMenuPolicy(Qt::CustomContextMenu);
        QObject::connect(
            edit, &QWidget::customContextMenuRequested, edit, [this, edit](const QPoint& at) {
                // Qt hands over ownership of the standard menu, so the pointer deletes it after
                // exec returns. A dismissed menu makes exec return null, and nothing is inserted.
                std::unique_ptr<QMenu> menu(edit->createStandardContextMenu());
                menu->addSeparator();
                QAction* merge = menu->addAction(QStringLiteral("差し込み項目の挿入(&M)..."));
                merge->setEnabled(CanInsertMergeField());
                if (menu->exec(edit->mapToGlobal(at)) == merge) InsertMergeField();
            });
    }
    FillFaces();
    // A face that is not in the list is replaced by the saved one. If that is missing too, the
    // list stays without a selection.
    if (!SelectFace(CString(m_lf.lfFaceName))) {
        ApplyDefaultSettings();
        SelectFace(CString(m_lf.lfFaceName));
    }
    for (UINT id : {IDC_WIDTH, IDC_HEIGHT})
        if (KstScrollBarCtrl* f = SizeField(this, id)) {
            f->blockSignals(true);
            f->SetRealRange(100.0, 1.0, 1);
            f->blockSignals(false);
        }
    ShowSizes();

    // An empty text in a frame wider than tall is written across.
    const CRect& rc = m_attr.rcFrame;
    if (m_strText.IsEmpty() && rc.bottom - rc.top < rc.right - rc.left) m_nDirection = 0;
    // Merge fields need the automatic layout, so the switch is forced on; ToggleAutoLayout and
    // TextEditEnded keep to the same rule.
    if (m_attr.wFlags & (BUNATTR_ADDRESS_MERGE | BUNATTR_TEXT_MERGE)) m_bAutoLayout = TRUE;
    m_bRenmenH = IsFontAvailable(kRenmenFaces[1]);
    m_bRenmenL = IsFontAvailable(kRenmenFaces[2]);

    Expand(FALSE);
    UpdateData(FALSE);
    ShowValues();
    EnableOK();
    m_bFilling = FALSE;

    // The commands of the working values, each laid out again as it goes.
    SetDirection(m_nDirection);
    UpdateToolStates();
    Readjust(8);
    if (!m_bRenmenH && !m_bRenmenL) EnableCtrl(IDC_RENMEN, FALSE);
    if (CWnd* t = GetDlgItem(int(IDC_TEXT))) t->SetFocus();
    // FALSE tells the dialog that the focus was set here and should not go to the first control.
    return FALSE;
}

BOOL CBunEditer::CreateToolBar() {
    // The button ids and the picture size come from one resource and the pictures from a second,
    // one strip for all buttons. Each failure returns before the bar is created, so no half-built
    // bar is left.
    QFile file(QStringLiteral(":/toolbars/%1.tb").arg(IDR_TOOLBAR));
    if (!file.open(QIODevice::ReadOnly)) return FALSE;
    CSize image(16, 15);
    std::vector<UINT> ids;
    if (!CToolBar::Parse(QString::fromUtf8(file.readAll()), image, ids)) return FALSE;
    const QImage strip = QImage(QStringLiteral(":/toolbars/%1.png").arg(IDR_TOOLBAR))
                             .convertToFormat(QImage::Format_ARGB32);
    QWidget* dlg = GetWidget();
    if (strip.isNull() || !dlg) return FALSE;
    auto* bar = new QToolBar(dlg);
    bar->setObjectName(QStringLiteral("bar%1").arg(IDC_TOOLBAR));
    bar->setIconSize(QSize(image.cx, image.cy));
    bar->setFloatable(false);
    bar->setMovable(false);
    // Counts pictures and not ids, because separators have none: in id, separator, id the second
    // button takes picture 1, which starts 16 pixels into the strip when pictures are 16 wide.
    int n = 0;
    for (UINT id : ids) {
        if (id == ID_SEPARATOR) {
            bar->addSeparator();
            continue;
        }
        const QIcon icon(QPixmap::fromImage(strip.copy(n * image.cx, 0, image.cx, image.cy)));
        ++n;
        CString tip;
        tip.LoadString(id);
        // The string can hold a status text and, after a line break, the tip; without a break the
        // whole string serves.
        const int nl = tip.Find('\n');
        if (id == ID_STYLE) {
            // The type style's place: a wider button that names the style.
            bar->addSeparator();
            auto* b = new QToolButton(bar);
            b->setObjectName(QStringLiteral("button%1").arg(id));
            b->setIcon(icon);
            b->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
            b->setToolTip(nl >= 0 ? tip.Mid(nl + 1).q() : tip.q());
            b->setFont(dlg->font());
            // Room for the longest style name beside the picture.
            const QFontMetrics metrics(dlg->font());
            int names = 0;
            for (const char* name : kStyles)
                names = std::max(names, int(metrics.horizontalAdvance(QString::fromUtf8(name) +
                                                                      QStringLiteral(" ▾"))));
            // With 16-pixel pictures and a longest name of 40 pixels this gives max(53, 72) = 72;
            // with very short names the width stays at 53.
            b->setFixedWidth(std::max(image.cx + 7 + 30, image.cx + names + 16));
            auto* a = new QAction(b);
            CMenu::ConnectCommand(a, id, this);
            b->setDefaultAction(a);
            a->setIcon(icon);
            bar->addWidget(b);
            m_pStyleButton = b;
            continue;
        }
        auto* a = bar->addAction(icon, nl >= 0 ? tip.Mid(nl + 1).q() : tip.q());
        a->setCheckable(true);
        CMenu::ConnectCommand(a, id, this);
        if (auto* b = qobject_cast<QToolButton*>(bar->widgetForAction(a)))
            b->setObjectName(QStringLiteral("button%1").arg(id));
    }
    CRect client;
    GetClientRect(&client);
    bar->move(client.left + 2, client.top);
    bar->adjustSize();
    bar->show();
    m_pBar = bar;
    return TRUE;
}

// Buttons are found by the object name that CreateToolBar gave them; the answer is null for an
// unknown id or before the bar exists.
QToolButton* CBunEditer::ToolButton(UINT nID) const {
    return m_pBar ? m_pBar->findChild<QToolButton*>(QStringLiteral("button%1").arg(nID)) : nullptr;
}

void CBunEditer::FillFaces() {
    CAreaFontDlg::FillFaces(this, IDC_FACE, CString());
}

// Looks for the exact name. An unknown or empty face clears the field and answers FALSE, which
// OnInitDialog takes as the sign to fall back. Signals are blocked so that the selection is not
// taken for the user's choice in FaceChosen.
BOOL CBunEditer::SelectFace(const CString& face) {
    KstComboBoxCtrl* combo = FaceCombo(this);
    if (!combo) return FALSE;
    const int row = face.IsEmpty() ? -1 : combo->findText(face.q());
    combo->blockSignals(true);
    combo->setCurrentIndex(row);
    combo->SetText(row >= 0 ? combo->itemText(row) : QString());
    combo->blockSignals(false);
    return row >= 0;
}

void CBunEditer::ShowSizes() {
    for (auto [id, v] : {std::pair{IDC_WIDTH, m_nCharWidth}, std::pair{IDC_HEIGHT, m_nCharHeight}})
        if (KstScrollBarCtrl* f = SizeField(this, id)) {
            const double mm = v * 0.1;
            // A field that already shows the value is left alone; the tolerance is there because
            // tenths times 0.1 is seldom exact in binary.
            if (std::abs(f->value() - mm) < 0.01) continue;
            f->blockSignals(true);
            f->setValue(mm);
            f->blockSignals(false);
        }
}

void CBunEditer::Expand(BOOL bExpand) {
    m_bExpanded = bExpand;
    CRect window, client;
    GetWindowRect(&window);
    GetClientRect(&client);
    // The stored sizes are client sizes, while SetWindowPos takes the outer size, so borders and
    // title bar are added: a window of 316 around a client width of 300 adds 16.
    const int dx = window.Width() - client.Width(), dy = window.Height() - client.Height();
    const CSize size = bExpand ? m_szFull : m_szCollapsed;
    // The template's size is the full one; collapsed the dialog is narrower.
    if (QWidget* w = GetWidget()) w->setMinimumSize(m_szCollapsed.cx, m_szCollapsed.cy);
    SetWindowPos(nullptr, 0, 0, size.cx + dx, size.cy + dy, SWP_NOMOVE | SWP_NOZORDER);
    SetDlgItemText(IDC_DETAILS, bExpand ? "詳細設定(&S) <<" : "詳細設定(&S) >>");
}

// Refreshes labels and size fields only; the check marks and enabled states of the toolbar are the
// work of UpdateToolStates, and OnChoice calls both.
void CBunEditer::ShowValues() {
    SetDlgItemText(IDC_RENMEN, Label(kRenmenItems, 3, m_nRenmen));
    SetDlgItemText(IDC_LINE_SPACING, Label(kSpacings, 5, m_nLineSpacing));
    SetDlgItemText(IDC_CHAR_SPACING, Label(kSpacings, 5, m_nCharSpacing));
    SetDlgItemText(IDC_BORDER, Label(kBorders, 3, m_nBorder));
    SetDlgItemText(IDC_BORDER_WIDTH, Label(kBorderWidths, 3, m_nBorderWidth));
    if (m_pStyleButton)
        m_pStyleButton->setText(Label(kStyles, 4, m_nStyle).q() + QStringLiteral(" ▾"));
    EnableSizeFields();
}

// Sets the buttons from the working values. A checkable button flips by itself when clicked, so
// this also turns it back when a command was refused.
void CBunEditer::UpdateToolStates() {
    auto check = [this](UINT id, bool on) {
        if (QToolButton* b = ToolButton(id))
            if (QAction* a = b->defaultAction()) a->setChecked(on);
    };
    auto enable = [this](UINT id, bool on) {
        if (QToolButton* b = ToolButton(id)) b->setEnabled(on);
    };
    check(ID_VERTICAL, m_nDirection == 1);
    check(ID_HORIZONTAL, m_nDirection == 0);
    check(ID_AUTO_LAYOUT, m_bAutoLayout);
    check(ID_ALIGN_LEFT, m_nAlign == 0);
    check(ID_ALIGN_CENTER, m_nAlign == 1);
    check(ID_ALIGN_RIGHT, m_nAlign == 2);
    check(ID_BOLD, m_bBold);
    check(ID_ITALIC, m_bItalic);
    check(ID_UNDERLINE, m_bUnderline);
    check(ID_STRIKE_OUT, m_bStrikeOut);
    // A connected-kana face writes down the column in its own style.
    const bool free = m_nRenmen == 0;
    for (UINT id :
         {ID_VERTICAL, ID_HORIZONTAL, ID_STYLE, ID_BOLD, ID_ITALIC, ID_UNDERLINE, ID_STRIKE_OUT})
        enable(id, free);
    EnableCtrl(IDC_CHAR_SPACING, free);
    const bool merged = (m_attr.wFlags & (BUNATTR_ADDRESS_MERGE | BUNATTR_TEXT_MERGE)) != 0;
    enable(ID_AUTO_LAYOUT, !merged);
    // Connected faces are offered for vertical writing only, and only if one of the two fonts was
    // found.
    EnableCtrl(IDC_RENMEN, m_nDirection == 1 && (m_bRenmenH || m_bRenmenL));
}

// The sizes are typed by hand only while the automatic layout, which would overwrite them, is off.
void CBunEditer::EnableSizeFields() {
    EnableCtrl(IDC_WIDTH, !m_bAutoLayout);
    EnableCtrl(IDC_HEIGHT, !m_bAutoLayout);
    EnableCtrl(IDC_LINK, !m_bAutoLayout);
}

// The text as it stands in the field, which may be ahead of m_strText until UpdateData runs;
// EnableOK needs it at each keystroke.
CString CBunEditer::ControlText() const {
    KstMultiEditCtrl* edit = TextEdit(this);
    return edit ? CString(edit->Text()) : m_strText;
}

void CBunEditer::EnableOK() {
    EnableCtrl(IDOK, !ControlText().IsEmpty());
}

void CBunEditer::DoDataExchange(CDataExchange* pDX) {
    CDialogCommon::DoDataExchange(pDX);
    KstMultiEditCtrl* edit = TextEdit(this);
    if (!edit) return;
    if (pDX->m_bSaveAndValidate) {
        m_strText = CString(edit->Text());
    } else {
        // Blocked so that text set by the program does not count as typing in TextChanged.
        edit->blockSignals(true);
        edit->SetText(m_strText.q());
        edit->blockSignals(false);
    }
}

CRect CBunEditer::SampleRect() const {
    CRect rc;
    if (m_pSample && m_pSample->GetSafeHwnd()) {
        m_pSample->GetWindowRect(&rc);
        const_cast<CBunEditer*>(this)->ScreenToClient(&rc);
    }
    return rc;
}

void CBunEditer::RepaintSample() {
    if (m_pSample && m_pSample->GetSafeHwnd()) m_pSample->Invalidate(FALSE);
    if (CWnd* f = GetDlgItem(int(IDC_SAMPLE_FRAME))) f->Invalidate(FALSE);
}

// ---- layout ---------------------------------------------------------------------

void CBunEditer::Readjust(int nMode) {
    if (!m_bAutoLayout) return;
    // The adjustment works on the block, so the working values must be in it first. Of its results
    // only the two character sizes come back to the working members.
    StoreAttributes();
    CKxbBunAdjust adjust(nullptr);
    adjust.Adjust(GetReferenceDC(), &m_attr, m_strText, CKxbBunAdjust::kSmallestSize,
                  CKxbBunAdjust::kLargestSize, nMode);
    m_nCharWidth = m_attr.nCharWidth;
    m_nCharHeight = m_attr.nCharHeight;
    if (GetSafeHwnd()) ShowSizes();
}

// ---- commands --------------------------------------------------------------------

int CBunEditer::PopupUnder(QWidget* pButton, UINT nBase, const char* const* items, int nCount,
                           int nCurrent, const BOOL* pEnabled) {
    CMenu menu;
    if (!menu.CreatePopupMenu()) return -1;
    for (int i = 0; i < nCount; ++i) {
        UINT flags = MF_STRING;
        if (i == nCurrent) flags |= MF_CHECKED;
        if (pEnabled && !pEnabled[i]) flags |= MF_GRAYED;
        menu.AppendMenu(flags, nBase + UINT(i), items[i]);
    }
    QPoint at;
    if (pButton) at = pButton->mapToGlobal(QPoint(0, pButton->height()));
    // TPM_RETURNCMD makes the menu return the chosen id instead of sending it. The ids run on from
    // nBase in item order, so nBase + 2 gives index 2; a dismissed menu returns 0, which lies
    // below nBase and gives -1.
    const UINT chosen =
        UINT(menu.TrackPopupMenu(TPM_LEFTALIGN | TPM_RETURNCMD, at.x(), at.y(), this));
    return chosen >= nBase && chosen < nBase + UINT(nCount) ? int(chosen - nBase) : -1;
}

BOOL CBunEditer::OnCommand(WPARAM wParam, LPARAM lParam) {
    const UINT id = LOWORD(wParam);
    // Opens the menu under the button, marks the current value and passes a choice on to OnChoice;
    // a dismissed menu changes nothing.
    auto popup = [this](UINT button, UINT base, const char* const* items, int n, int current,
                        const BOOL* enabled = nullptr) {
        CWnd* b = GetDlgItem(int(button));
        const int v = PopupUnder(b ? b->GetWidget() : nullptr, base, items, n, current, enabled);
        if (v >= 0) OnChoice(base + UINT(v));
    };
    switch (id) {
    case IDC_DETAILS:
        Expand(!m_bExpanded);
        return TRUE;
    case IDC_RENMEN: {
        const BOOL enabled[] = {TRUE, m_bRenmenH, m_bRenmenL};
        popup(IDC_RENMEN, ID_RENMEN_BASE, kRenmenItems, 3, m_nRenmen, enabled);
        return TRUE;
    }
    case IDC_LINE_SPACING:
        popup(IDC_LINE_SPACING, ID_LINE_SPACING_BASE, kSpacings, 5, m_nLineSpacing);
        return TRUE;
    case IDC_CHAR_SPACING:
        popup(IDC_CHAR_SPACING, ID_CHAR_SPACING_BASE, kSpacings, 5, m_nCharSpacing);
        return TRUE;
    case IDC_BORDER:
        popup(IDC_BORDER, ID_BORDER_BASE, kBorders, 3, m_nBorder);
        return TRUE;
    case IDC_BORDER_WIDTH:
        popup(IDC_BORDER_WIDTH, ID_BORDER_WIDTH_BASE, kBorderWidths, 3, m_nBorderWidth);
        return TRUE;
    case ID_STYLE: {
        const int v = PopupUnder(m_pStyleButton, ID_STYLE_BASE, kStyles, 4, m_nStyle);
        if (v >= 0) OnChoice(ID_STYLE_BASE + UINT(v));
        return TRUE;
    }
    case IDC_TEXT_COLOR:
    case IDC_DECO_COLOR:
    case IDC_BACK_COLOR: {
        // The palette answers later by a message that carries just a colour, so the button it was
        // opened for has to be remembered.
        m_nPaletteFor = id;
        const CCmbButton& b = id == IDC_TEXT_COLOR   ? m_textColor
                              : id == IDC_DECO_COLOR ? m_decoColor
                                                     : m_backColor;
        ShowColorPaletteFor(this, GetDlgItem(int(id)), id == IDC_BACK_COLOR, "透明",
                            int(b.GetColor()));
        return TRUE;
    }
    case IDC_PHRASES:
        InsertFixedPhrase();
        return TRUE;
    default:
        break;
    }
    // Relies on the ids within each group being consecutive, and on the popup groups lying between
    // ID_RENMEN_BASE and the last border width.
    if ((id >= ID_BOLD && id <= ID_STRIKE_OUT) || (id >= ID_ALIGN_LEFT && id <= ID_HORIZONTAL) ||
        (id >= ID_RENMEN_BASE && id < ID_BORDER_WIDTH_BASE + 3)) {
        OnChoice(id);
        return TRUE;
    }
    return CDialogCommon::OnCommand(wParam, lParam);
}

// Applies one choice from a toolbar button or a popup, then refreshes labels, buttons and sample
// even if the choice was refused.
void CBunEditer::OnChoice(UINT id) {
    if (id >= ID_RENMEN_BASE && id < ID_RENMEN_BASE + 3) {
        SetRenmen(int(id - ID_RENMEN_BASE));
    } else if (id >= ID_LINE_SPACING_BASE && id < ID_LINE_SPACING_BASE + 5) {
        // Line spacing and alignment are stored without a new layout, unlike the other choices.
        m_nLineSpacing = int(id - ID_LINE_SPACING_BASE);
        // A chosen step replaces a percentage the frame may have held.
        m_attr.wFlags &= WORD(~BUNATTR_LINE_PERCENT);
    } else if (id >= ID_CHAR_SPACING_BASE && id < ID_CHAR_SPACING_BASE + 5) {
        m_nCharSpacing = int(id - ID_CHAR_SPACING_BASE);
        m_attr.wFlags &= WORD(~BUNATTR_CHAR_PERCENT);
        Readjust(8);
    } else if (id >= ID_STYLE_BASE && id < ID_STYLE_BASE + 4) {
        m_nStyle = int(id - ID_STYLE_BASE);
        Readjust(8);
    } else if (id >= ID_BORDER_BASE && id < ID_BORDER_BASE + 3) {
        m_nBorder = int(id - ID_BORDER_BASE);
        Readjust(8);
    } else if (id >= ID_BORDER_WIDTH_BASE && id < ID_BORDER_WIDTH_BASE + 3) {
        m_nBorderWidth = int(id - ID_BORDER_WIDTH_BASE);
        Readjust(8);
    } else if (id == ID_VERTICAL || id == ID_HORIZONTAL) {
        // A connected-kana face keeps the column.
        if (m_nRenmen == 0) SetDirection(id == ID_VERTICAL ? 1 : 0);
    } else if (id == ID_AUTO_LAYOUT) {
        ToggleAutoLayout();
    } else if (id >= ID_BOLD && id <= ID_STRIKE_OUT) {
        // A connected face has no bold, italic, underline or strike-out; SetRenmen cleared them,
        // and they stay cleared while it is chosen.
        if (m_nRenmen == 0) {
            BOOL& flag = id == ID_BOLD        ? m_bBold
                         : id == ID_ITALIC    ? m_bItalic
                         : id == ID_UNDERLINE ? m_bUnderline
                                              : m_bStrikeOut;
            flag = !flag;
            Readjust(8);
        }
    } else if (id >= ID_ALIGN_LEFT && id <= ID_ALIGN_JUSTIFY) {
        m_nAlign = int(id - ID_ALIGN_LEFT);
    }
    ShowValues();
    UpdateToolStates();
    RepaintSample();
}

// Choosing a connected face puts spacing and style back to step 0 and switches the font effects
// off; going back to choice 0 does not restore them. A face whose font is absent is ignored.
void CBunEditer::SetRenmen(int nChoice) {
    if ((nChoice == 1 && !m_bRenmenH) || (nChoice == 2 && !m_bRenmenL)) return;
    m_nRenmen = nChoice;
    if (nChoice != 0) {
        m_nCharSpacing = 0;
        m_attr.wFlags &= WORD(~BUNATTR_CHAR_PERCENT);
        m_nStyle = 0;
        m_bBold = m_bItalic = m_bUnderline = m_bStrikeOut = FALSE;
    }
    Readjust(8);
}

// Does not ask about a connected face; OnChoice does that before calling. OnInitDialog also uses
// it to start the first layout.
void CBunEditer::SetDirection(int nDirection) {
    m_nDirection = nDirection;
    Readjust(3);
    UpdateToolStates();
    RepaintSample();
}

void CBunEditer::ToggleAutoLayout() {
    if (m_bAutoLayout && (m_attr.wFlags & (BUNATTR_ADDRESS_MERGE | BUNATTR_TEXT_MERGE))) {
        MessageBoxes::Show(this, kNoAutoOffMessage, nullptr, MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    m_bAutoLayout = !m_bAutoLayout;
    EnableSizeFields();
    // Has an effect only when the layout was just switched on; when it was switched off, the last
    // computed sizes stay as the start for manual input.
    Readjust(8);
}

BOOL CBunEditer::CanInsertMergeField() const {
    return m_pDocument && m_pDocument->GetVavezHandler();
}

void CBunEditer::InsertMergeField() {
    CLayoutHandler* handler = m_pDocument ? m_pDocument->GetVavezHandler() : nullptr;
    KstMultiEditCtrl* edit = TextEdit(this);
    CString item;
    if (!handler || !edit || !handler->SelectMergeItem(item, FALSE) || item.IsEmpty()) return;
    // The reference takes the place of the selection.
    edit->insertPlainText(QStringLiteral("\\[") + item.q() + QStringLiteral("]"));
    edit->setFocus();
    TextEditEnded();
}

void CBunEditer::InsertFixedPhrase() {
    CString phrase;
    if (ChooseFixedPhrase(this, m_pDocument, phrase) && !phrase.IsEmpty()) {
        // Fetches what was typed since the last exchange; without it the write-back below would
        // lose that text. The phrase goes to the end, not to the cursor.
        UpdateData(TRUE);
        m_strText += phrase;
        UpdateData(FALSE);
        // The write-back raises no change signal, so the flag is set by hand and TextEditEnded
        // will look for merge fields in the phrase.
        m_bChanged = TRUE;
        Readjust(8);
        RepaintSample();
    }
    EnableOK();
}

// ---- control events ----------------------------------------------------------------

void CBunEditer::TextChanged() {
    if (m_bFilling) return;
    m_bChanged = TRUE;
    EnableOK();
}

void CBunEditer::TextEditEnded() {
    if (m_bFilling) return;
    const CString before = m_strText;
    UpdateData(TRUE);
    if (!m_bChanged && m_strText == before) return;
    const BOOL address = ContainsMergeField(m_strText, MERGE_ADDRESS);
    const BOOL text = ContainsMergeField(m_strText, MERGE_TEXT);
    WORD& flags = m_attr.wFlags;
    if (!address && !text) {
        flags &= WORD(~(BUNATTR_ADDRESS_MERGE | BUNATTR_TEXT_MERGE));
    } else {
        flags &= WORD(~(BUNATTR_ADDRESS_MERGE | BUNATTR_TEXT_MERGE));
        // With both kinds in the text the text merge wins, so one of the two flags at most is left
        // set.
        flags |= text ? BUNATTR_TEXT_MERGE : BUNATTR_ADDRESS_MERGE;
        if (!m_bAutoLayout) {
            // The message box takes the focus, so it is given back to the control that had it
            // before.
            CWnd* focus = CWnd::GetFocus();
            MessageBoxes::Show(this, kAutoOnMessage, nullptr, MB_OK | MB_ICONEXCLAMATION);
            m_bAutoLayout = TRUE;
            if (focus) focus->SetFocus();
        }
    }
    Readjust(8);
    ShowValues();
    UpdateToolStates();
    RepaintSample();
    m_bChanged = FALSE;
}

void CBunEditer::FaceChosen(long nIndex) {
    if (m_bFilling || nIndex < 0) return;
    KstComboBoxCtrl* combo = FaceCombo(this);
    if (!combo || nIndex >= combo->count()) return;
    const QByteArray face = combo->itemText(int(nIndex)).toUtf8();
    LOGFONT lf{};
    // If the font's description cannot be had, an otherwise zeroed one with just the name is used.
    if (!GetLogFont(face.constData(), &lf)) lf.SetFaceName(face.constData());
    m_lf = lf;
    // The new description brings its own style values, so the dialog's switches are applied over
    // them.
    m_lf.lfItalic = m_bItalic ? 1 : 0;
    m_lf.lfUnderline = m_bUnderline ? 1 : 0;
    m_lf.lfStrikeOut = m_bStrikeOut ? 1 : 0;
    m_lf.lfWeight = m_bBold ? FW_BOLD : FW_NORMAL;
    Readjust(0);
    RepaintSample();
}

void CBunEditer::WidthChanged(double value) {
    SizeChanged(TRUE, value);
}

void CBunEditer::HeightChanged(double value) {
    SizeChanged(FALSE, value);
}

void CBunEditer::SizeChanged(BOOL bWidth, double value) {
    if (m_bFilling) return;
    // Millimetres become tenths, so 10.5 gives 105. Rounding matters because many decimals are not
    // exact in binary and cutting off could lose a tenth.
    const int tenths = int(std::lround(value * 10));
    // Linked sizes make square characters: the other size takes the same value, and its field is
    // updated with signals blocked, or it would call back here.
    if (IsDlgButtonChecked(IDC_LINK)) {
        (bWidth ? m_nCharHeight : m_nCharWidth) = tenths;
        if (KstScrollBarCtrl* f = SizeField(this, bWidth ? IDC_HEIGHT : IDC_WIDTH)) {
            f->blockSignals(true);
            f->setValue(value);
            f->blockSignals(false);
        }
    }
    (bWidth ? m_nCharWidth : m_nCharHeight) = tenths;
    m_bChanged = TRUE;
    RepaintSample();
}

void CBunEditer::SetBackColor(COLORREF color) {
    m_backColor.SetColor(color);
    // No background reads "透明" on its button.
    if (auto* b = qobject_cast<QPushButton*>(m_backColor.GetWidget());
        b && color == CCmbButton::kNoColor) {
        b->setIcon(QIcon());
        b->setText(QStringLiteral("透明"));
    }
}

LRESULT CBunEditer::OnPaletteColor(WPARAM, LPARAM lParam) {
    const COLORREF c = COLORREF(lParam);
    if (m_nPaletteFor == IDC_TEXT_COLOR) m_textColor.SetColor(c);
    if (m_nPaletteFor == IDC_DECO_COLOR) m_decoColor.SetColor(c);
    if (m_nPaletteFor == IDC_BACK_COLOR) {
        SetBackColor(c);
        m_bTransparent = FALSE;
    }
    CloseColorPalette();
    RepaintSample();
    return 0;
}

// Does not look at m_nPaletteFor, because OnCommand offers the transparent choice for the
// background alone.
LRESULT CBunEditer::OnPaletteTransparent(WPARAM, LPARAM) {
    SetBackColor(CCmbButton::kNoColor);
    m_bTransparent = TRUE;
    CloseColorPalette();
    RepaintSample();
    return 0;
}

// ---- the sample ---------------------------------------------------------------------

void CBunEditer::DrawSample(CDC* pDC, const CRect& rcBox) {
    if (!pDC) return;
    CRect box = rcBox;
    box.DeflateRect(2, 2);
    const COLORREF back = m_backColor.GetColor();
    pDC->FillSolidRect(&box, back == CCmbButton::kNoColor ? RGB(255, 255, 255) : back);
    if (!m_lf.lfFaceName[0] || m_nCharWidth <= 0 || m_nCharHeight <= 0) return;
    // Characters ten or more times wider than high, or the reverse, are not shown: 100 by 10 is
    // already refused. The background is painted by then, so the box is left plain.
    if (m_nCharWidth >= 10 * m_nCharHeight || m_nCharHeight >= 10 * m_nCharWidth) return;
    const int h = std::max(1, TenthsToDevice(pDC, m_nCharHeight));
    const int w = std::max(1, TenthsToDevice(pDC, m_nCharWidth));
    LOGFONT lf = m_lf;
    // A negative height asks for the character height itself instead of the cell height with its
    // leading.
    lf.lfHeight = -h;
    // Square characters take the font's natural width. Otherwise the field wants the average
    // width, about half that of a full-width character, so 38 pixels ask for 19.
    lf.lfWidth = m_nCharWidth == m_nCharHeight ? 0 : std::max(1, w / 2);
    lf.lfEscapement = lf.lfOrientation = 0;
    lf.lfItalic = m_bItalic ? 1 : 0;
    lf.lfUnderline = m_bUnderline ? 1 : 0;
    lf.lfStrikeOut = m_bStrikeOut ? 1 : 0;
    lf.lfWeight = m_bBold ? FW_BOLD : FW_NORMAL;
    CFont font;
    if (!font.CreateFontIndirect(&lf)) return;
    const CString text = m_lf.lfCharSet == kShiftJisCharSet ? "斗夢窓あアＡ" : "ABCDEFabcdef";
    const int step = m_nCharSpacing >= 0 && m_nCharSpacing < 5 ? m_nCharSpacing : 2;
    // With characters 40 pixels wide, step 0 gives 40 * 90 / 100 = 36 and step 4 gives 44.
    const int advance = w * (100 + kSampleSpacing[step]) / 100;
    const int s = std::max(w, h);
    int offset = 0;
    // How far the decoration reaches beyond the text, at least one pixel; with a size of 60 the
    // shadow takes 3 and the solid look 6.
    if (m_nStyle == 1) offset = std::max(1, s * 5 / 100);
    if (m_nStyle == 2) offset = std::max(1, s / 10);
    if (m_nStyle == 3) offset = 1;
    const int count = (Cp932::Length(text) + 1) / 2;
    const int width = advance * count + offset;
    const int x0 = box.left + (box.Width() - width) / 2;
    const int y0 = box.top + (box.Height() - h - offset) / 2;

    const int saved = pDC->SaveDC();
    pDC->IntersectClipRect(&box);
    pDC->SetBkMode(TRANSPARENT);
    pDC->SelectObject(&font);
    auto drawAt = [&](int dx, int dy) {
        int x = x0 + dx;
        // Drawn one character at a time, since the spacing is set by the advance here and not by
        // the font.
        for (int i = 0; i < text.GetLength(); ++i) {
            pDC->TextOut(x, y0 + dy, text.Mid(i, 1));
            x += advance;
        }
    };
    // The decoration goes down first in its own colour, and the text is drawn over it.
    pDC->SetTextColor(m_decoColor.GetColor());
    if (m_nStyle == 1) {
        drawAt(offset, offset);
    } else if (m_nStyle == 2) {
        // A row of copies along the diagonal builds the depth: an offset of 3 draws at 3, 2, 1, 0
        // and -1.
        for (int k = offset; k >= -1; --k)
            drawAt(k, k);
    } else if (m_nStyle == 3) {
        // Nine copies shifted by up to one pixel leave a thin outline round the text.
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx)
                drawAt(dx, dy);
    }
    pDC->SetTextColor(m_textColor.GetColor());
    drawAt(0, 0);
    // Takes the font out of the context before the font object is destroyed.
    pDC->RestoreDC(saved);
}

// ---- OK ------------------------------------------------------------------------------

void CBunEditer::OnOK() {
    // A text typed and confirmed at once is tested for merge fields first.
    TextEditEnded();
    if (!UpdateData(TRUE)) return;
    StoreAttributes();
    // Needs the working values in m_attr first. What is saved here is what the next new frame
    // starts with.
    SaveSettings(m_attr);
    if (m_pView) m_pView->EnableDraw(FALSE);
    CKsclProfile p;
    const CString sec = Section();
    p.WriteProfileString(sec, Entry(IDS_EDIT_FACE, "EditFaceName"), CString(m_lf.lfFaceName));
    p.WriteProfileInt(sec, Entry(IDS_EDIT_LINK, "EditCMCount"), IsDlgButtonChecked(IDC_LINK));
    EndDialog(IDOK);
}

// A cancelled dialog leaves phrase untouched; without a document the design kind is passed as -1.
BOOL ChooseFixedPhrase(CWnd* pParent, CZaveveDoc* pDoc, CString& phrase) {
    CFixedPhraseDlg dialog(pParent);
    dialog.SetDesignKind(pDoc ? pDoc->GetDesignKind() : -1);
    if (dialog.DoModal() != IDOK) return FALSE;
    phrase = dialog.GetPhrase();
    return TRUE;
}
