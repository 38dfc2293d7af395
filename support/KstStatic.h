#pragma once
// CKstStatic: the maker's static text or picture control, driven by dispatch
// number: caption, preview font (bold, italic, height, face), owner drawing, the
// counter style values and the marking of one caption line.
#include "platform/ui/Wnd.h"

class CKstStatic : public CWnd {
    DECLARE_DYNCREATE(CKstStatic)
public:
    // The control's kind name for CreateControl.
    static constexpr const char* kKind = "kst.static";
    BOOL Create(LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle, const RECT& rect,
                CWnd* pParentWnd, UINT nID, CCreateContext* pContext = nullptr) override;

    CString GetCaption() const;
    // Several lines joined by CR LF.
    void SetCaption(LPCTSTR lpszCaption);
    void SetBold(BOOL b);
    void SetItalic(BOOL b);
    // Negative: the character height in pixels; positive: a relative size.
    void SetTextHeight(long n);
    void SetFaceName(LPCTSTR lpszFace);
    // "OwnerDraw" makes the control ask its parent to paint it (event 1).
    void SetDrawMode(LPCTSTR lpszMode);
    void SetCounterStyle1(long n);
    void SetCounterStyle2(long n);
    void SetPictureValue(long n);
    void MarkLine(long nLine, long nArg, BOOL b1, BOOL b2, BOOL b3);
};
