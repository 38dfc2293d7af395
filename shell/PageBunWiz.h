#pragma once
// The design wizard's second pages, one by kind of design: each button fills
// one element of the wizard's working design through the editor that element
// uses, marks itself done and repaints the preview.
//  - CPageBunWizMain (kinds 0 to 4): background, illustration, title, text, sender
//  - CPageBunWizCalender (kind 5): the months of the calendar, the illustration
//  - CPageBunWizPicture (kind 6): the photo and its frame
//  - CPageBunWizVFLabel (kind 7): title, text, the label's frame
//  - CPageBunWizNameLabel (kind 8): the name and the label's frame
#include "support/WizardPage.h"

#include <map>
#include <vector>

class CSheetBunWizard;
class CZaveveDoc;

class CPageBunWizBase : public CWizardPage {
    DECLARE_DYNAMIC(CPageBunWizBase)
public:
    // The split image of an element button: 1 done, 4 not yet.
    static constexpr int kMarkDone = 1;
    static constexpr int kMarkReset = 4;

    CPageBunWizBase(UINT nIDTemplate, std::vector<UINT> buttons);
    int GetMark(UINT nID) const;
    // Every element button back to not done (a new design was chosen).
    void ResetMarks();

protected:
    BOOL OnInitDialog() override;
    CSheetBunWizard* Sheet() const;
    CZaveveDoc* WorkDoc() const;
    void Mark(UINT nID, int nMark = kMarkDone);
    void RefreshPreview();
    // An element edit of the working design; on success the preview is
    // repainted and the button marked.
    BOOL EditElement(UINT nButton, int nElement, int nContentType);
    // The title: its way of making chosen first, then the element edited.
    void EditTitle(UINT nButton);
    // The design's frame picture chosen (the video and name labels).
    void EditFrame(UINT nButton);
    // Buttons whose editor belongs to the design window stay disabled here.
    void DisableWithoutEditor(std::initializer_list<UINT> ids);

private:
    void ShowMark(UINT nID);
    std::vector<UINT> m_buttons;
    std::map<UINT, int> m_marks;
};

class CPageBunWizMain : public CPageBunWizBase {
    DECLARE_DYNAMIC(CPageBunWizMain)
public:
    enum : UINT {
        IDD = 6083,
        idBackground = 16505,
        idIllustration = 16506,
        idTitle = 16502,
        idText = 16503,
        idSender = 16504
    };
    CPageBunWizMain();
    void OnBackground();
    void OnIllustration();
    void OnTitle();
    void OnText();

protected:
    BOOL OnInitDialog() override;
    DECLARE_MESSAGE_MAP()
};

class CPageBunWizCalender : public CPageBunWizBase {
    DECLARE_DYNAMIC(CPageBunWizCalender)
public:
    enum : UINT {
        IDD = 6084,
        idYear = 16507,
        idMonth = 16508,
        idMonths = 16509,
        idOrderAcross = 16519,
        idOrderDown = 16520,
        idColumns = 16518,
        idIllustration = 16506
    };
    CPageBunWizCalender();
    void OnIllustration();

protected:
    BOOL OnSetActive() override;
    DECLARE_MESSAGE_MAP()
};

class CPageBunWizPicture : public CPageBunWizBase {
    DECLARE_DYNAMIC(CPageBunWizPicture)
public:
    enum : UINT { IDD = 6085, idPhoto = 16500, idFrame = 16501 };
    CPageBunWizPicture();
    void OnPhoto();
    // The photo's file taken into the working design: the first picture of
    // the design gets it, or a new picture over label cell 0 grown by half a
    // millimetre. TRUE when something changed.
    BOOL TakePhoto(const CString& path);
    // The frame of the design's first picture chosen in the frame choice.
    void OnFrame();

protected:
    BOOL OnInitDialog() override;
    BOOL OnSetActive() override;
    // A frame is chosen for a picture: the button waits for one.
    void EnableFrame();
    DECLARE_MESSAGE_MAP()
};

class CPageBunWizVFLabel : public CPageBunWizBase {
    DECLARE_DYNAMIC(CPageBunWizVFLabel)
public:
    enum : UINT { IDD = 6089, idTitle = 16502, idText = 16503, idFrame = 16510 };
    CPageBunWizVFLabel();
    void OnTitle();
    void OnText();
    void OnFrame();

protected:
    BOOL OnInitDialog() override;
    DECLARE_MESSAGE_MAP()
};

class CPageBunWizNameLabel : public CPageBunWizBase {
    DECLARE_DYNAMIC(CPageBunWizNameLabel)
public:
    enum : UINT { IDD = 6090, idName = 16511, idFrame = 16512 };
    CPageBunWizNameLabel();
    void OnName();
    void OnFrame();

protected:
    BOOL OnInitDialog() override;
    DECLARE_MESSAGE_MAP()
};
