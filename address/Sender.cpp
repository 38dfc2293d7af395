/*
 * Keeps the senders in a small record store of its own, one record per sender, with the sender's
 * name held as the field title of the same index. The file is read on first use: the methods that
 * touch sender data call Load, which does its work only once. Index arguments may be the special
 * values for the current or a new sender, which are resolved before the store is touched. The
 * current sender's index is kept in info slot 0. Changes raise the modified flag through the hooks
 * at the end, and the destructor saves if it is set.
 */
#include "address/Sender.h"

#include "address/AddressAppServices.h"
#include "platform/profile/KsclProfile.h"
#include "postal/ZipCnvPst.h"

#include <QFile>
#include <QFileInfo>

IMPLEMENT_DYNCREATE(CSender, CKstDBase)

namespace {
constexpr const char* kFileName = "Sndr";
constexpr const char* kExtension = ".sdb";
constexpr const char* kNameFormat = "差出人 %d";
constexpr const char* kOldSenders = "List of Sender";
constexpr const char* kOldSenderData = "Sender's Data";
} // namespace

CSender::CSender() : CKstDBase(0xFFFF) {
    SetRevision(0);
    SetFileVersion(1);
    SetDefaultExtention(kExtension);
}

CSender::~CSender() {
    if (IsModified()) Save();
}

// A folder set on the object wins over the application's form folder. With neither the answer is
// empty, and Load and Save then return FALSE.
CString CSender::GetSenderFilePath() const {
    CString folder = m_strFolder.IsEmpty() ? GetAddressAppServices().strUFormFolder : m_strFolder;
    if (folder.IsEmpty()) return CString();
    if (folder.Right(1) != "/" && folder.Right(1) != "\\") folder += "/";
    return folder + kFileName + kExtension;
}

BOOL CSender::Load() {
    if (m_bLoaded) return TRUE;
    // A damaged file is reported once; the run goes on with an empty store.
    if (m_bDamaged) return FALSE;
    const CString path = GetSenderFilePath();
    // Neither flag is set here, so a later call tries again once a folder is known.
    if (path.IsEmpty()) return FALSE;
    if (OnOpenDocument(path)) {
        m_bLoaded = TRUE;
    } else if (GetFileKind() == kindMissing) {
        // No file yet: an empty store; the first save creates it.
        m_bLoaded = TRUE;
    } else {
        m_bDamaged = TRUE;
        return FALSE;
    }
    // Opening may run the change hooks; a store that was just read does not count as modified.
    SetDataModify(FALSE);
    return TRUE;
}

BOOL CSender::Save() {
    SetRevision(0);
    SetFileVersion(1);
    const CString path = GetSenderFilePath();
    if (path.IsEmpty()) return FALSE;
    // A file that could not be read is kept aside rather than overwritten.
    if (m_bDamaged && QFileInfo::exists(path.q())) {
        // The first free name is taken: ".damaged", then ".damaged-2", ".damaged-3" and so on, so
        // earlier copies survive. If the rename fails, nothing is saved and the file stays where
        // it is.
        QString aside = path.q() + ".damaged";
        for (int n = 2; QFileInfo::exists(aside); ++n)
            aside = path.q() + QString(".damaged-%1").arg(n);
        if (!QFile::rename(path.q(), aside)) return FALSE;
    }
    m_bDamaged = FALSE;
    if (!OnSaveDocument(path)) return FALSE;
    SetDataModify(FALSE);
    return TRUE;
}

CKstDBRecord* CSender::NewRecordObject() {
    return new CKstDBRecord(4);
}

// Only the value for the current sender is replaced. Other values, newSender included, pass
// through and must be checked by the caller.
int CSender::FixIndex(int nIndex) {
    return nIndex == currentIndex ? GetCurrentIndex() : nIndex;
}

int CSender::GetSenderCount() {
    Load();
    return GetStoredCount();
}

int CSender::GetTabCount() {
    const int n = GetSenderCount();
    // One tab more than there are senders, for entering a new one, until the store is full.
    return n < maxSenders ? n + 1 : n;
}

int CSender::GetCurrentIndex() {
    Load();
    return GetInfo(0);
}

void CSender::SetCurrentIndex(int nIndex) {
    Load();
    // An index equal to the count is allowed and stands for the sender not yet created; other
    // values out of range fall back to 0.
    if (nIndex < 0 || nIndex > GetStoredCount()) nIndex = 0;
    SetInfo(0, nIndex);
    SetDataModify(TRUE);
}

CString CSender::GetSenderName(int nIndex) {
    const int count = GetSenderCount();
    nIndex = FixIndex(nIndex);
    if (nIndex >= 0 && nIndex < count) return GetFieldTitle(nIndex);
    // A proposal for a new sender: the first number from index + 1 no title uses.
    for (int n = std::max(nIndex, 0) + 1;; ++n) {
        CString name;
        name.Format(kNameFormat, n);
        bool used = false;
        for (int i = 0; i < count && !used; ++i)
            used = GetFieldTitle(i) == name;
        if (!used) return name;
    }
}

