// The main frame's drawing attributes and its two tool windows, the pen box
// and the colour palette: the attributes kept in the profile, the tool windows
// opened and closed by their commands, and remembered per window kind (design
// and address windows) so that they come back when that kind is active again.
#include "platform/profile/KsclProfile.h"
#include "platform/ui/CommonDialogs.h"
#include "platform/ui/Document.h"
#include "platform/ui/FrameWnd.h"
#include "platform/ui/View.h"
#include "shell/ColorPaletteWnd.h"
#include "shell/CommonPaletteWnd.h"
#include "shell/MainFrame.h"
#include "shell/PenBoxWnd.h"
#include "shell/PostcardApp.h"

#include <cstdlib>

namespace {
constexpr UINT secRestore = 26772;
// The entries of the tool windows per kind: wanted, open.
struct ToolEntries {
    UINT penWanted, colWanted, penOpen, colOpen;
};
// The open entries are written as 0 throughout this code; the wanted entries carry what is
// remembered between activations.
constexpr ToolEntries kDesignTools{27808, 27809, 27812, 27813};
constexpr ToolEntries kImageTools{27810, 27811, 27814, 27815};
// Every kind other than tbcImage falls to the design entries, so callers that want the image
// entries for other contexts must choose them first, as OnPenBox does.
const ToolEntries& EntriesFor(int kind) {
    return kind == tbcImage ? kImageTools : kDesignTools;
}
// The same rule as the toolbars use for choosing a layout; the two must agree, or the bars and the
// tool windows would follow different modes.
BOOL Advanced() {
    CPostcardApp* app = PostcardApp();
    return app && app->m_nManualMode != 1;
}
// The view of the active document window, which applies a tool window's change
// to what it has selected.
CView* ActiveView(CMDIFrameWnd* frame) {
    CMDIChildWnd* child = frame->MDIGetActive();
    return child ? child->GetActiveView() : nullptr;
}
// Without an active document window or view the message is dropped, and the change stays with the
// frame alone.
void TellActiveView(CMDIFrameWnd* frame, UINT message, WPARAM wParam, LPARAM lParam) {
    if (CView* view = ActiveView(frame)) view->SendMessage(message, wParam, lParam);
}
} // namespace

// The default -1 lies outside every accepted range, so a missing entry takes the same fallback as
// a bad one: pen style 6, width 10, brush style 0, hatch 4.
void CMainFrame::ReadDrawingAttributes() {
    CKsclProfile p;
    p.SetDefault(-1);
    const int style = p[secDesign]["Pen Style"].GetInt();
    m_nPenStyle = style >= 0 && style <= 6 ? style : 6;
    const int width = p[secDesign]["Pen Width"].GetInt();
    // GDI draws dashed and dotted pens properly only at width 1, so styles 1 to 5 ignore the
    // stored width. With 300 stored, style 2 gives 1 and style 6 gives 300; a stored 995 is out of
    // range and gives 10.
    if (m_nPenStyle >= 1 && m_nPenStyle <= 5)
        m_nPenWidth = 1;
    else
        m_nPenWidth = width >= 10 && width <= 990 ? width : 10;
    m_nPenWidth2 = m_nPenWidth;
    // Colours are kept as decimal text, so the default has to be a string while they are read. A
    // missing colour becomes 0, which is black.
    p.SetDefault("");
    m_crPen = COLORREF(std::atol(p[secDesign]["Pen Color"].GetStr()));
    // The default stays in force for all later reads, so it is set back before the numeric brush
    // entries.
    p.SetDefault(-1);
    const int brush = p[secDesign]["Brush Style"].GetInt();
    m_nBrushStyle = brush >= 0 && brush <= 2 ? brush : 0;
    const int hatch = p[secDesign]["Brush Hatch"].GetInt();
    m_nBrushHatch = hatch >= 0 && hatch <= 5 ? hatch : 4;
    p.SetDefault("");
    m_crBrush = COLORREF(std::atol(p[secDesign]["Brush Color"].GetStr()));
}

// Colours are written as the decimal text that ReadDrawingAttributes parses: RGB(0, 0, 255) is
// stored as 16711680. The second pen width is not saved because reading sets it equal to the
// first.
void CMainFrame::SaveDrawingAttributes() {
    CKsclProfile p;
    p[secDesign]["Pen Style"].Write(m_nPenStyle);
    p[secDesign]["Pen Width"].Write(m_nPenWidth);
    p[secDesign]["Pen Color"].Write(FormatString("%d", int(m_crPen)));
    p[secDesign]["Brush Style"].Write(m_nBrushStyle);
    p[secDesign]["Brush Hatch"].Write(m_nBrushHatch);
    p[secDesign]["Brush Color"].Write(FormatString("%d", int(m_crBrush)));
    p[secDesign]["ToolBtnID"].Write(m_nToolBtnID);
}

