#pragma once
#include "platform/core/Object.h"
#include "platform/core/String.h"

#include <QByteArray>
#include <QStringView>
#include <cstdint>
#include <vector>

// One record of the record database: numbered text fields, attribute words and
// a mark. The fields share one text buffer so that a book of 30,000 cards with
// 61 fields each stays small in memory.
class CKstDBRecord : public CObject {
    DECLARE_DYNCREATE(CKstDBRecord)
public:
    explicit CKstDBRecord(int nAttrs = 1);
    CKstDBRecord(const CKstDBRecord& other) = default;
    CKstDBRecord& operator=(const CKstDBRecord& other) = default;
    ~CKstDBRecord() override = default;

    int GetFieldCount() const { return int(m_ends.size()); }
    void SetFieldCount(int n);
    CString GetField(int nField) const;
    QStringView FieldView(int nField) const;
    // All fields one after the other (a quick test before looking field by field).
    QStringView AllFieldsView() const { return m_text; }
    BOOL IsFieldEmpty(int nField) const { return FieldView(nField).isEmpty(); }
    // Fields beyond the count are added (empty) on the way.
    void SetField(int nField, const CString& text);
    void ClearFields();

    int GetAttrCount() const { return int(m_attrs.size()); }
    WORD GetAttr(int nWord) const;
    void SetAttr(int nWord, WORD wValue);

    BOOL IsMarked() const { return m_bMark; }
    void SetMark(BOOL bMark) { m_bMark = bMark ? TRUE : FALSE; }

    // Set by every field change since the flag was last cleared (the document
    // asks whether the user has been editing the card).
    BOOL IsTouched() const { return m_bTouched; }
    void SetTouched(BOOL b) { m_bTouched = b; }

    // Whole record as bytes (undo log, clipboard); Read answers false for bytes
    // that are not a record and leaves the record unchanged then.
    void WriteBytes(QByteArray& out) const;
    bool ReadBytes(const char* data, size_t size, size_t& used);

    // Field and attribute parts as stored in the book file.
    QByteArray FieldBlob() const;
    bool SetFieldBlob(const char* data, size_t size);
    QByteArray AttrBlob() const;
    bool SetAttrBlob(const char* data, size_t size);

    // Approximate heap bytes held, for the memory budget of a book.
    size_t MemoryBytes() const;

private:
    QString m_text;
    std::vector<std::uint32_t> m_ends; // end offset of each field in m_text
    std::vector<WORD> m_attrs;
    BOOL m_bMark = FALSE;
    BOOL m_bTouched = FALSE;
};

// An address card: 61 fields and the attribute words of an address book.
class CKstAddrRec : public CKstDBRecord {
    DECLARE_DYNCREATE(CKstAddrRec)
public:
    enum { fieldCount = 61, attrCount = 2 };
    CKstAddrRec();
};
