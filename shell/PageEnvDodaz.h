#pragma once
// The environment sheet's general page: eight switches of the program, each a
// check box. The sheet fills the fields before it opens and reads them on OK.
#include "platform/ui/DialogCommon.h"

class CPageEnvDodaz : public CPageCommon {
    DECLARE_DYNCREATE(CPageEnvDodaz)
public:
    static constexpr UINT IDD = 6076;
    enum : UINT {
        idRestore = 16469,
        idImeControl = 16562,
        idOpening = 16468,
        idUseBitmapEditor = 13904,
        idAutoSelectPaper = 16473,
        idUseClipNgPrn = 16474,
        idUseBrowser = 16517,
        idDrawAfterSelect = 16530,
    };
    CPageEnvDodaz();
    ~CPageEnvDodaz() override;

    // Reopen the last run's windows; the program controls the input method;
    // the opening window at start; bitmaps in the bitmap editor; the printer's
    // paper set by the program; a printer that cannot print clipped data;
    // pictures chosen in the image browser; the selection tool after drawing.
    int m_bRestore = FALSE, m_bImeControl = FALSE, m_bOpening = FALSE, m_bUseBitmapEditor = FALSE,
        m_bAutoSelectPaper = FALSE, m_bUseClipNgPrn = FALSE, m_bUseBrowser = FALSE,
        m_bDrawAfterSelect = FALSE;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
};
