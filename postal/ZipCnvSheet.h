#pragma once
// The postal-code conversion sheet as the user sees it: the four pages over the
// items and engines of a CZipCnvPst. OK takes the candidate selected on the page
// shown; it is enabled only while that page lists candidates.
#include "platform/ui/SheetCommon.h"
#include "postal/ZipCnvPages.h"

class CZipCnvPst;

// The pages live in a base of their own so that they outlast the sheet's own
// destruction, which still speaks to them.
struct CZipCnvSheetPages {
    explicit CZipCnvSheetPages(CZipCnvPst* pPst)
        : m_zipToAdr(pPst), m_adrToZip(pPst), m_telToZip(pPst), m_bgmToZip(pPst) {}
    CZipToAdrPpg m_zipToAdr;
    CAdrToZipPpg m_adrToZip;
    CTelToZipPpg m_telToZip;
    CBgmToZipPpg m_bgmToZip;
};

class CZipCnvSheet : private CZipCnvSheetPages, public CSheetCommon {
    DECLARE_DYNAMIC(CZipCnvSheet)
public:
    CZipCnvSheet(CZipCnvPst* pPst, CWnd* pParentWnd, UINT iSelectPage);

    CZipCnvPage* GetConvPage(int nPage) const;
    // Enables OK by the candidates of the page shown (or the one being shown).
    void UpdateOkButton(const CZipCnvPage* pPage = nullptr);

    BOOL OnInitDialog() override;
    void OnOK() override;

protected:
    CZipCnvPst* m_pPst;
};
