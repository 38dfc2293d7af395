#pragma once
// CExtrctForm: the extraction conditions kept by name ("抽出条件書式"), the
// file "ExtrFrm.edb" in the user-form folder. Each condition is a record of
// nine attribute words and two texts (ExtractCondition::ToRecord); its name
// is the store's title at the record's index.
#include "platform/core/Collections.h"
#include "platform/store/KstDBase.h"

class CExtrctForm : public CKstDBase {
    DECLARE_DYNCREATE(CExtrctForm)
public:
    enum { maxForms = 30 };
    CExtrctForm();
    ~CExtrctForm() override;

    // "<user-form folder>ExtrFrm.edb"; empty without a folder.
    CString GetFormFileName() const;
    // A missing or unreadable file leaves the store empty, without a word.
    BOOL LoadForms();
    // Writes the file (through a temporary file and a rename); a failure is
    // reported to the user and answers FALSE.
    BOOL SaveForms();
    int GetFormTitles(CStringArray& titles) const;
    int FindForm(const CString& name) const;
    // Replaces the form of that name in its place, or appends a new one.
    void SetForm(const CString& name, const CKstDBRecord& record);
    void RemoveForm(const CString& name);
    const CKstDBRecord* GetForm(int nIndex) const { return GetRecordObj(nIndex); }

    CKstDBRecord* NewRecordObject() override;
    BOOL OnSerializeOneRecord(int nKind, BOOL bLoading, CKstDBRecord* pRecord, DWORD n) override;
};