// The pen box shows styles 0 and 6 as the same kind 0; OnPenKind turns kind 0 back into 6.
int CMainFrame::PenKind() const {
    return m_nPenStyle == 6 ? 0 : m_nPenStyle;
}

// Packs brush style and hatch into one number: 0 for style 0, 1 to 6 for hatches 0 to 5, and 7 for
// style 1. Hatch 4 gives 5, and OnBrushKind undoes this.
int CMainFrame::BrushKind() const {
    if (m_nBrushStyle == 1) return 7;
    if (m_nBrushStyle == 2) return m_nBrushHatch + 1;
    return 0;
}

// A toggle: a second call closes the box and leaves without touching the profile. The window
// object is kept and used again at the next opening. If creating the window fails, flags and
// profile stay unchanged.
void CMainFrame::OnPenBox() {
    if (m_pPenBox && m_pPenBox->IsCreated()) {
        m_pPenBox->DestroyTool();
        m_bPenBoxOpen = m_bPenBoxWanted = FALSE;
        return;
    }
    if (!m_pPenBox) m_pPenBox = std::make_unique<CPenBoxWnd>();
    if (!m_pPenBox->CreateTool(this, CPenBoxWnd::kID, "ﾍﾟﾝﾎﾞｯｸｽ", CPoint(200, 400))) return;
    m_pPenBox->SetSample(m_nPenWidth, PenKind(), BrushKind());
    m_bPenBoxOpen = m_bPenBoxWanted = TRUE;
    const ToolEntries& e = EntriesFor(m_nToolBarContext == tbcDesign ? tbcDesign : tbcImage);
    CKsclProfile p;
    p[secRestore][e.penWanted].Write(1);
    // The open entry is stored as 0 on purpose: LoadToolWindowState reads it back, and
    // OnToolWindows opens a wanted window only while its open flag is clear.
    p[secRestore][e.penOpen].Write(0);
}

// The same toggle as OnPenBox, for the palette. The current colours are handed over after the
// window is created, on each opening.
void CMainFrame::OnColorPalette() {
    if (m_pColorPalette && m_pColorPalette->IsCreated()) {
        m_pColorPalette->DestroyTool();
        m_bColorOpen = m_bColorWanted = FALSE;
        return;
    }
    if (!m_pColorPalette) m_pColorPalette = std::make_unique<CColorPaletteWnd>();
    if (!m_pColorPalette->CreateTool(this, CColorPaletteWnd::kID, "ｶﾗｰﾊﾟﾚｯﾄ", CPoint(200, 100)))
        return;
    m_pColorPalette->SetPenColor(m_crPen);
    m_pColorPalette->SetBrushColor(m_crBrush);
    m_bColorOpen = m_bColorWanted = TRUE;
    const ToolEntries& e = EntriesFor(m_nToolBarContext == tbcDesign ? tbcDesign : tbcImage);
    CKsclProfile p;
    p[secRestore][e.colWanted].Write(1);
    p[secRestore][e.colOpen].Write(0);
}

// The check mark follows the real window rather than the open flag, which can differ from it for a
// while.
void CMainFrame::OnUpdatePenBox(CCmdUI* pCmdUI) {
    pCmdUI->SetCheck(IsPenBoxCreated() ? 1 : 0);
}

void CMainFrame::OnUpdateColorPalette(CCmdUI* pCmdUI) {
    pCmdUI->SetCheck(IsColorPaletteCreated() ? 1 : 0);
}

BOOL CMainFrame::IsPenBoxCreated() const {
    return m_pPenBox && m_pPenBox->IsCreated();
}

BOOL CMainFrame::IsColorPaletteCreated() const {
    return m_pColorPalette && m_pColorPalette->IsCreated();
}

// m_nToolStateKind is the kind whose state was loaded last. If the context has moved on since, the
// window went with the switch and 1 is stored so that it returns; if it is still the same, 0 is
// stored and the window stays closed.
LRESULT CMainFrame::OnToolWindowClosed(WPARAM wParam, LPARAM) {
    const bool pen = wParam == CPenBoxWnd::kID;
    (pen ? m_bPenBoxOpen : m_bColorOpen) = FALSE;
    (pen ? m_bPenBoxWanted : m_bColorWanted) = FALSE;
    const ToolEntries& e = EntriesFor(m_nToolStateKind);
    CKsclProfile p;
    p[secRestore][pen ? e.penWanted : e.colWanted].Write(m_nToolStateKind != m_nToolBarContext ? 1
                                                                                               : 0);
    p[secRestore][pen ? e.penOpen : e.colOpen].Write(0);
    return 0;
}

