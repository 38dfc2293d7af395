#pragma once
// Merge fields: a reference "\[" + field name + "]" inside a text stands for a
// field of the card being printed. A field is an address item's fixed title or
// "項目" and the number of a column of the merge text file. The texts of the
// fields come from the merge source of the document being printed.
#include "platform/core/String.h"

class CDC;
class CZaveveDoc;

// Reference kinds: address items only, merge-text columns only, both.
enum : int { MERGE_ADDRESS = 0, MERGE_TEXT = 1, MERGE_ANY = 2 };

// What merge printing gives for the card it prints.
class CMergeFieldSource {
public:
    virtual ~CMergeFieldSource() = default;
    // The text of the field for the current card; FALSE when there is none.
    virtual BOOL GetMergeFieldText(const CString& name, CString& text) = 0;
};

// The source the document's strokes expand their fields with when drawn on
// the device: its layout handler's while the document writes merge output
// (BeginMergeOutput to EndMergeOutput) or the device prints; null otherwise,
// and the fields are then left as written.
CMergeFieldSource* GetMergeFieldSource(const CZaveveDoc* pDoc, const CDC* pDC);

BOOL IsMergeFieldName(const CString& name, int nKind);
BOOL ContainsMergeField(const CString& text, int nKind);
// Every reference to a field replaced by its text from the source (empty
// without one); a reference to no field, or one not closed, stays as written.
CString ExpandMergeFields(const CString& text, CMergeFieldSource* pSource);

class CKstAddrDB;
class CWordArray;

// A design's merge output for as long as the scope lives (BeginMergeOutput
// when made, EndMergeOutput when left); IsBegun tells whether it began.
class CMergeOutputScope {
public:
    CMergeOutputScope(CZaveveDoc* pDoc, CKstAddrDB* pSrc, const CWordArray* pRecords);
    ~CMergeOutputScope();
    CMergeOutputScope(const CMergeOutputScope&) = delete;
    CMergeOutputScope& operator=(const CMergeOutputScope&) = delete;
    BOOL IsBegun() const { return m_bBegun; }

private:
    CZaveveDoc* m_pDoc;
    BOOL m_bBegun;
};
