#pragma once
// CFindReplaceDlg: finding a text in the cards of the active address book
// (modeless, one hit at a time, the hit highlighted in the views) and
// replacing it in a range of cards (modal, each hit confirmed in
// CReplaceConfirmDlg when asked). One object serves both and lives as long
// as the application.
#include "platform/ui/DialogCommon.h"

#include <functional>
#include <vector>

class CVavezDoc;
class CDocument;

class CFindReplaceDlg : public CDialogCommon {
    DECLARE_DYNAMIC(CFindReplaceDlg)
public:
    enum { modeFind = 0, modeReplace = 1, modeNone = 2 };
    enum { firstGroup = 100, lastGroup = 108 };
    enum : UINT {
        idFindText = 13115,
        idReplaceText = 13116,
        idTarget = 12787,
        idConfirm = 12775,
        idCase = 12771,
        idRangeStart = 12777,
        idRangeEnd = 12637,
        idExecute = 12785,
        idForward = 12786,
    };

    CFindReplaceDlg(CWnd* pOwner = nullptr, CWnd* pParent = nullptr);
    ~CFindReplaceDlg() override;

    // Replace: runs the dialog modally on the book and answers its result.
    // Find: opens the modeless window (or gives it the focus when it is open).
    int Open(CDocument* pDoc, BOOL bReplace);
    BOOL IsFindOpen() const;
    int GetMode() const { return m_nMode; }
    // One run of the search (replace mode: over the range, always forward).
    void Search(BOOL bForward);

    // The items a target code stands for (a group code 100-108, else one item).
    static std::vector<int> TargetItems(int nCode);
    // The last hit: record number, item and character position (-1 none).
    int GetHitRecord() const { return m_nHitRecord; }
    int GetHitItem() const;
    int GetHitPos() const { return m_nHitPos; }
    int GetReplacedCount() const { return m_nReplaced; }

    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;

protected:
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void FillTargets();
    void ReadControls();
    void SetNumber(UINT nID, int nValue);
    void SaveHistories();
    void ClearHit();
    void CloseFindWindow();
    CVavezDoc* ActiveBook() const;
    LRESULT OnPlaceAtOwner(WPARAM, LPARAM);
    DECLARE_MESSAGE_MAP()
    BOOL FindInCards(CVavezDoc* doc, const std::vector<int>& items, BOOL bForward);
    BOOL ReplaceInCards(CVavezDoc* doc, const std::vector<int>& items);

    CWnd* m_pOwner = nullptr;
    int m_nMode = modeNone;
    BOOL m_bCreated = FALSE;
    CVavezDoc* m_pTarget = nullptr;
    CString m_strFind;
    CString m_strReplace;
    BOOL m_bCase = TRUE;
    BOOL m_bConfirm = TRUE;
    int m_nStart = 1;
    int m_nEnd = 1;
    int m_nTargetSel = 0;
    std::vector<int> m_targetCodes;
    int m_nHitRecord = -1;
    int m_nHitItem = -1; // index in the target's item list
    int m_nHitPos = -1;
    std::vector<int> m_hitItems;
    int m_nReplaced = 0;
    int m_nSkipped = 0;
};

// The question for one hit of a replace: the card, the item and its text
// with the hit shown in the highlight colours. Answers replace, skip or stop.
class CReplaceConfirmDlg : public CDialogCommon {
    DECLARE_DYNAMIC(CReplaceConfirmDlg)
public:
    enum { answerReplace = 0, answerSkip = 1, answerStop = 2 };
    explicit CReplaceConfirmDlg(CWnd* pParent = nullptr);
    void SetHit(const CString& text, const CString& itemTitle, int nRecord, int nStart, int nEnd);
    BOOL OnInitDialog() override;
    void OnCancel() override;
    // The three parts shown when the text is fitted into a width of pixels
    // with the metrics given: before, hit, after.
    static void FitParts(const CString& text, int nStart, int nEnd, int nWidth,
                         const std::function<int(const CString&)>& width, CString& before,
                         CString& hit, CString& after);

protected:
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    CString m_strText;
    CString m_strTitle;
    int m_nRecord = 0;
    int m_nStart = 0;
    int m_nEnd = 0;
};