void CMainFrame::StoreToolWindowState(int nKind) {
    const ToolEntries& e = EntriesFor(nKind);
    CKsclProfile p;
    // Only a window that is both wanted and open is remembered; one that was wanted but never
    // opened is stored as 0.
    p[secRestore][e.penWanted].Write(m_bPenBoxWanted && m_bPenBoxOpen ? 1 : 0);
    p[secRestore][e.penOpen].Write(0);
    p[secRestore][e.colWanted].Write(m_bColorWanted && m_bColorOpen ? 1 : 0);
    p[secRestore][e.colOpen].Write(0);
}

// Replaces the flags in memory with the stored ones and notes the kind, which OnToolWindowClosed
// needs to pick the right entries.
void CMainFrame::LoadToolWindowState(int nKind) {
    const ToolEntries& e = EntriesFor(nKind);
    CKsclProfile p;
    // The design window opens both the first time, the address window neither.
    p.SetDefault(nKind == tbcDesign ? 1 : 0);
    m_bPenBoxWanted = p[secRestore][e.penWanted].GetInt() != 0;
    m_bColorWanted = p[secRestore][e.colWanted].GetInt() != 0;
    // The open entries default to 0 for both kinds, so the default of the wanted entries must not
    // carry over to them.
    p.SetDefault(0);
    m_bPenBoxOpen = p[secRestore][e.penOpen].GetInt() != 0;
    m_bColorOpen = p[secRestore][e.colOpen].GetInt() != 0;
    m_nToolStateKind = nKind;
}

// With wParam 1 the windows are brought into line with the wanted flags; otherwise they are put
// away. The message arrives posted, so context, mode and document are checked again here.
LRESULT CMainFrame::OnToolWindows(WPARAM wParam, LPARAM) {
    CPostcardApp* app = PostcardApp();
    if (wParam == 1) {
        CMDIChildWnd* child = MDIGetActive();
        CDocument* doc = child ? child->GetActiveDocument() : nullptr;
        const bool design = m_nToolBarContext == tbcDesign || m_nToolBarContext == tbcImage;
        if (!Advanced() || !doc || !design || (app && app->m_bRecordRestore)) return 0;
        // The flags are held by reference, so setting open in the loop changes the frame's own
        // members.
        struct Tool {
            BOOL& wanted;
            BOOL& open;
            BOOL created;
            UINT command;
        } tools[] = {{m_bPenBoxWanted, m_bPenBoxOpen, IsPenBoxCreated(), ID_PEN_BOX},
                     {m_bColorWanted, m_bColorOpen, IsColorPaletteCreated(), ID_COLOR_PALETTE}};
        for (Tool& t : tools) {
            // Both commands are toggles, so one sent to the wrong state would do the opposite.
            // Whether the window exists is therefore tested before either command goes out.
            if (t.wanted) {
                // A wanted window that is open stays as it is.
                if (t.created)
                    t.open = TRUE;
                else if (!t.open)
                    PostMessage(WM_COMMAND, t.command);
            } else if (t.created) {
                SendMessage(WM_COMMAND, t.command);
            }
        }
        return 0;
    }
    if (app && app->m_bRecordRestore && !app->m_bAutoSaving) return 0;
    // The box exists here, so OnPenBox takes its closing branch and clears both flags. The wanted
    // flag is set again afterwards because the box is only put away.
    if (m_bPenBoxOpen && IsPenBoxCreated()) {
        OnPenBox();
        m_bPenBoxWanted = TRUE;
    }
    if (m_bColorOpen && IsColorPaletteCreated()) {
        OnColorPalette();
        m_bColorWanted = TRUE;
    }
    return 0;
}

// Kind 0 with width 30 becomes style 6, width 30; kind 2 with width 30 becomes style 2, width 1.
// The frame's settings change first, so a view that asks for them while handling the message finds
// the new ones. The view receives the original values, not the adjusted width.
LRESULT CMainFrame::OnPenKind(WPARAM wParam, LPARAM lParam) {
    const int kind = int(wParam);
    m_nPenStyle = kind == 0 ? 6 : kind;
    m_nPenWidth = m_nPenWidth2 = kind >= 1 && kind <= 5 ? 1 : int(lParam);
    TellActiveView(this, WM_PEN_KIND, wParam, lParam);
    return 0;
}

