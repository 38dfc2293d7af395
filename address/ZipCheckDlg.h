#pragma once
// CZipCheckDlg: the cards of a book whose home or office postal code does not
// agree with the dictionary, one line a code. The user converts chosen lines
// through the conversion sheet, accepts them as they stand or converts every
// line in one pass. The print-output sheet's postal-code page shows the same
// lines and hands its list box to the calls that take one.
#include "platform/ui/Controls.h"
#include "platform/ui/DialogCommon.h"

#include <vector>

class CVavezDoc;
class QWidget;

class CZipCheckDlg : public CDialogCommon {
    DECLARE_DYNAMIC(CZipCheckDlg)
public:
    enum : UINT {
        IDD = 3114,
        IDC_LIST = 13098,
        IDC_CONVERT = 12557,
        IDC_CONFIRM = 13099,
        IDC_CONVERT_ALL = 13101,
    };
    // One listed code: its text, the card and the side's address item (26
    // home, 39 office). The lines are one list, so that removing a line keeps
    // text, card and side together.
    struct Entry {
        CString text;
        int nRecord = 0;
        int nItem = 26;
    };

    explicit CZipCheckDlg(CVavezDoc* pDoc, CWnd* pParent = nullptr);

    // Builds the lines once (the copy receives their texts in any case);
    // answers the count. Without a dictionary nothing can be compared and no
    // line is listed.
    int MakeNGList(std::vector<CString>* pCopy = nullptr);
    // Shows the lines in a list box (built first when there are none).
    int FillNGList(CListBox* pList);
    // The dialog again after each conversion of chosen lines; answers 1.
    INT_PTR DoModal() override;
    // The selected lines of the list box converted through the sheet; a
    // converted line leaves the lines and the list box.
    void ConvertSelected(CListBox* pList);
    // The selected lines' codes accepted as they stand.
    void ConfirmSelected(CListBox* pList);
    // Shows the line's card with its address highlighted.
    void SelectEntry(int nLine);
    // Every line converted without the sheet, with the status-bar progress;
    // answers the number of lines left.
    int ConvertAll();

    // The buttons of a window showing the lines, as its list's selection and
    // the lines allow.
    static void EnableButtons(CWnd* pDlg, CListBox& list, BOOL bLines);
    // The card of the list's current line shown when it changed; answers the
    // current line.
    int OnSelectionChanged(CListBox& list, int nSelection);
    // The fixed-pitch gothic font of the lines.
    static void SetListFont(QWidget* pList);

    const std::vector<Entry>& Entries() const { return m_entries; }
    // The current line, -1 none.
    int m_nSelection = -1;

    BOOL OnInitDialog() override;

protected:
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

private:
    std::vector<int> SelectedLines(CListBox* pList) const;
    // Converts the given lines (ascending) interactively; removes the
    // converted ones from the lines and from the list box when given.
    void ConvertLines(std::vector<int> lines, CListBox* pList);
    void RemoveLine(int nLine, CListBox* pList);
    void KeepSelection(CListBox* pList);
    void UpdateButtons();

    CVavezDoc* m_pDoc;
    std::vector<Entry> m_entries;
    BOOL m_bBuilt = FALSE;
    int m_nCardAtOpen = 0;
    std::vector<int> m_chosen;
    BOOL m_bConvertChosen = FALSE;
    CListBox m_list;
};
