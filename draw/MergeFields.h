#pragma once
// Merge fields: a reference "\[" + field name + "]" inside a text stands for a
// field of the card being printed. A field is an address item's fixed title or
// "項目" and the number of a column of the merge text file. The texts of the
// fields come from the merge source of the document being printed.
#include "platform/core/String.h"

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

// The source the document's strokes expand their fields with while it prints
// merged cards (null: not merging; the fields are left as written).
void SetMergeFieldSource(CZaveveDoc* pDoc, CMergeFieldSource* pSource);
CMergeFieldSource* GetMergeFieldSource(CZaveveDoc* pDoc);

BOOL IsMergeFieldName(const CString& name, int nKind);
BOOL ContainsMergeField(const CString& text, int nKind);
// Every reference to a field replaced by its text from the source (empty
// without one); a reference to no field, or one not closed, stays as written.
CString ExpandMergeFields(const CString& text, CMergeFieldSource* pSource);
