#pragma once
// CVavezMergeSource: the fields of the card merge printing is printing. Address
// items come from the record the layout handler stands on; "項目N" columns from
// the merge-text record given for the card. Merge printing makes one for its
// job, hands it to the design with CMergeOutputScope, and for each card moves
// the handler to the record (and gives the text record) before drawing it.
#include "draw/MergeFields.h"
#include "platform/core/CollArrays.h"

class CVavezHandler;
class CZaveveDoc;

class CVavezMergeSource : public CMergeFieldSource {
public:
    explicit CVavezMergeSource(CVavezHandler* pHandler) : m_pHandler(pHandler) {}

    // The columns of the merge-text record that goes with the current card
    // (column 1 first); empty when the design merges no text file.
    void SetTextRecord(const CStringArray& columns) { m_textRecord.Copy(columns); }

    BOOL GetMergeFieldText(const CString& name, CString& text) override;

private:
    CVavezHandler* m_pHandler;
    CStringArray m_textRecord;
};

// The merge source of a design for as long as the scope lives.
class CMergeOutputScope {
public:
    CMergeOutputScope(CZaveveDoc* pDoc, CMergeFieldSource* pSource) : m_pDoc(pDoc) {
        SetMergeFieldSource(pDoc, pSource);
    }
    ~CMergeOutputScope() { SetMergeFieldSource(m_pDoc, nullptr); }
    CMergeOutputScope(const CMergeOutputScope&) = delete;
    CMergeOutputScope& operator=(const CMergeOutputScope&) = delete;

private:
    CZaveveDoc* m_pDoc;
};
