#pragma once
// The postal-code conversion sheet: converts between postal codes, addresses,
// telephone numbers and large offices over four engines that share one dictionary.
// Items go in with SetItem, Convert runs the searches (picking a single candidate by
// itself), and the items come back with GetItem.
#include "platform/core/String.h"
#include "postal/ZipCnv.h"

#include <memory>
#include <vector>

class CWnd;
class CListBox;

class CZipCnvPst {
public:
    enum {
        itemZip7 = 0,
        itemAddress1 = 1,
        itemAddress2 = 2,
        itemCompany = 3,
        itemAreaCode = 4,
        itemExchange = 5,
        itemZipOld = 6,
        itemPhone = 7
    };
    enum { pageZipToAdr = 0, pageAdrToZip = 1, pageTelToZip = 2, pageOfficeToZip = 3 };

    // Throws CArchiveException when the dictionary files cannot be opened or read.
    CZipCnvPst(LPCTSTR pszDicName, CWnd* pParent, LPCTSTR pszFolder);
    virtual ~CZipCnvPst();

    void Reset();
    void SetItem(LPCTSTR text, int index);
    void GetItem(CString& text, int index) const;
    int Convert(BOOL bWithPrefecture, BOOL bSevenDigit, BOOL bInteractive, BOOL bFromPhone);

    CZipCnv* GetEngine(int page) const;
    int PrepareAddress(const CString& addr1, const CString& addr2, const CString& company);
    void ApplyCandidate(int index);
    int GetPageResult(int page, CWordBlock*& pBlock) const;
    BOOL IsPageEdited() const { return m_bEdited[m_nPage]; }
    // The candidate lines of a page as the list shows them.
    // pIndices, when given, receives the record index of each line.
    int FormatCandidateLines(int page, std::vector<CString>& lines,
                             std::vector<int>* pIndices = nullptr) const;
    // Fills a list box with those lines (each line's data is its record index),
    // keeping the top line and selecting nSel; answers the count.
    int FillCandidateList(CListBox* pList, int page, int nSel) const;

    BOOL GetWithPrefecture() const { return m_bWithPref; }
    int GetCurrentPage() const { return m_nPage; }
    const CString& GetPart(int i) const { return m_parts[size_t(i)]; }

protected:
    friend class CZipCnvSheet;
    friend class CZipCnvPage;
    friend class CZipToAdrPpg;
    friend class CAdrToZipPpg;
    friend class CTelToZipPpg;
    friend class CBgmToZipPpg;

    // Shows the sheet on the current page; answers IDOK with the chosen candidate.
    virtual int RunSheet();
    // Lets the user pick one of several places (the prefecture chooser): the line
    // chosen, or -1. Without interaction nothing is chosen.
    virtual int ChoosePlace(const std::vector<CString>& names, const std::vector<CString>& texts);

    BOOL SearchZipToAddress(BOOL bAutoPick);
    BOOL SearchAddressCascade(BOOL bAutoPick);
    BOOL SearchLargeOffice(BOOL bAutoPick);
    // Splits city, word, town and block numbers again by the selected prefecture's
    // names, where the splitter cannot know them (刈谷市場割町, 新宿区市谷).
    void ResplitByNames(CZipCnv& e);
    BOOL SearchTelephone(BOOL bAutoPick);

    std::vector<CString> m_items;
    CString m_telSep[3];
    CString m_telSubscriber;
    std::vector<CString> m_parts;
    std::unique_ptr<CZipCnv> m_engines[4];
    BOOL m_bWithPref = TRUE;
    BOOL m_bSevenDigit = TRUE;
    BOOL m_bInteractive = FALSE;
    BOOL m_bRan = FALSE;
    int m_nPage = pageZipToAdr;
    int m_nShowPage = pageZipToAdr;
    int m_nChosen = -1;
    int m_nPlacement = 2;
    BOOL m_bEdited[4] = {FALSE, FALSE, FALSE, FALSE};
};
