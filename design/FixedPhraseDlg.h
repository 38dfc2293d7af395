#pragma once
// CFixedPhraseDlg: "定型文章", ready-made phrases for a text frame. The phrases
// are grouped in categories, each one file of Shift-JIS strings ended by NUL
// bytes; the categories are kept in the profile section "定型文章". The user
// picks a category and a phrase, and may edit, add and delete phrases, which
// are written back to the category's file. After IDOK the caller takes the
// chosen phrase (GetPhrase).
#include "platform/core/CollArrays.h"
#include "platform/gdi/GdiTypes.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DialogCommon.h"
#include "platform/ui/EventSink.h"
#include "support/KstEdit.h"
#include "support/KstListBox.h"

#include <QByteArray>

#include <vector>

class CFixedPhraseDlg : public CDialogCommon {
    DECLARE_DYNAMIC(CFixedPhraseDlg)
public:
    enum : UINT {
        IDD = 4056,
        IDC_PHRASES = 13873,
        IDC_CATEGORIES = 13874,
        IDC_OK = 13875,
        IDC_CANCEL = 13876,
        IDC_EDIT = 13877,
        IDC_CATEGORY_LABEL = 13878,
        IDC_PHRASE_LABEL = 13879,
        IDC_DELETE = 13880,
        IDC_NEW = 13881,
        IDC_EDITOR = 13882,
        IDC_EDITOR_LABEL = 13883,
        IDC_SAVE = 13884,
        IDC_EDIT_CANCEL = 13885,
        IDC_HELP_BUTTON = 57670,
        IDC_ITEM_SIZE = 14029,
    };
    enum Mode { kBrowsing = 0, kEditing = 1, kWritingNew = 2 };
    static constexpr int kMaxCategories = 99;
    static constexpr int kDefaultCategories = 12;
    // A phrase file may not reach this many bytes.
    static constexpr int kMaxFileBytes = 65535;

    explicit CFixedPhraseDlg(CWnd* pParent = nullptr);
    ~CFixedPhraseDlg() override;

    // The design kind of the caller's document (-1 none) chooses the category
    // shown first.
    void SetDesignKind(int nKind);
    static int CategoryOfDesignKind(int nKind);
    // The phrase selected when OK was pressed.
    const CString& GetPhrase() const { return m_strPhrase; }

    // The folder of the phrase files: the user's program folder ("Module Path")
    // followed by "Template/TEIKDATA/". A file missing there is first copied
    // from the one shipped beside the program, so that it can be edited.
    static CString GetPhraseFolder();
    // The folder of the shipped files; a folder set here (tests) ends in "/".
    static CString GetShippedFolder();
    static void SetShippedFolder(const CString& folder);

    // The categories of the profile, or the twelve defaults written there when
    // the profile holds none or a damaged entry.
    void LoadCategories();
    void WriteDefaultCategories();
    int GetCategoryCount() const { return int(m_titles.GetSize()); }
    CString GetCategoryTitle(int nIndex) const;
    CString GetCategoryPath(int nIndex) const;
    int GetCategory() const { return m_nCategory; }

    // The phrases of the current category.
    int GetPhraseCount() const { return int(m_offsets.size()); }
    CString GetPhraseText(int nIndex) const;
    int GetCurrentPhrase() const { return m_nPhrase; }
    int GetMode() const { return m_nMode; }
    BOOL IsDirty() const { return m_bDirty; }

    // A category chosen in the list (as a click on it).
    void ChooseCategory(int nIndex);

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override;
    void OnCancel() override;

    void OnCategoryChanged();
    void OnOKButton();
    void OnCancelButton();
    void OnEditButton();
    void OnNewButton();
    void OnDeleteButton();
    void OnSaveButton();
    void OnEditCancelButton();
    void OnPhraseSelected(long nIndex);
    void OnPhraseDoubleClicked(long nIndex);
    void OnDrawItem(HDC hDC, RECT* pRect, long nIndex, long nAction, long nState);

private:
    // Reads a category's file into the block and fills the phrase list; FALSE
    // (and an empty list) when it cannot be read.
    BOOL LoadPhraseFile(int nCategory);
    // Writes the block over the category's existing file.
    BOOL SavePhraseFile();
    // The current phrase replaced by the text (an empty text deletes it);
    // FALSE when the file would grow too large.
    BOOL ReplacePhrase(const CString& text);
    // The text added as the last phrase; FALSE for an empty text or a file that
    // would grow too large.
    BOOL AppendPhrase(const CString& text);
    void DeletePhrase();
    // The block grown to the size; FALSE (after the message) when there is no room.
    BOOL GrowBlock(int nBytes);
    int PhraseBytes(int nIndex) const;
    void SelectPhrase(int nIndex);
    void FillPhraseList();
    void SetMode(int nMode);
    void CopyShippedFile(const CString& path) const;

    CStringArray m_titles;
    CStringArray m_paths;
    QByteArray m_block; // the file of the current category, a NUL after every phrase
    BOOL m_bHasBlock = FALSE;
    int m_nUsed = 0;            // bytes of the block that belong to the file
    std::vector<int> m_offsets; // where each listed phrase starts in the block
    int m_nFirstCategory = 0;
    int m_nCategory = -1;
    int m_nPhrase = -1;
    BOOL m_bDirty = FALSE;
    int m_nMode = kBrowsing;
    CString m_strEdit;
    int m_nEditLength = 0;
    CString m_strPhrase;
    CRect m_rcHelp;
    CRect m_rcEditButton;
    int m_nItemHeight = 0;

    CListBox m_categories;
    CKstListBox m_phrases;
    CKstEdit m_editor;
    DECLARE_MESSAGE_MAP()
    DECLARE_EVENTSINK_MAP()
};
