#pragma once
// CSelectInputType: how a title is made: as a text frame, word decoration, 3D
// text or an illustration.
#include "platform/ui/DialogCommon.h"

class CSelectInputType : public CDialogCommon {
    DECLARE_DYNAMIC(CSelectInputType)
public:
    enum : UINT {
        IDD = 6136,
        idText = 16547,
        idWordArt = 16549,
        id3DText = 16550,
        idPicture = 16554,
    };
    explicit CSelectInputType(CWnd* pParent = nullptr);

    // The content type: -1 none, 0 picture, 1 text, 2 3D text, 3 word
    // decoration; set before, the choice after OK.
    int m_nType = -1;

    static UINT ButtonOfType(int nType);

protected:
    BOOL OnInitDialog() override;
    void OnType(UINT nID);
    void ShowType();
    DECLARE_MESSAGE_MAP()
};
