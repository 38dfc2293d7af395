/*
 * Reads and writes length-prefixed strings and counted arrays of little-endian numbers. The reader
 * walks a caller-owned buffer with one position that each read moves forward, and its larger reads
 * are built on the byte, word and dword reads, which check the remaining bytes first. The writer
 * appends to its own byte array and chooses the same prefix forms that the reader expects.
 */
#include "postal/ZipStream.h"

#include "platform/core/Cp932.h"

void CZipInput::Need(size_t n) const {
    // Since m_pos never exceeds m_size, the subtraction cannot wrap, whereas m_pos + n could for a
    // huge n.
    if (n > m_size - m_pos) throw CZipFormatError("unexpected end of dictionary file");
}

void CZipInput::Seek(size_t offset) {
    // An offset equal to the size is allowed: it leaves nothing to read, and the next read throws.
    if (offset > m_size) throw CZipFormatError("offset beyond the end of the dictionary file");
    m_pos = offset;
}

BYTE CZipInput::ReadByte() {
    Need(1);
    return m_data[m_pos++];
}

WORD CZipInput::ReadWord() {
    Need(2);
    WORD w = WORD(m_data[m_pos] | m_data[m_pos + 1] << 8);
    m_pos += 2;
    return w;
}

DWORD CZipInput::ReadDword() {
    Need(4);
    // Each byte is widened before its shift, as a top byte of 0x80 or more would not fit a signed
    // int after << 24.
    DWORD d = DWORD(m_data[m_pos]) | DWORD(m_data[m_pos + 1]) << 8 |
              DWORD(m_data[m_pos + 2]) << 16 | DWORD(m_data[m_pos + 3]) << 24;
    m_pos += 4;
    return d;
}

size_t CZipInput::ReadStringLength() {
    size_t n = ReadByte();
    if (n == 0xFF) {
        n = ReadWord();
        if (n == 0xFFFE) throw CZipFormatError("text in a form the dictionary does not use");
        if (n == 0xFFFF) n = ReadDword();
    }
    // Checked before the length is handed out, so callers may use the bytes and advance without a
    // check of their own.
    Need(n);
    return n;
}

void CZipInput::ReadStringBytes(size_t& offset, size_t& length) {
    length = ReadStringLength();
    offset = m_pos;
    m_pos += length;
}

CString CZipInput::ReadString() {
    size_t offset, length;
    ReadStringBytes(offset, length);
    return ZipDecode(m_data + offset, length);
}

size_t CZipInput::ReadCount(size_t minElementBytes) {
    size_t n = ReadWord();
    if (n == 0xFFFF) n = ReadDword();
    // Dividing avoids the overflow that n * minElementBytes could have. With 10 bytes left and 4
    // per element, 10 / 4 = 2, so a count of 3 is refused before anything is allocated.
    if (minElementBytes && n > Remaining() / minElementBytes)
        throw CZipFormatError("element count beyond the end of the dictionary file");
    return n;
}

std::vector<CString> CZipInput::ReadStringArray() {
    // Even an empty string takes one byte, its zero length, hence the minimum of 1.
    std::vector<CString> a(ReadCount(1));
    for (CString& s : a)
        s = ReadString();
    return a;
}

std::vector<BYTE> CZipInput::ReadByteArray() {
    size_t n = ReadCount(1);
    std::vector<BYTE> a(m_data + m_pos, m_data + m_pos + n);
    m_pos += n;
    return a;
}

std::vector<WORD> CZipInput::ReadWordArray() {
    std::vector<WORD> a(ReadCount(2));
    for (WORD& w : a)
        w = ReadWord();
    return a;
}

std::vector<DWORD> CZipInput::ReadDwordArray() {
    std::vector<DWORD> a(ReadCount(4));
    for (DWORD& d : a)
        d = ReadDword();
    return a;
}

CString ZipDecode(const unsigned char* data, size_t size) {
    bool ascii = true;
    for (size_t i = 0; i < size && ascii; ++i)
        ascii = data[i] < 0x80;
    if (ascii)
        return CString(QString::fromLatin1(reinterpret_cast<const char*>(data), qsizetype(size)));
    return CString(Cp932::DecodeLenient(reinterpret_cast<const char*>(data), size));
}

void CZipOutput::WriteByte(BYTE b) {
    m_bytes.append(char(b));
}

void CZipOutput::WriteWord(WORD w) {
    WriteByte(BYTE(w & 0xFF));
    WriteByte(BYTE(w >> 8));
}

void CZipOutput::WriteDword(DWORD d) {
    WriteWord(WORD(d & 0xFFFF));
    WriteWord(WORD(d >> 16));
}

void CZipOutput::PatchDword(size_t offset, DWORD d) {
    // Overwrites four bytes already written, low byte first as in WriteDword; offset + 4 must not
    // pass the current end.
    for (int i = 0; i < 4; ++i)
        m_bytes[qsizetype(offset + i)] = char((d >> (8 * i)) & 0xFF);
}

bool CZipOutput::WriteString(const CString& s) {
    QByteArray bytes;
    bool ok = Cp932::Encode(s.q(), bytes);
    if (!ok) bytes = Cp932::EncodeLenient(s.q());
    size_t n = size_t(bytes.size());
    if (n < 0xFF) {
        WriteByte(BYTE(n));
    } else {
        WriteByte(0xFF);
        // 0xFFFE itself takes the DWORD form because the reader refuses that word as a length. A
        // length of 300 is written as FF 2C 01.
        if (n < 0xFFFE) {
            WriteWord(WORD(n));
        } else {
            WriteWord(0xFFFF);
            WriteDword(DWORD(n));
        }
    }
    m_bytes.append(bytes);
    return ok;
}

void CZipOutput::WriteCount(size_t n) {
    if (n < 0xFFFF) {
        WriteWord(WORD(n));
    } else {
        WriteWord(0xFFFF);
        WriteDword(DWORD(n));
    }
}

bool CZipOutput::WriteStringArray(const std::vector<CString>& a) {
    WriteCount(a.size());
    bool ok = true;
    // WriteString stands before && so that a failed string does not stop the later ones from being
    // written; otherwise the array would hold fewer strings than its count.
    for (const CString& s : a)
        ok = WriteString(s) && ok;
    return ok;
}

void CZipOutput::WriteByteArray(const std::vector<BYTE>& a) {
    WriteCount(a.size());
    for (BYTE b : a)
        WriteByte(b);
}

void CZipOutput::WriteWordArray(const std::vector<WORD>& a) {
    WriteCount(a.size());
    for (WORD w : a)
        WriteWord(w);
}

void CZipOutput::WriteDwordArray(const std::vector<DWORD>& a) {
    WriteCount(a.size());
    for (DWORD d : a)
        WriteDword(d);
}
