#pragma once
// CSender: the senders printed on postcards and envelopes, one store for the
// whole application (up to 30 senders), kept in "Sndr.sdb" in the user-form
// folder. Each sender is a record of 22 text fields; its name is the store's
// title of its index; the current sender is information 0. Index -2 stands for
// the current sender wherever an index is taken.
#include "platform/core/Collections.h"
#include "platform/core/String.h"
#include "platform/store/KstDBase.h"

#include <vector>

class CKsclProfile;
struct _tagMailTo;
class CWnd;

class CSender : public CKstDBase {
    DECLARE_DYNCREATE(CSender)
public:
    enum { maxSenders = 30, fieldCount = 22, currentIndex = -2, newSender = -1 };
    // Fields; fieldZipSource (-1) is the postal code in the sender layout's form.
    enum {
        fieldZipSource = -1,
        fieldZip7 = 0,
        fieldAddress1 = 1,
        fieldAddress2 = 2,
        fieldCompany = 3,
        fieldDepartment = 4,
        fieldPosition = 5,
        fieldName = 6,
        fieldJointFirst = 7,
        fieldPhone = 17,
        fieldFax = 18,
        fieldMail = 19,
        fieldZip5 = 20,
        fieldAddition = 21,
    };

    CSender();
    ~CSender() override;

    // "<user-form folder>Sndr.sdb"; empty without a folder.
    CString GetSenderFilePath() const;
    // The folder the file lives in (by default the application services' one).
    void SetFolder(const CString& folder) { m_strFolder = folder; }

    // Reads the file once per run; a missing file is an empty store.
    BOOL Load();
    BOOL IsLoaded() const { return m_bLoaded; }
    BOOL Save();

    DWORD GetRecordMax() const override { return maxSenders; }
    CKstDBRecord* NewRecordObject() override;

    int GetSenderCount();
    // Tabs of the edit dialog: one more for a new sender while there is room.
    int GetTabCount();
    int GetCurrentIndex();
    void SetCurrentIndex(int nIndex);

    CString GetSenderName(int nIndex);
    void SetSenderName(int nIndex, const CString& name);
    int GetSenderNames(CStringArray& names);
    int FindSender(const CString& name);

    CString& GetSenderField(CString& text, int nField, int nIndex);
    void GetSenderFields(CStringArray& fields, int nIndex);
    // Answers the index written, -1 when refused (the store is full).
    int SetSenderField(int nField, const CString& text, int nIndex);
    int SetSenderFields(const CStringArray& fields, const CString& name, int nIndex);
    void DeleteSender(int nIndex);
    CKstDBRecord* GetSenderRecord(int nIndex);

    // Joint-name layout forms (0 to 3 as a high and a low bit) of the address
    // window's and the design's layouts.
    BOOL GetVavezJointFormHi(int nIndex) { return AttrBit(0, 0x1, nIndex); }
    BOOL GetVavezJointFormLo(int nIndex) { return AttrBit(0, 0x100, nIndex); }
    BOOL GetBunJointFormHi(int nIndex) { return AttrBit(2, 0x1, nIndex); }
    BOOL GetBunJointFormLo(int nIndex) { return AttrBit(2, 0x100, nIndex); }
    void SetVavezJointFormHi(BOOL b, int nIndex) { SetAttrBit(0, 0x1, b, nIndex); }
    void SetVavezJointFormLo(BOOL b, int nIndex) { SetAttrBit(0, 0x100, b, nIndex); }
    void SetBunJointFormHi(BOOL b, int nIndex) { SetAttrBit(2, 0x1, b, nIndex); }
    void SetBunJointFormLo(BOOL b, int nIndex) { SetAttrBit(2, 0x100, b, nIndex); }

    // Set by the JADDRESS import: the next postal code written derives the
    // other form from the sender's address.
    void SetPendingConversion(BOOL b) { m_bPendingConversion = b; }
    BOOL IsPendingConversion() const { return m_bPendingConversion; }

    // The e-mail addresses of a sender (field 19, one a line) with empty
    // labels and its name; 0 when either is empty.
    int GetMailAddresses(int nIndex, CStringArray& addresses, CStringArray& labels, CString& name);
    // An entry for every address of the current sender (-2), of every sender
    // (-1) or of one; *pCurrent gets the current sender's index.
    BOOL CollectMailRecipients(std::vector<_tagMailTo>& list, int* pCurrent, int nIndex);
    // The sender edit dialog, modal; TRUE when it was closed with its end button.
    static BOOL EditSenders(CWnd* pParent = nullptr);

    // The one-time import of an older version's senders (the store is replaced).
    void ImportOldSenders(CKsclProfile* pOld);
    // Removes an older version's sender sections from its profile.
    static void DeleteOldSenders(CKsclProfile* pOld);

protected:
    void OnSetFieldData(int nRecord, int nItem, const CString& newText,
                        const CString& oldText) override;
    void OnSetRecordAttr(int nRecord, int nWord, WORD wOld, DWORD dwNew) override;
    int OnInsertedRecord(const CKstDBRecord* pRecord, int nRecord, int nFlag) override;
    void OnRemoveRecord(const CKstDBRecord* pRecord, int nRecord, int nFlag) override;
    void OnSetInfo(int nId, int nOld, int nValue) override;
    void OnChangeFieldTitle(int nIndex, const CString& title) override;

private:
    int FixIndex(int nIndex);
    BOOL AttrBit(int nWord, WORD wBit, int nIndex);
    void SetAttrBit(int nWord, WORD wBit, BOOL b, int nIndex);
    void DeriveOtherZip(int nIndex, int nField, const CString& text);

    CString m_strFolder;
    BOOL m_bLoaded = FALSE;
    BOOL m_bDamaged = FALSE;
    BOOL m_bPendingConversion = FALSE;
};