// Kind 3 becomes style 2 with hatch 2. The other kinds leave the hatch number alone, so the last
// hatch chosen is kept.
LRESULT CMainFrame::OnBrushKind(WPARAM, LPARAM lParam) {
    const int kind = int(lParam);
    if (kind == 7) {
        m_nBrushStyle = 1;
    } else if (kind >= 1 && kind <= 6) {
        m_nBrushStyle = 2;
        m_nBrushHatch = kind - 1;
    } else {
        m_nBrushStyle = 0;
    }
    TellActiveView(this, WM_BRUSH_KIND, 0, lParam);
    return 0;
}

// A nonzero wParam means the brush colour, 0 the pen colour.
LRESULT CMainFrame::OnToolColor(WPARAM wParam, LPARAM lParam) {
    (wParam ? m_crBrush : m_crPen) = COLORREF(lParam);
    TellActiveView(this, WM_TOOL_COLOR, wParam, lParam);
    return 0;
}

// Changes only what the box displays; the frame's own pen and brush stay as they are. The same
// holds for the two colour samples below.
void CMainFrame::UpdatePenBoxSample(int nWidth, int nPenSample, int nBrushSample) {
    if (IsPenBoxCreated()) m_pPenBox->SetSample(nWidth, nPenSample, nBrushSample);
}

void CMainFrame::UpdatePenColorSample(COLORREF color, BOOL) {
    if (IsColorPaletteCreated()) m_pColorPalette->SetPenColor(color);
}

void CMainFrame::UpdateBrushColorSample(COLORREF color, BOOL) {
    if (IsColorPaletteCreated()) m_pColorPalette->SetBrushColor(color);
}

// The earlier palette is closed before the new one is opened, so a failed opening leaves none. The
// target and the button are recorded, and the button disabled, only once Open has succeeded.
BOOL CMainFrame::ShowColorPalette(POINT at, CWnd* pOwner, BOOL bTransparent,
                                  LPCTSTR pszTransparentText, int crCurrent, CWnd* pButton) {
    if (!pOwner || !pOwner->GetSafeHwnd()) return FALSE;
    // One palette at a time: the button of an earlier one comes back.
    OnDestroyColorPalette(0, 0);
    if (!m_pCommonPalette) m_pCommonPalette = std::make_unique<CCommonPaletteWnd>();
    if (!m_pCommonPalette->Open(this, pOwner, CPoint(at), bTransparent,
                                CString(pszTransparentText ? pszTransparentText : ""), crCurrent))
        return FALSE;
    // Handles are kept instead of pointers, so a window destroyed in the meantime is simply not
    // found later.
    m_hColorTarget = pOwner->GetSafeHwnd();
    m_hColorButton = CWnd::SafeHwnd(pButton);
    if (pButton) pButton->EnableWindow(FALSE);
    return TRUE;
}

// May be called when nothing is open. The button is enabled before it gets the focus, since a
// disabled window cannot take it. The handles are cleared before the palette is destroyed, so a
// call that comes back here during closing finds no button.
void CMainFrame::OnDestroyColorPalette(WPARAM, LPARAM) {
    if (CWnd* button = CWnd::FromHandlePermanent(m_hColorButton)) {
        button->EnableWindow(TRUE);
        button->SetFocus();
    }
    m_hColorButton = m_hColorTarget = nullptr;
    if (IsCommonPaletteOpen()) m_pCommonPalette->DestroyTool();
}

BOOL CMainFrame::IsCommonPaletteOpen() const {
    return m_pCommonPalette && m_pCommonPalette->IsCreated();
}

LRESULT CMainFrame::OnPaletteClosed(WPARAM, LPARAM) {
    OnDestroyColorPalette(0, 0);
    return 0;
}

LRESULT CMainFrame::OnPaletteMoreColors(WPARAM, LPARAM) {
    // Any colour at all for the button's dialog, from the colour dialog.
    CWnd* target = CWnd::FromHandlePermanent(m_hColorTarget);
    if (!target) return 0;
    const int current = IsCommonPaletteOpen() ? m_pCommonPalette->CurrentColor() : -1;
    // A negative current colour means none, and the dialog then starts at white.
    CColorDialog dialog(current < 0 ? RGB(255, 255, 255) : COLORREF(current), 0, target);
    if (dialog.DoModal() != IDOK) return 0;
    // The target is looked up again because it may have gone, or its handle been cleared, while
    // the dialog was running.
    if (CWnd* t = CWnd::FromHandlePermanent(m_hColorTarget))
        t->SendMessage(WM_PALETTE_COLOR, 0, LPARAM(dialog.GetColor()));
    return 0;
}
