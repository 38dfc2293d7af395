#pragma once
// The choice of a ready-made design for a new design: the kind of design, the
// paper or label maker, the orientation and one of the catalogue's designs,
// shown in a preview with its description. Kind 9 offers a blank design on
// each standard paper. The illustration of a design with a place for one and
// the frame of a video label can be chosen here; the other places are filled
// in the design window.
#include "layout/BunTmplateHandler.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DialogCommon.h"
#include "platform/ui/EventSink.h"

class CZaveveDoc;

class CTemplateChoiceDlg : public CDialogCommon {
    DECLARE_DYNAMIC(CTemplateChoiceDlg)
public:
    enum : UINT {
        IDD = 6082,
        idKinds = 16498,
        idTemplates = 16499,
        idPapers = 16513,
        idDirection = 16514,
        idPreview = 16515,
        idDescription = 16516,
        idPaperLabel = 16560,
        idIllustration = 16506,
        idFrame = 16510,
    };
    explicit CTemplateChoiceDlg(CWnd* pParent = nullptr);

    // The chosen design after OK (the dialog keeps it) and its description.
    CZaveveDoc* GetChosen() const { return m_pChosen; }
    const CString& GetDescription() const { return m_strDescription; }

    // What the user's choices in the lists do.
    void ChooseKind(int nKind);
    void ChoosePaper(int nPaper);
    void ChooseDirection(int nDirection);
    void ChooseTemplate(int nIndex);
    // The chosen design's illustration place takes a picture; its frame (a
    // video label's) a frame picture.
    void OnIllustration();
    void OnFrame();
    const CBunTmplateHandler& Catalogue() const { return m_catalogue; }

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnKindChanged();
    void OnPaperChanged();
    void OnDirectionChanged();
    void OnTemplateChanged();
    void OnPreviewDraw(HDC hDC, RECT* pRect, LPCTSTR lpszText);
    void EnableElementButtons();
    void FillPapers();
    void FillTemplates();

    CBunTmplateHandler m_catalogue{TRUE};
    CListBox m_kinds;
    CListBox m_templates;
    CComboBox m_papers;
    CComboBox m_direction;
    CZaveveDoc* m_pChosen = nullptr;
    CString m_strDescription;
    DECLARE_MESSAGE_MAP()
    DECLARE_EVENTSINK_MAP()
};
