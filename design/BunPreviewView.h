#pragma once
// CBunPreviewView: the print preview of the design window. It takes the main
// window's place of its documents while it runs, and the design window's frame
// goes into preview mode with the preview's own copy of the preview state, so
// that both frames hide their bars and the design window's commands reach the
// preview.
#include "platform/ui/PreviewView.h"

class CBunPreviewView : public CPreviewView {
    DECLARE_DYNCREATE(CBunPreviewView)
public:
    CBunPreviewView();
    ~CBunPreviewView() override;

    // The state the design window's frame is put into preview mode with.
    CPrintPreviewState m_previewState;
};
