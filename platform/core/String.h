#pragma once
// CString: the framework's string class over QString. Indices count characters
// (UTF-16 units; every code-page-932 character is one unit). Narrow strings
// handed in or out are UTF-8.
#include "platform/core/Types.h"

#include <QByteArray>
#include <QString>
#include <cstdarg>

class CString {
public:
    CString() = default;
    CString(const char* utf8);
    CString(const char* utf8, int byteCount);
    CString(const char16_t* text);
    CString(char16_t ch, int repeat = 1);
    CString(const QString& s) : m_str(s) {}
    CString(QString&& s) : m_str(std::move(s)) {}
    CString(const CString& other) : m_str(other.m_str) {}
    CString(CString&& other) noexcept : m_str(std::move(other.m_str)) {}

    CString& operator=(const CString& other);
    CString& operator=(CString&& other) noexcept;
    CString& operator=(const char* utf8);
    CString& operator=(char16_t ch);
    CString& operator=(const QString& s);

    // Length and access.
    int GetLength() const { return int(m_str.size()); }
    BOOL IsEmpty() const { return m_str.isEmpty(); }
    void Empty();
    char16_t GetAt(int index) const { return m_str.at(index).unicode(); }
    char16_t operator[](int index) const { return GetAt(index); }
    void SetAt(int index, char16_t ch);

    // The UTF-8 form; valid until the string changes.
    operator LPCTSTR() const { return c_str(); }
    const char* c_str() const;
    const QString& q() const { return m_str; }
    QString& q() { Touch(); return m_str; }
    std::string ToStdString() const { return m_str.toStdString(); }

    // A writable UTF-8 buffer of at least minLength bytes; ReleaseBuffer takes it back
    // (newLength -1: up to the first NUL).
    char* GetBuffer(int minLength = 0);
    char* GetBufferSetLength(int length);
    void ReleaseBuffer(int newLength = -1);

    // Extraction.
    CString Mid(int first) const;
    CString Mid(int first, int count) const;
    CString Left(int count) const;
    CString Right(int count) const;
    CString SpanIncluding(const char* charSet) const;
    CString SpanExcluding(const char* charSet) const;

    // Searching: answers a character index or -1.
    int Find(char16_t ch, int start = 0) const;
    int Find(const char* sub, int start = 0) const;
    int Find(const CString& sub, int start = 0) const;
    int ReverseFind(char16_t ch) const;
    int FindOneOf(const char* charSet) const;

    // Changing.
    int Replace(char16_t oldCh, char16_t newCh);
    int Replace(const char* oldText, const char* newText);
    int Replace(const CString& oldText, const CString& newText);
    int Remove(char16_t ch);
    int Insert(int index, char16_t ch);
    int Insert(int index, const char* text);
    int Insert(int index, const CString& text);
    int Delete(int index, int count = 1);
    // Case changes touch only the ASCII letters, as the multibyte runtime does.
    void MakeUpper();
    void MakeLower();
    void MakeReverse();
    void TrimLeft();
    void TrimLeft(char16_t target);
    void TrimLeft(const char* targets);
    void TrimRight();
    void TrimRight(char16_t target);
    void TrimRight(const char* targets);
    void Trim() { TrimRight(); TrimLeft(); }

    // printf formatting. %s takes a UTF-8 const char* whose width and precision
    // count code-page-932 bytes; %c takes a character code (UTF-16).
    void Format(const char* format, ...);
    void Format(UINT formatId, ...);
    void FormatV(const char* format, va_list args);
    void AppendFormat(const char* format, ...);

    // Comparison in code-page-932 byte order (the order of the multibyte runtime);
    // CompareNoCase folds ASCII letters only. Answers <0, 0, >0.
    int Compare(const CString& other) const;
    int Compare(const char* other) const { return Compare(CString(other)); }
    int CompareNoCase(const CString& other) const;
    int CompareNoCase(const char* other) const { return CompareNoCase(CString(other)); }
    int Collate(const CString& other) const { return Compare(other); }

    // Loads the text of a string-table id; FALSE (and empty) when it is missing.
    BOOL LoadString(UINT id);

    CString& operator+=(const CString& other);
    CString& operator+=(const char* utf8);
    CString& operator+=(char16_t ch);
    CString& operator+=(char ch) { return *this += char16_t(static_cast<unsigned char>(ch)); }

    friend CString operator+(const CString& a, const CString& b);
    friend CString operator+(const CString& a, const char* b);
    friend CString operator+(const char* a, const CString& b);
    friend CString operator+(const CString& a, char16_t b);
    friend CString operator+(char16_t a, const CString& b);

    friend bool operator==(const CString& a, const CString& b) { return a.m_str == b.m_str; }
    friend bool operator==(const CString& a, const char* b) { return a == CString(b); }
    friend bool operator==(const char* a, const CString& b) { return CString(a) == b; }
    friend bool operator!=(const CString& a, const CString& b) { return !(a == b); }
    friend bool operator!=(const CString& a, const char* b) { return !(a == b); }
    friend bool operator!=(const char* a, const CString& b) { return !(a == b); }
    friend bool operator<(const CString& a, const CString& b) { return a.Compare(b) < 0; }
    friend bool operator>(const CString& a, const CString& b) { return a.Compare(b) > 0; }
    friend bool operator<=(const CString& a, const CString& b) { return a.Compare(b) <= 0; }
    friend bool operator>=(const CString& a, const CString& b) { return a.Compare(b) >= 0; }

private:
    void Touch() { m_utf8Valid = false; }

    QString m_str;
    mutable QByteArray m_utf8;
    mutable bool m_utf8Valid = false;
    QByteArray m_buffer;
    bool m_bufferOut = false;
};

size_t qHash(const CString& s, size_t seed = 0) noexcept;

// Formats like CString::Format and answers the text.
CString FormatString(const char* format, ...);

// The string table: every file of the embedded folder ":/strings", lines of the form
//   <id> "text"      (id decimal or 0x hex; C escapes \n \t \" \\ \xNN; # starts a comment)
// read once on first use. Tests and tools may add entries.
namespace StringTable {
BOOL Lookup(UINT id, CString& text);
void Add(UINT id, const CString& text);
// Parses one table file's text; answers the number of entries or -1 with a line number.
int Parse(const QString& text, int* errorLine = nullptr);
} // namespace StringTable
