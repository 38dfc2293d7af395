#pragma once
// CArchive: the framework's binary archive, byte for byte and little-endian.
//   numbers       BYTE, WORD, DWORD, LONG (int), float, double as their bytes;
//                 short and char16_t as WORD, char and bool as BYTE, unsigned as DWORD.
//                 There are no 64-bit forms: the formats have none, and a long or
//                 size_t handed in fails to compile instead of writing 8 bytes.
//   CString       length prefix (a BYTE below 255; else 0xFF and a WORD below 0xFFFE;
//                 else 0xFF, 0xFFFF and a DWORD), then code-page-932 bytes; a string
//                 that code page 932 cannot write goes as 0xFF 0xFFFE, its length in
//                 UTF-16 units by the same rule, then UTF-16LE
//   counts        a WORD below 0xFFFF, else 0xFFFF and a DWORD
//   objects       null tag 0; a new class 0xFFFF, schema WORD, name length WORD and
//                 the ASCII name; a known class 0x8000 | index; an object seen before
//                 its index; indices of 0x7FFF and above as 0x7FFF and a DWORD
//                 (0x80000000 | index for a class). Classes and objects share one
//                 index space per archive, counted from 1.
// Loading creates only registered classes and throws CArchiveException* for
// anything the bytes do not support: endOfFile for truncation and for lengths or
// counts larger than the rest of the file, badClass, badSchema, badIndex.
#include "platform/core/Exception.h"
#include "platform/core/File.h"
#include "platform/core/Geometry.h"
#include "platform/core/Object.h"
#include "platform/core/String.h"
#include "platform/core/Time.h"

#include <QByteArray>

#include <cstring>
#include <unordered_map>
#include <vector>

class CDocument;

class CArchive {
public:
    enum Mode { store = 0, load = 1, bNoFlushOnDelete = 2, bNoByteSwap = 4 };

    CArchive(CFile* pFile, UINT nMode, int nBufSize = 4096, void* lpBuf = nullptr);
    // Closes the archive (flushing a storing one) unless bNoFlushOnDelete was given;
    // never throws.
    ~CArchive();
    CArchive(const CArchive&) = delete;
    CArchive& operator=(const CArchive&) = delete;

    BOOL IsLoading() const { return (m_nMode & load) != 0; }
    BOOL IsStoring() const { return (m_nMode & load) == 0; }
    BOOL IsByteSwapping() const { return FALSE; }
    BOOL IsBufferEmpty() const { return m_lpBufCur == m_lpBufMax; }
    CFile* GetFile() const { return m_pFile; }

    // The schema of the object being read (once; then (UINT)-1), for classes with
    // VERSIONABLE_SCHEMA.
    UINT GetObjectSchema();
    void SetObjectSchema(UINT nSchema) { m_nObjectSchema = nSchema; }

    // Raw bytes. Read answers less than nMax only at the end of the file.
    UINT Read(void* lpBuf, UINT nMax);
    void Write(const void* lpBuf, UINT nMax);
    // Storing: writes the buffer to the file. Loading: gives unread bytes back to
    // the file, so that its position is where the archive stopped reading.
    void Flush();
    void Close();
    void Abort();

    // Lines of text (code page 932): WriteString writes the text as it is;
    // ReadString reads up to LF and drops CR LF.
    void WriteString(LPCTSTR lpsz);
    BOOL ReadString(CString& rString);
    LPTSTR ReadString(LPTSTR lpsz, UINT nMax);

    // Objects and classes.
    CObject* ReadObject(const CRuntimeClass* pClass);
    // An object the caller is to own, such as an element of a container that
    // deletes its elements: it must be stored whole at this place. A reference
    // back to an object read before (the container itself, or an object that an
    // owner already holds) throws badIndex, so that no object is owned twice.
    // The null tag gives null.
    CObject* ReadOwnedObject(const CRuntimeClass* pClass);
    void WriteObject(const CObject* pOb);
    CRuntimeClass* ReadClass(const CRuntimeClass* pClassRefRequested = nullptr,
                             UINT* pSchema = nullptr, DWORD* pObTag = nullptr);
    void WriteClass(const CRuntimeClass* pClassRef);
    void SerializeClass(const CRuntimeClass* pClassRef);
    // Gives an object an index without writing it (objects that are not written
    // through WriteObject but are referred to later).
    void MapObject(const CObject* pOb);

    // Element counts of the collections.
    void WriteCount(DWORD_PTR dwCount);
    // Throws endOfFile when the count is larger than the number of bytes left,
    // since every element takes at least one byte.
    DWORD_PTR ReadCount();
    // Throws endOfFile unless at least nBytes can still be read.
    void EnsureReadable(ULONGLONG nBytes);

    void SetStoreParams(UINT = 1024, UINT = 1024) {}
    void SetLoadParams(UINT = 1024) {}

