#pragma once
// A text frame of a design whose text holds merge fields: 8 mm Mincho over no
// background, the kinds of fields it merges given by its flags.
#include "draw/StringStroke.h"
#include "draw/ZaveveDoc.h"

inline CStringStroke* AddMergeFrame(CZaveveDoc* pDoc, const RECT& rc,
                                    decltype(BUNATTR::wFlags) wFlags, const char* text) {
    auto* frame = new CStringStroke(pDoc);
    const POINT corners[2] = {{rc.left, rc.top}, {rc.right, rc.bottom}};
    // Made as a drawn frame is, without the text editor that drawing opens.
    const TextFrameEditor editor = GetTextFrameEditor();
    SetTextFrameEditor(nullptr);
    frame->CreateFromShape(corners, 2, nullptr, nullptr, 0, 0);
    SetTextFrameEditor(editor);
    BUNATTR& a = frame->Attributes();
    a.rcFrame = rc;
    a.nCharWidth = a.nCharHeight = 80;
    a.lfFont.SetFaceName("ＭＳ 明朝");
    a.lfFont.lfCharSet = SHIFTJIS_CHARSET;
    a.crBack = BUNATTR_NO_BACK;
    a.wFlags = wFlags;
    frame->SetText(CString(text));
    pDoc->AddStroke(frame);
    return frame;
}
