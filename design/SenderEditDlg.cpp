/*
 * Offers three further dialogs for one sender block, each opened modally from a button while this
 * dialog stays open. A static initialiser registers a callback with CVavezStroke that builds and
 * runs it for a given stroke.
 */
#include "design/SenderEditDlg.h"

#include "address/Sender.h"
#include "design/SenderAreaFontDlg.h"
#include "design/SenderLayoutDlg.h"
#include "draw/ZaveveDoc.h"
#include "layout/VavezHandler.h"
#include "layout/VavezStroke.h"

IMPLEMENT_DYNAMIC(CSenderEditDlg, CDialogCommon)

CSenderEditDlg::CSenderEditDlg(CVavezStroke* pStroke, CWnd* pParent)
    : CDialogCommon(IDD, pParent), m_pStroke(pStroke) {}

BOOL CSenderEditDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
    if (HIWORD(wParam) == BN_CLICKED) switch (LOWORD(wParam)) {
        case IDC_FONT: {
            CSenderAreaFontDlg font(m_pStroke, this);
            font.DoModal();
            return TRUE;
        }
        case IDC_SENDERS:
            // Only an accepted edit redraws, and a missing stroke, handler or document just skips
            // the redraw.
            if (CSender::EditSenders(this))
                if (CVavezHandler* h = m_pStroke ? m_pStroke->GetHandler() : nullptr)
                    if (CZaveveDoc* doc = h->GetOwner()) doc->RedrawAllViews();
            return TRUE;
        case IDC_CONVERSION:
            if (CVavezHandler* h = m_pStroke ? m_pStroke->GetHandler() : nullptr)
                EditSenderConversion(*h, nullptr);
            return TRUE;
        default:
            break;
        }
    return CDialogCommon::OnCommand(wParam, lParam);
}

namespace {
// A double click on a design's sender block opens this dialog.
const bool kSenderEditorInstalled = [] {
    CVavezStroke::SetDesignSenderEditor([](CVavezStroke& stroke, CZorareView*) -> BOOL {
        CSenderEditDlg dialog(&stroke, nullptr);
        dialog.DoModal();
        // The result is FALSE whatever was done, as the changes are made by the dialogs behind the
        // buttons.
        return FALSE;
    });
    return true;
}();
} // namespace