void CSender::SetSenderName(int nIndex, const CString& name) {
    Load();
    nIndex = FixIndex(nIndex);
    if (nIndex < 0 || nIndex >= GetStoredCount()) return;
    SetFieldTitle(nIndex, name, TRUE);
}

int CSender::GetSenderNames(CStringArray& names) {
    names.RemoveAll();
    const int count = GetSenderCount();
    for (int i = 0; i < count; ++i)
        names.Add(GetFieldTitle(i));
    return count;
}

int CSender::FindSender(const CString& name) {
    const int count = GetSenderCount();
    for (int i = 0; i < count; ++i)
        if (GetFieldTitle(i) == name) return i;
    // An unknown name gives the current sender, so the answer alone does not tell whether the name
    // was found.
    return GetCurrentIndex();
}

CString& CSender::GetSenderField(CString& text, int nField, int nIndex) {
    Load();
    nIndex = FixIndex(nIndex);
    // fieldZipSource is not a stored field: the application's setting decides whether it means the
    // zip7 or the zip5 field. SetSenderField resolves it the same way.
    if (nField == fieldZipSource)
        nField = GetAddressAppServices().bPrZip7Src ? fieldZip7 : fieldZip5;
    const CKstDBRecord* r = nIndex >= 0 ? GetStoredRecord(nIndex) : nullptr;
    // A missing sender or a negative field empties the text, so the caller's old content never
    // remains.
    text = r && nField >= 0 ? r->GetField(nField) : CString();
    return text;
}

void CSender::GetSenderFields(CStringArray& fields, int nIndex) {
    fields.RemoveAll();
    for (int f = 0; f < fieldCount; ++f) {
        CString text;
        fields.Add(GetSenderField(text, f, nIndex));
    }
}

// Writes one field and answers the index written to, or -1. For a new sender the record is created
// by this call, so a caller with more fields must pass the returned index on; passing newSender
// again would create another sender.
int CSender::SetSenderField(int nField, const CString& text, int nIndex) {
    Load();
    // Set even when Load failed: from here the store in memory counts, and a later Load must not
    // read a file over the new data.
    m_bLoaded = TRUE;
    const int count = GetStoredCount();
    nIndex = FixIndex(nIndex);
    if (nIndex == newSender) nIndex = count;
    if (nField == fieldZipSource)
        nField = GetAddressAppServices().bPrZip7Src ? fieldZip7 : fieldZip5;
    if (nIndex < 0 || nIndex > count || nField < 0 || nField >= fieldCount) return -1;
    // The 31st sender is refused by the store's limit.
    if (nIndex == count && InsertEmptyRecord(recNew) < 0) return -1;
    if ((nField == fieldZip7 || nField == fieldZip5) && m_bPendingConversion) {
        // The request holds for one postal-code write and is used up even if no code can be
        // derived.
        m_bPendingConversion = FALSE;
        DeriveOtherZip(nIndex, nField, text);
    }
    SetFieldData(RecIdxToRecordNo(nIndex), nField, text, TRUE);
    return nIndex;
}

// Fills the other postal-code field when it is still empty. The lookup works from the address,
// company and phone stored in the record; the code just entered is only tested for being empty.
void CSender::DeriveOtherZip(int nIndex, int nField, const CString& text) {
    AddressAppServices& app = GetAddressAppServices();
    const int other = nField == fieldZip7 ? fieldZip5 : fieldZip7;
    CKstDBRecord* r = GetStoredRecord(nIndex);
    CZipCnvPst* sheet = app.pZipSheet;
    if (!r || !sheet || !r->IsFieldEmpty(other) || text.IsEmpty()) return;
    sheet->Reset();
    sheet->SetItem("", CZipCnvPst::itemZip7);
    sheet->SetItem(r->GetField(fieldAddress1), CZipCnvPst::itemAddress1);
    sheet->SetItem(r->GetField(fieldAddress2), CZipCnvPst::itemAddress2);
    sheet->SetItem(r->GetField(fieldCompany), CZipCnvPst::itemCompany);
    sheet->SetItem(r->GetField(fieldPhone), CZipCnvPst::itemPhone);
    const int ok = sheet->Convert(app.bAddCity, nField == fieldZip5, FALSE, FALSE);
    // The sheet's prefecture setting is taken back into the application before the result is
    // tested, so it is kept even when the conversion fails.
    app.bAddCity = sheet->GetWithPrefecture();
    if (!ok) return;
    CString derived;
    sheet->GetItem(derived, nField == fieldZip7 ? CZipCnvPst::itemZipOld : CZipCnvPst::itemZip7);
    // Written straight to the store and not through SetSenderField, as the index and field are
    // already resolved.
    SetFieldData(RecIdxToRecordNo(nIndex), other, derived, TRUE);
}

