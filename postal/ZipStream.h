#pragma once
// Little-endian byte streams in the framework's archive encoding, as the
// dictionary files store them. The reader trusts nothing: every count, length and
// offset is checked against the bytes that are there, so a damaged file throws
// CZipFormatError instead of reading past its end or allocating without bound.
#include "platform/core/String.h"

#include <QByteArray>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

class CZipFormatError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class CZipInput {
public:
    CZipInput(const unsigned char* data, size_t size) : m_data(data), m_size(size) {}

    size_t GetPosition() const { return m_pos; }
    size_t GetSize() const { return m_size; }
    size_t Remaining() const { return m_size - m_pos; }
    void Seek(size_t offset);

    BYTE ReadByte();
    WORD ReadWord();
    DWORD ReadDword();
    // Length prefix of a string: a BYTE, else 0xFF + WORD, else 0xFF 0xFFFF + DWORD.
    size_t ReadStringLength();
    CString ReadString();
    // The raw code-page-932 bytes of a string, without decoding.
    void ReadStringBytes(size_t& offset, size_t& length);
    // Element count of an array: a WORD, else 0xFFFF + DWORD. Each element takes at
    // least minElementBytes, so a count the stream cannot hold is refused.
    size_t ReadCount(size_t minElementBytes);

    std::vector<CString> ReadStringArray();
    std::vector<BYTE> ReadByteArray();
    std::vector<WORD> ReadWordArray();
    std::vector<DWORD> ReadDwordArray();

    const unsigned char* Data() const { return m_data; }

private:
    void Need(size_t n) const;

    const unsigned char* m_data;
    size_t m_size;
    size_t m_pos = 0;
};

// Decodes code-page-932 bytes that came from the dictionary (invalid sequences
// become U+FFFD rather than failing a whole block).
CString ZipDecode(const unsigned char* data, size_t size);

class CZipOutput {
public:
    size_t GetPosition() const { return size_t(m_bytes.size()); }
    const QByteArray& Bytes() const { return m_bytes; }

    void WriteByte(BYTE b);
    void WriteWord(WORD w);
    void WriteDword(DWORD d);
    void PatchDword(size_t offset, DWORD d);
    // Writes the text in code page 932; answers false (writing '?') when a character
    // has no code.
    bool WriteString(const CString& s);
    void WriteCount(size_t n);
    bool WriteStringArray(const std::vector<CString>& a);
    void WriteByteArray(const std::vector<BYTE>& a);
    void WriteWordArray(const std::vector<WORD>& a);
    void WriteDwordArray(const std::vector<DWORD>& a);

private:
    QByteArray m_bytes;
};
