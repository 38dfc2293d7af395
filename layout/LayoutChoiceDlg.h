#pragma once
// CLayoutChoiceDlg: "宛名ﾚｲｱｳﾄ", the choice of the address window's layout: the
// layout files of the program's and the user's layout folders by paper group
// (postcards, envelopes, tack seals and label sheets, name cards, the user's
// own), narrowed by writing direction and side, with a picture of the chosen
// layout and its paper.
#include "platform/ui/DialogCommon.h"
#include "platform/ui/EventSink.h"

#include <QStringList>

#include <memory>

class CVavezHandler;
class CZaveveDoc;

class CLayoutChoiceDlg : public CDialogCommon {
public:
    enum {
        IDD = 3118,
        IDC_TABS = 12847,
        IDC_LIST = 12736,
        IDC_PICTURE = 12738,
        IDC_PAPER = 12740,
        IDC_FRONT = 12913,
        IDC_BACK = 12914,
        IDC_VERTICAL = 12915,
        IDC_HORIZONTAL = 12916,
        IDC_TURNED = 12920,
    };
    enum { groupPostcard, groupEnvelope, groupTack, groupNameCard, groupUser, groupCount };

    CLayoutChoiceDlg(CVavezHandler* pHandler, CWnd* pParent = nullptr);

    // The layout files of a group (names without folder), sorted; the user's
    // group from the user's folder.
    static QStringList GroupFiles(int nGroup);
    // The path of the layout chosen on OK.
    const CString& GetChosenPath() const { return m_strChosen; }
    BOOL KeepsFonts() const { return m_bKeepFonts; }

    // What the dialog shows now: the group, the files listed, the entry chosen.
    int GetGroup() const { return m_nGroup; }
    const QStringList& ListedFiles() const { return m_listed; }
    void SelectGroup(int nGroup);
    void SelectFile(const QString& file);

    BOOL OnInitDialog() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void OnOK() override;

private:
    void OnTabChanged(long nOld, long nNew);
    void FillList();
    void ShowChosen();
    CString PathOf(const QString& file) const;

    CVavezHandler* m_pHandler;
    int m_nGroup = groupPostcard;
    int m_nSide = 0;
    int m_nDirection = 0;
    QStringList m_listed;
    int m_nChosen = -1;
    CString m_strChosen;
    BOOL m_bKeepFonts = FALSE;
    DECLARE_EVENTSINK_MAP()
};

// A layout file opened as an address-side design that is not shown; null when
// it cannot be read or is no address layout.
std::unique_ptr<CZaveveDoc> OpenLayoutDocument(const CString& path);

// Writes the handler's layout among the user's layouts under the name: into
// the file of the user layout of that name, else into the first free
// "UVFD_nnn" file. The handler takes the name and the file; both stay as they
// were when the file cannot be written (FALSE).
BOOL RegisterLayoutName(const CString& strName, CVavezHandler* pHandler);

// The older version's user layouts (profile section "User Layout") rebuilt as
// user layout files, then the section deleted, also when none could be
// rebuilt; answers how many were. Nothing happens without the section.
int ImportLegacyUserLayouts(CVavezHandler* pHandler);
// A string of such a layout: the tag before the first "(" and the value up to
// the string's last character, trimmed; no "(" gives an empty tag.
CString SplitLegacyTag(const CString& item, CString& value);
// "left,top,right,bottom"; a missing number reads -1.
RECT ParseLegacyRect(const CString& text);