int CSender::SetSenderFields(const CStringArray& fields, const CString& name, int nIndex) {
    for (int f = 0; f < fields.GetSize() && f < fieldCount; ++f) {
        // The first round may create the sender; the returned index makes the later rounds write
        // to that same record. If a round fails, the fields written before it stay.
        nIndex = SetSenderField(f, fields[f], nIndex);
        if (nIndex < 0) return -1;
    }
    if (fields.GetSize() == 0) {
        nIndex = FixIndex(nIndex);
        // With no fields there is no write to create the sender, so an empty postal code is
        // written for that purpose.
        if (nIndex == newSender) nIndex = SetSenderField(fieldZip7, CString(), newSender);
        if (nIndex < 0) return -1;
    }
    SetSenderName(nIndex, name);
    return nIndex;
}

void CSender::DeleteSender(int nIndex) {
    Load();
    nIndex = FixIndex(nIndex);
    if (nIndex < 0 || nIndex >= GetStoredCount()) return;
    // Read before the removal, because the choice below compares the old index with the deleted
    // one.
    const int current = GetInfo(0);
    RemoveRecord(RecIdxToRecordNo(nIndex), 1);
    // Names are stored apart from the records; if this one stayed, each later sender would show
    // its predecessor's name.
    RemoveFieldTitle(nIndex);
    // The current sender keeps pointing at the same sender where it can.
    if (current > nIndex)
        SetInfo(0, current - 1);
    else if (current >= GetStoredCount())
        SetInfo(0, 0);
    SetDataModify(TRUE);
}

CKstDBRecord* CSender::GetSenderRecord(int nIndex) {
    Load();
    nIndex = FixIndex(nIndex);
    return nIndex >= 0 ? GetStoredRecord(nIndex) : nullptr;
}

BOOL CSender::AttrBit(int nWord, WORD wBit, int nIndex) {
    const CKstDBRecord* r = GetSenderRecord(nIndex);
    return r && (r->GetAttr(nWord) & wBit) ? TRUE : FALSE;
}

void CSender::SetAttrBit(int nWord, WORD wBit, BOOL b, int nIndex) {
    // Resolved first, because the conversion to a record number below needs a real index.
    nIndex = FixIndex(nIndex);
    if (!GetSenderRecord(nIndex)) return;
    const WORD old = GetStoredRecord(nIndex)->GetAttr(nWord);
    // The word is read, changed in one bit and written back whole, so its other bits keep their
    // values.
    SetRecordAttr(RecIdxToRecordNo(nIndex), nWord, b ? WORD(old | wBit) : WORD(old & ~wBit), TRUE);
    SetDataModify(TRUE);
}

// Replaces the store's content with the senders of an old profile and saves it. Without a profile
// the store is left empty and nothing is written to disk.
void CSender::ImportOldSenders(CKsclProfile* pOld) {
    OnNewDocument();
    m_bLoaded = TRUE;
    m_bDamaged = FALSE;
    if (!pOld) return;
    // Old string -> sender field; the first write creates the sender.
    static constexpr std::pair<int, int> kMap[] = {
        {15, fieldZip7}, {0, fieldZip5},   {1, 1},         {2, 2},          {3, 3},  {4, 4},
        {5, 5},          {6, 6},           {7, 7},         {8, 9},          {9, 11}, {12, 13},
        {13, 15},        {10, fieldPhone}, {11, fieldFax}, {14, fieldMail},
    };
    CStringArray titles;
    pOld->GetProfileStrings(kOldSenders, "titles", titles);
    for (int i = 0; i < titles.GetSize() && GetStoredCount() < maxSenders; ++i) {
        CString key;
        key.Format("%02d", i);
        CStringArray old;
        // An entry that cannot be read is left out.
        if (pOld->GetProfileStrings(kOldSenders, key, old) < 16) continue;
        int index = newSender;
        for (const auto& [from, to] : kMap)
            index = SetSenderField(to, old[from], index);
        if (index >= 0) SetSenderName(index, titles[i]);
    }
    CKsclProfile own;
    // Comes after the import because SetCurrentIndex checks against the number of senders; before
    // it, an index above 0 would have become 0.
    SetCurrentIndex(own.GetProfileInt(kOldSenderData, "Current", 0));
    Save();
}

// Must run after ImportOldSenders, which reads the sender list from the profile given here.
void CSender::DeleteOldSenders(CKsclProfile* pOld) {
    if (!pOld) return;
    pOld->WriteProfileString(kOldSenderData, nullptr, nullptr);
    pOld->WriteProfileString(kOldSenders, nullptr, nullptr);
}

// This hook and those below turn changes made through the base class into the modified flag,
// without which the destructor would not save them.
void CSender::OnSetFieldData(int, int, const CString&, const CString&) {
    SetDataModify(TRUE);
}
void CSender::OnSetRecordAttr(int, int, WORD, DWORD) {
    SetDataModify(TRUE);
}
int CSender::OnInsertedRecord(const CKstDBRecord*, int nRecord, int) {
    SetDataModify(TRUE);
    return nRecord;
}
void CSender::OnRemoveRecord(const CKstDBRecord*, int, int) {
    SetDataModify(TRUE);
}
void CSender::OnSetInfo(int, int, int) {
    SetDataModify(TRUE);
}
void CSender::OnChangeFieldTitle(int, const CString&) {
    SetDataModify(TRUE);
}
