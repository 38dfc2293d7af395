/*
 * Edits a packed conversion word through check boxes, two radio groups and a painted sample. The
 * dialog holds its own copy of the word: OnInitDialog spreads the bits over the controls,
 * PackControls gathers them again, and OnOK stores the result. EditSenderConversion runs the
 * dialog on a handler's word and writes it back only when it differs. CJointAlignSample repaints
 * whenever an alignment button is clicked.
 */
#include "design/SenderLayoutDlg.h"

#include "draw/ZaveveDoc.h"
#include "layout/SenderJointLayoutDlg.h"
#include "layout/VavezHandler.h"
#include "platform/gdi/DC.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/PaintDC.h"

IMPLEMENT_DYNAMIC(CJointAlignSample, CButton)
IMPLEMENT_DYNAMIC(CSenderLayoutDlg, CDialogCommon)

namespace {
// A button's position in this table is the number stored in the word, so the order must stay as it
// is.
constexpr UINT kAlignments[] = {CSenderLayoutDlg::IDC_ALIGN_CENTRE, CSenderLayoutDlg::IDC_ALIGN_TOP,
                                CSenderLayoutDlg::IDC_ALIGN_BOTTOM,
                                CSenderLayoutDlg::IDC_ALIGN_EVEN};
// Here too the index is the stored number, 0 to 2.
constexpr UINT kAbbreviations[] = {CSenderLayoutDlg::IDC_EXPAND, CSenderLayoutDlg::IDC_ABBREVIATE,
                                   CSenderLayoutDlg::IDC_AS_IS};
// A set bit means hidden, so the check box shows the opposite of the bit.
constexpr DWORD kPrefectureHidden = 1u << 17;
// Each field is four bits wide. The word 0x23020000 holds abbreviation 2, alignment 3 and the
// hidden prefecture.
constexpr int kAlignShift = 24, kAbbreviationShift = 28;
} // namespace

// Bits 0 to 9 kanji numerals by direction, 16 joint names with the company
// address, 18 no space between family and given name.
const CSenderLayoutDlg::Flag CSenderLayoutDlg::kFlags[] = {
    {12809, 1u << 0}, {12810, 1u << 1}, {12817, 1u << 2},  {12818, 1u << 3},
    {13182, 1u << 4}, {13184, 1u << 5}, {13183, 1u << 6},  {13185, 1u << 7},
    {13188, 1u << 8}, {13190, 1u << 9}, {13189, 1u << 16}, {13195, 1u << 18},
};
const int CSenderLayoutDlg::kFlagCount = int(std::size(kFlags));

// ---------------------------------------------------------------- the sample

BEGIN_MESSAGE_MAP(CJointAlignSample, CButton)
ON_WM_PAINT()
END_MESSAGE_MAP()

void CJointAlignSample::SetAlignment(int nAlignment) {
    m_nAlignment = nAlignment;
    // Before the window exists only the value is kept, and the first paint uses it.
    if (GetSafeHwnd()) Invalidate(TRUE);
}

void CJointAlignSample::OnPaint() {
    CPaintDC dc(this);
    CRect rc;
    GetClientRect(&rc);
    dc.FillSolidRect(&rc, RGB(255, 255, 255));
    dc.Draw3dRect(&rc, GetSysColor(COLOR_BTNSHADOW), GetSysColor(COLOR_BTNHIGHLIGHT));
    static const char* const names[] = {"太郎", "花子", "健一郎"};
    const int lines = int(std::size(names));
    // Three lines share the height of four, which leaves half a line above and below: a height of
    // 80 gives lines of 20 at 10, 30 and 50.
    const int lineHeight = rc.Height() / (lines + 1);
    CRect column(rc.left + rc.Width() / 4, 0, rc.right - rc.Width() / 4, 0);
    dc.SetBkMode(TRANSPARENT);
    dc.SetTextColor(RGB(0, 0, 0));
    for (int i = 0; i < lines; ++i) {
        CRect line(column.left, rc.top + lineHeight / 2 + i * lineHeight, column.right,
                   rc.top + lineHeight / 2 + (i + 1) * lineHeight);
        const CString name(names[i]);
        if (m_nAlignment == 3) {
            // Spread evenly: the characters over the column's width.
            const int n = name.GetLength();
            const CSize one = dc.GetTextExtent(name.Mid(0, 1));
            // The first character's width stands for them all. Three characters of 12 in a width
            // of 100 get gaps of 32 and start at 0, 44 and 88. A single character takes gap 0,
            // which avoids dividing by zero.
            const int gap = n > 1 ? (line.Width() - one.cx * n) / (n - 1) : 0;
            for (int c = 0; c < n; ++c)
                dc.TextOut(line.left + c * (one.cx + gap), line.top, name.Mid(c, 1));
            continue;
        }
        // The names are written horizontally here, so the top button's 1 becomes left and the
        // bottom button's 2 becomes right.
        const UINT format = m_nAlignment == 1 ? DT_LEFT : m_nAlignment == 2 ? DT_RIGHT : DT_CENTER;
        dc.DrawText(name, -1, &line, format | DT_TOP | DT_SINGLELINE);
    }
}

