/*
 * Turns the window state of an open view into one line of text and back. Capture fills the fields
 * from a live view and its frame, Format joins them with semicolons, and Parse reads such a text
 * into the fields again. HasPlacement then tells whether the rectangle can be used.
 */
#include "shell/ViewData.h"

#include "platform/ui/FrameWnd.h"
#include "platform/ui/WinApp.h"
#include "platform/ui/Wnd.h"

IMPLEMENT_DYNCREATE(CViewData, CObject)

namespace {
constexpr char kShowLetters[] = {'N', 'I', 'Z'};
} // namespace

CViewData::CViewData() = default;

void CViewData::Capture(CWnd* pView, LPCSTR lpszExtra) {
    m_strViewClass = pView->GetRuntimeClass()->m_lpszClassName;
    CFrameWnd* pFrame = pView->GetParentFrame();
    WINDOWPLACEMENT wp;
    if (pFrame && pFrame->GetWindowPlacement(&wp)) {
        m_rcNormal = {wp.rcNormalPosition.left, wp.rcNormalPosition.top, wp.rcNormalPosition.right,
                      wp.rcNormalPosition.bottom};
        m_nShow = wp.showCmd == UINT(SW_SHOWMINIMIZED)   ? showMinimized
                  : wp.showCmd == UINT(SW_SHOWMAXIMIZED) ? showMaximized
                                                         : showNormal;
    } else {
        // These marker values make HasPlacement answer FALSE.
        m_rcNormal = {kDefaultCoord, kDefaultCoord, kDefaultCoord, kDefaultCoord};
        m_nShow = showNormal;
    }
    if (lpszExtra && *lpszExtra) m_strExtra = lpszExtra;
    m_bActive = FALSE;
    if (pFrame) {
        CMDIFrameWnd* pMain = dynamic_cast<CMDIFrameWnd*>(AfxGetMainWnd());
        m_bActive = pMain && pMain->MDIGetActive() == pFrame;
    }
}

CString CViewData::Format() const {
    CString text;
    text.Format("%s;%c;%c;%d,%d,%d,%d", m_strViewClass.c_str(), m_bActive ? '1' : '0',
                kShowLetters[m_nShow >= 0 && m_nShow <= 2 ? m_nShow : 0], int(m_rcNormal.left),
                int(m_rcNormal.top), int(m_rcNormal.right), int(m_rcNormal.bottom));
    if (!m_strExtra.IsEmpty()) text += ";" + m_strExtra;
    return text;
}

// Stops where the text ends and leaves the later fields as they were. In "CView;1;Z;10,20,300,200"
// the first semicolon is at 5, so the active flag is read at 6, the show letter at 8 and the
// numbers from 10.
void CViewData::Parse(LPCSTR lpszText) {
    const QString text = QString::fromUtf8(lpszText ? lpszText : "");
    const qsizetype semi = text.indexOf(u';');
    m_strViewClass = CString(text.left(semi < 0 ? text.size() : semi));
    if (semi < 0) return;
    qsizetype at = semi + 1;
    // Only "0" means inactive; a text that ends right after the first semicolon counts as active.
    m_bActive = !(at < text.size() && text.at(at) == u'0');
    at += 2;
    if (at >= text.size()) return;
    switch (text.at(at).unicode()) {
    case u'N':
        m_nShow = showNormal;
        break;
    case u'I':
        m_nShow = showMinimized;
        break;
    case u'Z':
        m_nShow = showMaximized;
        break;
    default:
        break;
    }
    at += 2;
    if (at > text.size()) return;
    // Four numbers up to the next ";" or the end; the rest is the view's text.
    qsizetype end = text.indexOf(u';', at);
    const QStringList numbers = text.mid(at, end < 0 ? -1 : end - at).split(u',');
    LONG* coords[] = {&m_rcNormal.left, &m_rcNormal.top, &m_rcNormal.right, &m_rcNormal.bottom};
    // Missing numbers leave their coordinates unchanged, and one that cannot be read becomes 0.
    for (int i = 0; i < 4 && i < numbers.size(); ++i)
        *coords[i] = LONG(numbers.at(i).trimmed().toLongLong());
    // The rest is taken whole, so the view's own text may contain semicolons.
    if (end >= 0) m_strExtra = CString(text.mid(end + 1));
}

BOOL CViewData::HasPlacement() const {
    if (m_rcNormal.left == kDefaultCoord || m_rcNormal.top == kDefaultCoord ||
        m_rcNormal.right == kDefaultCoord || m_rcNormal.bottom == kDefaultCoord)
        return FALSE;
    return m_rcNormal.right > m_rcNormal.left && m_rcNormal.bottom > m_rcNormal.top;
}
