/*
 * Keeps named extraction conditions as records in a store that is read from and written to one
 * file. The name at index i of the titles belongs to the record at index i, so adding, replacing
 * and removing always touch both at the same index. Changes only set the modified flag; SaveForms
 * writes them and clears it, and the destructor saves whatever is still pending.
 */
#include "address/ExtrctForm.h"

#include "address/AddressAppServices.h"
#include "address/ExtractCondition.h"
#include "platform/store/KstAddrDB.h"

#include <QFile>

IMPLEMENT_DYNCREATE(CExtrctForm, CKstDBase)

namespace {
constexpr const char* kFileName = "ExtrFrm";
constexpr const char* kExtension = ".edb";
} // namespace

CExtrctForm::CExtrctForm() : CKstDBase(0xFFFF) {
    SetFileVersion(1);
    SetRevision(1);
    SetDefaultExtention(kExtension);
}

CExtrctForm::~CExtrctForm() {
    // Catches changes that were never saved explicitly. After a load or a successful save the flag
    // is clear, so nothing is written here.
    if (IsModified()) SaveForms();
}

CString CExtrctForm::GetFormFileName() const {
    CString folder = GetAddressAppServices().strUFormFolder;
    if (folder.IsEmpty()) return CString();
    if (folder.Right(1) != "/" && folder.Right(1) != "\\") folder += "/";
    return folder + kFileName + kExtension;
}

BOOL CExtrctForm::LoadForms() {
    const CString path = GetFormFileName();
    // Without a folder the store is left as it is; only a failed read empties it.
    if (path.IsEmpty()) return FALSE;
    // Quiet: a file that cannot be read is an empty store.
    QFile file(path.q());
    BOOL ok = FALSE;
    if (file.open(QIODevice::ReadOnly)) {
        try {
            LoadFromBytes(file.readAll());
            ok = TRUE;
        } catch (CException* e) {
            e->Delete();
        } catch (const std::bad_alloc&) {
        }
    }
    // A read that broke off midway may have left some records behind, so they are dropped.
    // Clearing the flag afterwards keeps the destructor from writing the emptied store over the
    // file.
    if (!ok) ResetStore();
    SetDataModify(FALSE);
    return ok;
}

BOOL CExtrctForm::SaveForms() {
    // Revision 1 marks attribute 1 as an identifier. With revision 0 or 0xFFFF the next load would
    // pass it through ItemNoToID again.
    SetFileVersion(1);
    SetRevision(1);
    const CString path = GetFormFileName();
    if (path.IsEmpty()) return FALSE;
    if (!OnSaveDocument(path)) return FALSE;
    SetDataModify(FALSE);
    return TRUE;
}

int CExtrctForm::GetFormTitles(CStringArray& titles) const {
    titles.RemoveAll();
    for (int i = 0; i < GetRecordCount(); ++i)
        titles.Add(GetFieldTitle(i));
    return int(titles.GetSize());
}

int CExtrctForm::FindForm(const CString& name) const {
    // Byte for byte: full-width and half-width spellings are different names.
    for (int i = 0; i < GetRecordCount(); ++i)
        if (GetFieldTitle(i).q() == name.q()) return i;
    return -1;
}

void CExtrctForm::SetForm(const CString& name, const CKstDBRecord& record) {
    int at = FindForm(name);
    if (at >= 0) {
        // Both removals use the index that the insertions below use, so a form replaced at index 2
        // of 5 stays at index 2 and the others keep their places.
        RemoveRecord(at, 1);
        RemoveFieldTitle(at);
    } else {
        at = GetRecordCount();
    }
    CKstDBRecord* copy = NewRecordObject();
    *copy = record;
    // A record with fewer attributes is filled up with zeros, so that stored forms have at least
    // attrCount of them.
    while (copy->GetAttrCount() < ExtractCondition::attrCount)
        copy->SetAttr(copy->GetAttrCount(), 0);
    InsertRecord(copy, at, 1);
    InsertFieldTitle(at, name);
    SetDataModify(TRUE);
}

void CExtrctForm::RemoveForm(const CString& name) {
    const int at = FindForm(name);
    // An unknown name changes nothing and leaves the modified flag alone.
    if (at < 0) return;
    RemoveRecord(at, 1);
    RemoveFieldTitle(at);
    SetDataModify(TRUE);
}

CKstDBRecord* CExtrctForm::NewRecordObject() {
    return new CKstDBRecord(ExtractCondition::attrCount);
}

BOOL CExtrctForm::OnSerializeOneRecord(int nKind, BOOL bLoading, CKstDBRecord* pRecord, DWORD n) {
    // Files of the older release keep item numbers where identifiers belong.
    if (bLoading && pRecord && GetFileVersion() == 1 &&
        (GetRevision() == 0 || GetRevision() == 0xFFFF))
        pRecord->SetAttr(1, WORD(CKstAddrDB::ItemNoToID(pRecord->GetAttr(1))));
    return CKstDBase::OnSerializeOneRecord(nKind, bLoading, pRecord, n);
}