    // Storing.
    CArchive& operator<<(BYTE by) { return Put(by); }
    CArchive& operator<<(WORD w) { return Put(w); }
    CArchive& operator<<(LONG l) { return Put(l); }
    CArchive& operator<<(DWORD dw) { return Put(dw); }
    CArchive& operator<<(float f) { return Put(f); }
    CArchive& operator<<(double d) { return Put(d); }
    CArchive& operator<<(short w) { return Put(WORD(w)); }
    CArchive& operator<<(char ch) { return Put(BYTE(ch)); }
    CArchive& operator<<(char16_t ch) { return Put(WORD(ch)); }
    CArchive& operator<<(bool b) { return Put(BYTE(b ? 1 : 0)); }
    CArchive& operator<<(const CString& s);
    // A literal is a string, not a bool.
    CArchive& operator<<(const char* lpsz) { return *this << CString(lpsz); }
    CArchive& operator<<(const CObject* pOb) {
        WriteObject(pOb);
        return *this;
    }

    // Loading.
    CArchive& operator>>(BYTE& by) { return Get(by); }
    CArchive& operator>>(WORD& w) { return Get(w); }
    CArchive& operator>>(LONG& l) { return Get(l); }
    CArchive& operator>>(DWORD& dw) { return Get(dw); }
    CArchive& operator>>(float& f) { return Get(f); }
    CArchive& operator>>(double& d) { return Get(d); }
    CArchive& operator>>(short& w) { return GetAs<WORD>(w); }
    CArchive& operator>>(char& ch) { return GetAs<BYTE>(ch); }
    CArchive& operator>>(char16_t& ch) { return GetAs<WORD>(ch); }
    CArchive& operator>>(bool& b) {
        BYTE by;
        Get(by);
        b = by != 0;
        return *this;
    }
    CArchive& operator>>(CString& s);
    CArchive& operator>>(CObject*& pOb) {
        pOb = ReadObject(nullptr);
        return *this;
    }
    CArchive& operator>>(const CObject*& pOb) {
        pOb = ReadObject(nullptr);
        return *this;
    }

    CDocument* m_pDocument = nullptr;
    CString m_strFileName;
    BOOL m_bForceFlat = TRUE;

private:
    template <class T> CArchive& Put(T v) {
        if (IsLoading()) ThrowArchive(CArchiveException::readOnly);
        if (m_lpBufMax - m_lpBufCur < ptrdiff_t(sizeof(T))) Flush();
        std::memcpy(m_lpBufCur, &v, sizeof(T));
        m_lpBufCur += sizeof(T);
        return *this;
    }
    template <class T> CArchive& Get(T& v) {
        if (IsStoring()) ThrowArchive(CArchiveException::writeOnly);
        if (m_lpBufMax - m_lpBufCur < ptrdiff_t(sizeof(T))) FillBuffer(UINT(sizeof(T)));
        std::memcpy(&v, m_lpBufCur, sizeof(T));
        m_lpBufCur += sizeof(T);
        return *this;
    }
    template <class Stored, class T> CArchive& GetAs(T& v) {
        Stored s;
        Get(s);
        v = T(s);
        return *this;
    }

    [[noreturn]] void ThrowArchive(int cause) const;
    CObject* ReadObjectAs(const CRuntimeClass* pClassRefRequested, bool bOwned);
    // Makes at least nBytesNeeded bytes available in the buffer or throws endOfFile.
    void FillBuffer(UINT nBytesNeeded);
    ULONGLONG RemainingBytes();
    void CheckCount();
    void WriteIndexTag(DWORD nIndex, WORD wSmallFlag, DWORD dwBigFlag);
    void WriteStringLength(ULONGLONG nLength, bool bUnicode);
    ULONGLONG ReadStringLength(bool& bUnicode);

    struct LoadEntry {
        void* p;
        bool isClass;
    };

    CFile* m_pFile;
    UINT m_nMode;
    BYTE* m_lpBufStart = nullptr;
    BYTE* m_lpBufCur = nullptr;
    BYTE* m_lpBufMax = nullptr;
    UINT m_nBufSize;
    std::vector<BYTE> m_ownBuffer;
    UINT m_nObjectSchema = UINT(-1);
    DWORD m_nMapCount = 1;
    std::unordered_map<const void*, DWORD> m_storeMap;
    std::vector<LoadEntry> m_loadArray;
    std::unordered_map<const CRuntimeClass*, UINT> m_schemaMap;
    QByteArray m_scratch;
};

// Times as DWORD seconds since 1970 (UTC).
CArchive& operator<<(CArchive& ar, CTime time);
CArchive& operator>>(CArchive& ar, CTime& time);
CArchive& operator<<(CArchive& ar, CTimeSpan span);
CArchive& operator>>(CArchive& ar, CTimeSpan& span);
// Status as LONG, then the date as a double.
CArchive& operator<<(CArchive& ar, const COleDateTime& date);
CArchive& operator>>(CArchive& ar, COleDateTime& date);
// Geometry as LONGs in field order.
CArchive& operator<<(CArchive& ar, const POINT& pt);
CArchive& operator>>(CArchive& ar, POINT& pt);
CArchive& operator<<(CArchive& ar, const SIZE& size);
CArchive& operator>>(CArchive& ar, SIZE& size);
CArchive& operator<<(CArchive& ar, const RECT& rect);
CArchive& operator>>(CArchive& ar, RECT& rect);