// ---------------------------------------------------------------- the dialog

CSenderLayoutDlg::CSenderLayoutDlg(DWORD dwConversion, CWnd* pParent)
    : CDialogCommon(IDD, pParent), m_dwConversion(dwConversion) {}

void CSenderLayoutDlg::DoDataExchange(CDataExchange* pDX) {
    CDialogCommon::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_SAMPLE, m_sample);
}

BOOL CSenderLayoutDlg::OnInitDialog() {
    CDialogCommon::OnInitDialog();
    for (const Flag& f : kFlags)
        CheckDlgButton(f.id, (m_dwConversion & f.bit) ? 1 : 0);
    CheckDlgButton(IDC_PREFECTURE, (m_dwConversion & kPrefectureHidden) ? 0 : 1);
    // A stored number beyond the last choice selects choice 0, and OK then writes 0 in its place.
    const int align = int((m_dwConversion >> kAlignShift) & 0xF);
    const int abbreviation = int((m_dwConversion >> kAbbreviationShift) & 0xF);
    CheckRadioButton(kAlignments[0], kAlignments[3], kAlignments[align <= 3 ? align : 0]);
    CheckRadioButton(kAbbreviations[0], kAbbreviations[2],
                     kAbbreviations[abbreviation <= 2 ? abbreviation : 0]);
    m_sample.SetAlignment(align <= 3 ? align : 0);
    return TRUE;
}

// Nothing is stored here, so the joint forms can preview the choices before OK. The cast is needed
// because this method is const and the button query is not.
DWORD CSenderLayoutDlg::PackControls() const {
    auto* self = const_cast<CSenderLayoutDlg*>(this);
    DWORD word = m_dwConversion;
    for (const Flag& f : kFlags)
        word = self->IsDlgButtonChecked(f.id) ? (word | f.bit) : (word & ~f.bit);
    word = self->IsDlgButtonChecked(IDC_PREFECTURE) ? (word & ~kPrefectureHidden)
                                                    : (word | kPrefectureHidden);
    // The field is cleared before the index goes in, since setting 1 over an old 3 with OR alone
    // would leave 3. With no button checked the old field stays.
    for (int i = 0; i < 4; ++i)
        if (self->IsDlgButtonChecked(kAlignments[i]))
            word = (word & ~(0xFu << kAlignShift)) | (DWORD(i) << kAlignShift);
    for (int i = 0; i < 3; ++i)
        if (self->IsDlgButtonChecked(kAbbreviations[i]))
            word = (word & ~(0xFu << kAbbreviationShift)) | (DWORD(i) << kAbbreviationShift);
    return word;
}

void CSenderLayoutDlg::OnOK() {
    m_dwConversion = PackControls();
    EndDialog(IDOK);
}

// An alignment click updates the sample and still goes on to the base class; only the joint forms
// button ends here.
BOOL CSenderLayoutDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
    const UINT id = LOWORD(wParam), code = HIWORD(wParam);
    if (code == BN_CLICKED) {
        for (int i = 0; i < 4; ++i)
            if (id == kAlignments[i]) m_sample.SetAlignment(i);
        if (id == IDC_JOINT_FORMS) {
            CSenderJointLayoutDlg forms(TRUE, this);
            forms.SetPreviewFlags(PackControls());
            forms.DoModal();
            return TRUE;
        }
    }
    return CDialogCommon::OnCommand(wParam, lParam);
}

BOOL EditSenderConversion(CVavezHandler& handler, CWnd* pParent) {
    CSenderLayoutDlg dialog(handler.GetConversionFlags(), pParent);
    if (dialog.DoModal() != IDOK) return FALSE;
    // OK without a change leaves the design unmarked, yet the function still returns TRUE.
    if (dialog.GetConversion() != handler.GetConversionFlags()) {
        handler.SetConversionFlags(dialog.GetConversion());
        // The design file keeps the word; its sender blocks are written anew.
        if (CZaveveDoc* doc = handler.GetOwner()) {
            doc->SetModifiedFlag(TRUE);
            doc->RedrawAllViews();
        }
    }
    return TRUE;
}
