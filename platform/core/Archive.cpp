/*
 * Moves typed data between memory and a CFile through one buffer, in either the loading or the
 * storing direction. Numbers, counts, strings and objects all pass through Read, Write or the
 * buffer cursor, so their bytes keep the order of the calls. Objects and classes share one
 * numbering: the first appearance is written out in full and later ones as an index, and the
 * loading side rebuilds the same numbers by registering entries in the same order. Counts, lengths
 * and indices are checked while loading, and bad ones end in an archive exception. A storing
 * archive should be closed explicitly, because the destructor swallows write errors.
 */
#include "platform/core/Archive.h"

#include "platform/core/Cp932.h"
#include "platform/core/Utf8Buffer.h"

#include <algorithm>
#include <bit>

static_assert(std::endian::native == std::endian::little,
              "the archive copies numbers and UTF-16 text as they lie in memory");

namespace {

constexpr WORD kNullTag = 0;
constexpr WORD kNewClassTag = 0xFFFF;
// In a tag word the top bit marks a class and the low 15 bits hold its index. 0x7FFF is taken as
// the sign that a DWORD follows, so indices fit the short form up to 0x7FFE.
constexpr WORD kClassTag = 0x8000;
constexpr DWORD kBigClassTag = 0x80000000;
constexpr WORD kBigObjectTag = 0x7FFF;
constexpr DWORD kMaxMapCount = 0x3FFFFFFE;
constexpr UINT kMinBufSize = 128;
// Class names are short; a longer one is damage, not a class.
constexpr WORD kMaxClassName = 64;
// QString holds at most this many units.
constexpr ULONGLONG kMaxStringUnits = 0x7FFFFFF0;

} // namespace

CArchive::CArchive(CFile* pFile, UINT nMode, int nBufSize, void* lpBuf)
    : m_pFile(pFile), m_nMode(nMode),
      m_nBufSize(nBufSize < int(kMinBufSize) ? kMinBufSize : UINT(nBufSize)) {
    // A caller's buffer is used only when it has at least 128 bytes; a smaller one is ignored and
    // the archive allocates its own.
    if (lpBuf && nBufSize >= int(kMinBufSize)) {
        m_lpBufStart = static_cast<BYTE*>(lpBuf);
    } else {
        m_ownBuffer.resize(m_nBufSize);
        m_lpBufStart = m_ownBuffer.data();
    }
    m_lpBufCur = m_lpBufStart;
    // A loading archive starts empty; a storing one has the whole buffer free.
    m_lpBufMax = IsLoading() ? m_lpBufStart : m_lpBufStart + m_nBufSize;
    if (pFile) m_strFileName = pFile->GetFilePath();
    // Entry 0 stands for the null pointer, so the null tag resolves like an ordinary index and
    // real entries start at 1.
    m_loadArray.push_back({nullptr, false});
}

CArchive::~CArchive() {
    if (!m_pFile) return;
    if (!(m_nMode & bNoFlushOnDelete)) {
        // A destructor must not throw, so a failed last write is lost here; code that needs to
        // know of it calls Close itself.
        try {
            Close();
        } catch (CException* e) {
            e->Delete();
        }
    }
    Abort();
}

void CArchive::ThrowArchive(int cause) const {
    AfxThrowArchiveException(cause, m_strFileName);
}

// Reading the schema uses it up: a second call for the same object gets UINT(-1).
UINT CArchive::GetObjectSchema() {
    UINT n = m_nObjectSchema;
    m_nObjectSchema = UINT(-1);
    return n;
}

// ---------------------------------------------------------------- buffer

void CArchive::FillBuffer(UINT nBytesNeeded) {
    if (IsStoring()) ThrowArchive(CArchiveException::writeOnly);
    if (!m_pFile) ThrowArchive(CArchiveException::endOfFile);
    size_t unread = size_t(m_lpBufMax - m_lpBufCur);
    // The unread tail moves to the front to make room behind it: with a 128-byte buffer and 3
    // bytes unread, up to 125 more can be read. The bytes needed must fit the buffer, since the
    // loop only fills free room.
    if (unread && m_lpBufCur != m_lpBufStart) std::memmove(m_lpBufStart, m_lpBufCur, unread);
    m_lpBufCur = m_lpBufStart;
    m_lpBufMax = m_lpBufStart + unread;
    while (size_t(m_lpBufMax - m_lpBufStart) < nBytesNeeded) {
        UINT room = m_nBufSize - UINT(m_lpBufMax - m_lpBufStart);
        UINT n = m_pFile->Read(m_lpBufMax, room);
        if (n == 0) ThrowArchive(CArchiveException::endOfFile);
        m_lpBufMax += n;
    }
}

ULONGLONG CArchive::RemainingBytes() {
    ULONGLONG buffered = ULONGLONG(m_lpBufMax - m_lpBufCur);
    if (!m_pFile) return buffered;
    ULONGLONG length = m_pFile->GetLength();
    ULONGLONG position = m_pFile->GetPosition();
    // The file position is already past the buffered bytes, so both parts are added: 100 unread
    // bytes at position 512 of a 1000-byte file leave 588. A position beyond the end counts as
    // nothing left.
    return buffered + (length > position ? length - position : 0);
}

void CArchive::EnsureReadable(ULONGLONG nBytes) {
    // The buffer is looked at first, so the file's length is asked for only when the buffer does
    // not hold enough.
    if (ULONGLONG(m_lpBufMax - m_lpBufCur) >= nBytes) return;
    if (RemainingBytes() < nBytes) ThrowArchive(CArchiveException::endOfFile);
}

// Comes back with fewer bytes at the end of the file instead of throwing; callers that need them
// all compare the result. The buffer is emptied first, then whole buffer-sized blocks are read
// directly, then the remainder goes through the buffer.
UINT CArchive::Read(void* lpBuf, UINT nMax) {
    if (IsStoring()) ThrowArchive(CArchiveException::writeOnly);
    if (nMax == 0) return 0;
    auto* out = static_cast<BYTE*>(lpBuf);
    UINT done = 0;
    UINT buffered = UINT(std::min<ptrdiff_t>(m_lpBufMax - m_lpBufCur, nMax));
    std::memcpy(out, m_lpBufCur, buffered);
    m_lpBufCur += buffered;
    done = buffered;
    if (done == nMax || !m_pFile) return done;
    // Large reads go straight to the caller; the rest refills the buffer.
    UINT rest = nMax - done;
    if (rest >= m_nBufSize) {
        // With a 4096-byte buffer and 10000 bytes to go, 8192 are read directly and the last 1808
        // through the buffer. This keeps the order because the buffer is empty at this point.
        UINT direct = rest - rest % m_nBufSize;
        UINT n = m_pFile->Read(out + done, direct);
        done += n;
        if (n < direct) return done;
    }
    while (done < nMax) {
        m_lpBufCur = m_lpBufStart;
        m_lpBufMax = m_lpBufStart + m_pFile->Read(m_lpBufStart, m_nBufSize);
        if (m_lpBufMax == m_lpBufStart) break;
        UINT n = UINT(std::min<ptrdiff_t>(m_lpBufMax - m_lpBufCur, nMax - done));
        std::memcpy(out + done, m_lpBufCur, n);
        m_lpBufCur += n;
        done += n;
    }
    return done;
}

void CArchive::Write(const void* lpBuf, UINT nMax) {
    if (IsLoading()) ThrowArchive(CArchiveException::readOnly);
    if (nMax == 0) return;
    const auto* in = static_cast<const BYTE*>(lpBuf);
    if (UINT(m_lpBufMax - m_lpBufCur) >= nMax) {
        std::memcpy(m_lpBufCur, in, nMax);
        m_lpBufCur += nMax;
        return;
    }
    // What is already buffered must reach the file before a large block is written past the
    // buffer, or the bytes would change places.
    Flush();
    if (nMax >= m_nBufSize) {
        // Flush returns quietly without a file when nothing is pending, so the direct write needs
        // its own test.
        if (!m_pFile) ThrowArchive(CArchiveException::generic);
        m_pFile->Write(in, nMax);
        return;
    }
    // The buffer is empty after the flush and nMax is smaller than it, so the copy fits.
    std::memcpy(m_lpBufCur, in, nMax);
    m_lpBufCur += nMax;
}

void CArchive::Flush() {
    if (!m_pFile) {
        // Bytes stored after Close have nowhere to go.
        if (IsStoring() && m_lpBufCur != m_lpBufStart) ThrowArchive(CArchiveException::generic);
        return;
    }
    if (IsLoading()) {
        ptrdiff_t unread = m_lpBufMax - m_lpBufCur;
        // The file was read ahead of what the caller consumed; stepping back by the unread bytes
        // leaves its position where the archive's reader stands.
        if (unread > 0) m_pFile->Seek(-LONGLONG(unread), CFile::current);
        m_lpBufCur = m_lpBufMax = m_lpBufStart;
    } else {
        size_t pending = size_t(m_lpBufCur - m_lpBufStart);
        // The cursor is reset before writing, so if the write throws, a later Close or the
        // destructor does not send the same bytes again.
        m_lpBufCur = m_lpBufStart;
        if (pending) m_pFile->Write(m_lpBufStart, UINT(pending));
    }
}

// Lets go of the file but does not close the CFile. If the flush throws, the file stays attached.
void CArchive::Close() {
    Flush();
    m_pFile = nullptr;
}

// Drops buffered bytes without writing them or moving the file position.
void CArchive::Abort() {
    m_pFile = nullptr;
    m_lpBufCur = m_lpBufStart;
    m_lpBufMax = IsLoading() ? m_lpBufStart : m_lpBufStart + m_nBufSize;
}

// ---------------------------------------------------------------- text lines

void CArchive::WriteString(LPCTSTR lpsz) {
    if (!lpsz) return;
    QByteArray bytes = Cp932::EncodeLenient(QString::fromUtf8(lpsz));
    Write(bytes.constData(), UINT(bytes.size()));
}

BOOL CArchive::ReadString(CString& rString) {
    QByteArray line;
    BYTE ch;
    bool any = false;
    // Lines can be split byte by byte because a line feed never occurs as the second byte of a
    // Shift-JIS character.
    while (Read(&ch, 1) == 1) {
        any = true;
        if (ch == '\n') break;
        line.append(char(ch));
    }
    if (line.endsWith('\r')) line.chop(1);
    rString = CString(Cp932::DecodeLenient(line));
    // Tells an empty line from the end of the file: "\r\n" gives TRUE and an empty string, no
    // bytes at all give FALSE.
    return any;
}

LPTSTR CArchive::ReadString(LPTSTR lpsz, UINT nMax) {
    if (!lpsz || nMax == 0) return nullptr;
    CString line;
    if (!ReadString(line)) return nullptr;
    const char* s = line.c_str();
    CopyUtf8ToBuffer(s, std::strlen(s), lpsz, nMax);
    return lpsz;
}

// ---------------------------------------------------------------- counts and strings

void CArchive::WriteCount(DWORD_PTR dwCount) {
    if (dwCount < 0xFFFF) {
        *this << WORD(dwCount);
        return;
    }
    *this << WORD(0xFFFF);
    if (dwCount > 0xFFFFFFFEu) ThrowArchive(CArchiveException::generic);
    *this << DWORD(dwCount);
}

DWORD_PTR CArchive::ReadCount() {
    WORD w;
    *this >> w;
    DWORD_PTR n = w;
    if (w == 0xFFFF) {
        DWORD dw;
        *this >> dw;
        // WriteCount refuses this value too, so it can only come from data it did not write.
        if (dw == 0xFFFFFFFFu) ThrowArchive(CArchiveException::badIndex);
        n = dw;
    }
    // Elements that take at least a byte each cannot outnumber the bytes left, so a damaged count
    // is refused before a caller reserves memory for it.
    EnsureReadable(n);
    return n;
}

// The prefix grows with the length: 5 is one byte, 300 becomes FF 2C 01, and a Unicode string of 5
// units starts FF FE FF 05. For Unicode the length counts 16-bit units, not bytes.
void CArchive::WriteStringLength(ULONGLONG nLength, bool bUnicode) {
    if (bUnicode) {
        *this << BYTE(0xFF);
        *this << WORD(0xFFFE);
    }
    if (nLength < 255) {
        *this << BYTE(nLength);
        return;
    }
    *this << BYTE(0xFF);
    // 0xFFFE marks Unicode and 0xFFFF the DWORD form, so a length of 65534 already takes the
    // longer form.
    if (nLength < 0xFFFE) {
        *this << WORD(nLength);
        return;
    }
    *this << WORD(0xFFFF);
    if (nLength >= 0xFFFFFFFFu) ThrowArchive(CArchiveException::generic);
    *this << DWORD(nLength);
}

ULONGLONG CArchive::ReadStringLength(bool& bUnicode) {
    bUnicode = false;
    BYTE b;
    *this >> b;
    if (b < 0xFF) return b;
    WORD w;
    *this >> w;
    if (w == 0xFFFE) {
        // After the Unicode mark the length begins again with its one-byte form.
        bUnicode = true;
        *this >> b;
        if (b < 0xFF) return b;
        *this >> w;
    }
    if (w < 0xFFFF) return w;
    DWORD dw;
    *this >> dw;
    // The 64-bit form cannot describe a string of a file this program reads.
    if (dw == 0xFFFFFFFFu) ThrowArchive(CArchiveException::endOfFile);
    return dw;
}

CArchive& CArchive::operator<<(const CString& s) {
    if (IsLoading()) ThrowArchive(CArchiveException::readOnly);
    const QString& text = s.q();
    const auto* units = reinterpret_cast<const char16_t*>(text.constData());
    const qsizetype n = text.size();
    // Short strings are encoded straight into the buffer behind room for the
    // longest prefix; anything else goes through the scratch block.
    constexpr qsizetype kPrefix = 7;
    // With a 4096-byte buffer the direct way serves up to 1020 characters: 1020 * 2 + 7 is 2047,
    // within half of it.
    if (n < 0x7FFF && n * 2 + kPrefix <= qsizetype(m_nBufSize) / 2) {
        // Room for text and prefix is secured at once, so no flush can come between here and the
        // cursor moves below and shift the encoded bytes.
        if (m_lpBufMax - m_lpBufCur < n * 2 + kPrefix) Flush();
        BYTE* start = m_lpBufCur;
        const qsizetype prefix = n < 127 ? 1 : 3; // 2 * n bytes stay below 255 or 0xFFFE
        qsizetype bytes = Cp932::EncodeTo(units, n, reinterpret_cast<char*>(start + prefix));
        // A negative result means that the text does not fit the code page. The cursor has not
        // moved yet, so the Unicode form below simply overwrites the attempt.
        if (bytes >= 0) {
            const qsizetype used = bytes < 255 ? 1 : 3;
            // The prefix size was guessed from the longest possible encoding: 200 ASCII characters
            // reserve 3 bytes but need only 1, so the text moves down by 2 before its length is
            // written in front.
            if (used != prefix) std::memmove(start + used, start + prefix, size_t(bytes));
            WriteStringLength(ULONGLONG(bytes), false);
            m_lpBufCur += bytes;
            return *this;
        }
    } else if (Cp932::Encode(text, m_scratch)) {
        WriteStringLength(ULONGLONG(m_scratch.size()), false);
        Write(m_scratch.constData(), UINT(m_scratch.size()));
        return *this;
    }
    WriteStringLength(ULONGLONG(n), true);
    Write(units, UINT(n * 2));
    return *this;
}

CArchive& CArchive::operator>>(CString& s) {
    if (IsStoring()) ThrowArchive(CArchiveException::writeOnly);
    bool bUnicode;
    ULONGLONG nLength = ReadStringLength(bUnicode);
    if (nLength == 0) {
        s.Empty();
        return *this;
    }
    ULONGLONG nBytes = bUnicode ? nLength * 2 : nLength;
    if (nLength > kMaxStringUnits) ThrowArchive(CArchiveException::endOfFile);
    // Checked before the scratch block is sized, so a false length in a damaged file cannot cause
    // a huge allocation.
    EnsureReadable(nBytes);
    const char* data;
    // Strings in the buffer are decoded where they lie.
    if (ULONGLONG(m_lpBufMax - m_lpBufCur) >= nBytes) {
        data = reinterpret_cast<const char*>(m_lpBufCur);
        // Only the cursor moves; the bytes stay in the buffer until the next refill, which comes
        // after the decoding below.
        m_lpBufCur += nBytes;
    } else {
        m_scratch.resize(qsizetype(nBytes));
        if (Read(m_scratch.data(), UINT(nBytes)) != nBytes)
            ThrowArchive(CArchiveException::endOfFile);
        data = m_scratch.constData();
    }
    QString& text = s.q();
    // The strict decoder is tried first, and the lenient one only for bytes it refuses, so damaged
    // text still loads.
    if (bUnicode)
        text = QString(reinterpret_cast<const QChar*>(data), qsizetype(nLength));
    else if (!Cp932::Decode(data, size_t(nBytes), text))
        text = Cp932::DecodeLenient(data, size_t(nBytes));
    return *this;
}

// ---------------------------------------------------------------- objects

void CArchive::CheckCount() {
    if (m_nMapCount >= kMaxMapCount) ThrowArchive(CArchiveException::badIndex);
}

// Gives an object a number without writing it, so that later references to it can be indices.
// Storing skips an object that already has a number while loading adds an entry at each call, so
// both directions must register the same objects in the same order.
void CArchive::MapObject(const CObject* pOb) {
    if (!pOb) return;
    CheckCount();
    if (IsStoring()) {
        if (m_storeMap.emplace(pOb, m_nMapCount).second) ++m_nMapCount;
    } else {
        m_loadArray.push_back({const_cast<CObject*>(pOb), false});
        ++m_nMapCount;
    }
}

// Small indices in a WORD, the others behind the big-object tag.
void CArchive::WriteIndexTag(DWORD nIndex, WORD wSmallFlag, DWORD dwBigFlag) {
    // Class index 5 becomes 0x8005 and object index 5 stays 0x0005; from 0x7FFF on, the word
    // 0x7FFF is followed by the index with its flag in the DWORD's top bit.
    if (nIndex < kBigObjectTag) {
        *this << WORD(wSmallFlag | nIndex);
    } else {
        *this << kBigObjectTag;
        *this << DWORD(dwBigFlag | nIndex);
    }
}

void CArchive::WriteClass(const CRuntimeClass* pClassRef) {
    if (IsLoading()) ThrowArchive(CArchiveException::readOnly);
    if (!pClassRef || pClassRef->m_wSchema == NOT_SERIAL_SCHEMA) AfxThrowNotSupportedException();
    auto it = m_storeMap.find(pClassRef);
    if (it != m_storeMap.end()) {
        WriteIndexTag(it->second, kClassTag, kBigClassTag);
        return;
    }
    const size_t nameLength = std::strlen(pClassRef->m_lpszClassName);
    // The reader refuses names of this length, so they are not written in the first place.
    if (nameLength >= kMaxClassName) AfxThrowNotSupportedException();
    *this << kNewClassTag;
    // The versionable flag is not part of the stored schema.
    *this << WORD(pClassRef->m_wSchema);
    *this << WORD(nameLength);
    Write(pClassRef->m_lpszClassName, UINT(nameLength));
    // Classes take numbers from the same counter as objects; ReadClass adds its entry at the
    // matching moment.
    CheckCount();
    m_storeMap.emplace(pClassRef, m_nMapCount++);
}

void CArchive::WriteObject(const CObject* pOb) {
    if (IsLoading()) ThrowArchive(CArchiveException::readOnly);
    if (!pOb) {
        *this << kNullTag;
        return;
    }
    auto it = m_storeMap.find(pOb);
    if (it != m_storeMap.end()) {
        WriteIndexTag(it->second, 0, 0);
        return;
    }
    WriteClass(pOb->GetRuntimeClass());
    CheckCount();
    // The number is given before the fields are written, so an object that refers back to this one
    // stores an index instead of recursing forever. The class comes first: in a fresh archive it
    // is 1 and its first object 2, as on loading.
    m_storeMap.emplace(pOb, m_nMapCount++);
    const_cast<CObject*>(pOb)->Serialize(*this);
}

CRuntimeClass* CArchive::ReadClass(const CRuntimeClass* pClassRefRequested, UINT* pSchema,
                                   DWORD* pObTag) {
    if (IsStoring()) ThrowArchive(CArchiveException::writeOnly);
    // The requested class only bounds what may come, so an abstract base that is
    // not serialisable itself may be asked for.
    WORD wordTag;
    *this >> wordTag;
    DWORD obTag;
    // Short tags are widened to the long form by moving the class flag from bit 15 to bit 31:
    // 0x8005 becomes 0x80000005, while object index 3 stays 3.
    if (wordTag == kBigObjectTag)
        *this >> obTag;
    else
        obTag = (DWORD(wordTag & kClassTag) << 16) | (wordTag & ~kClassTag);

    if (!(obTag & kBigClassTag)) {
        // The tag names an object or null; that is acceptable only to a caller who takes the tag
        // back, since others asked for a class.
        if (!pObTag) ThrowArchive(CArchiveException::badIndex);
        *pObTag = obTag;
        return nullptr;
    }

    CRuntimeClass* pClassRef;
    UINT nSchema;
    if (wordTag == kNewClassTag) {
        WORD wSchema, nLen;
        *this >> wSchema >> nLen;
        char name[kMaxClassName];
        // The limit leaves room for the terminating zero in the name buffer.
        if (nLen >= kMaxClassName) ThrowArchive(CArchiveException::badClass);
        if (Read(name, nLen) != nLen) ThrowArchive(CArchiveException::endOfFile);
        name[nLen] = '\0';
        pClassRef = CRuntimeClass::FromName(name);
        if (!pClassRef || pClassRef->m_wSchema == NOT_SERIAL_SCHEMA)
            ThrowArchive(CArchiveException::badClass);
        nSchema = wSchema;
        // An older or newer schema is accepted only from a versionable class, and it is remembered
        // so that later objects of this class, which carry only an index, get the same number.
        if ((pClassRef->m_wSchema & ~VERSIONABLE_SCHEMA) != nSchema) {
            if (!(pClassRef->m_wSchema & VERSIONABLE_SCHEMA))
                ThrowArchive(CArchiveException::badSchema);
            m_schemaMap[pClassRef] = nSchema;
        }
        CheckCount();
        m_loadArray.push_back({pClassRef, true});
        ++m_nMapCount;
    } else {
        DWORD nClassIndex = obTag & ~kBigClassTag;
        // Entry 0 is null and the others may be objects, so the entry must be marked as a class
        // before its pointer is cast.
        if (nClassIndex == 0 || nClassIndex >= m_loadArray.size() ||
            !m_loadArray[nClassIndex].isClass)
            ThrowArchive(CArchiveException::badIndex);
        pClassRef = static_cast<CRuntimeClass*>(m_loadArray[nClassIndex].p);
        auto it = m_schemaMap.find(pClassRef);
        nSchema =
            it != m_schemaMap.end() ? it->second : (pClassRef->m_wSchema & ~VERSIONABLE_SCHEMA);
    }

    if (pClassRefRequested && !pClassRef->IsDerivedFrom(pClassRefRequested))
        ThrowArchive(CArchiveException::badClass);

    // Without a place for the schema it is kept in the member, where the next GetObjectSchema call
    // picks it up.
    if (pSchema)
        *pSchema = nSchema;
    else
        m_nObjectSchema = nSchema;
    if (pObTag) *pObTag = obTag;
    return pClassRef;
}

void CArchive::SerializeClass(const CRuntimeClass* pClassRef) {
    if (IsStoring())
        WriteClass(pClassRef);
    else
        ReadClass(pClassRef);
}

CObject* CArchive::ReadObject(const CRuntimeClass* pClassRefRequested) {
    return ReadObjectAs(pClassRefRequested, false);
}

CObject* CArchive::ReadOwnedObject(const CRuntimeClass* pClassRefRequested) {
    return ReadObjectAs(pClassRefRequested, true);
}

CObject* CArchive::ReadObjectAs(const CRuntimeClass* pClassRefRequested, bool bOwned) {
    UINT nSchema;
    DWORD obTag;
    CRuntimeClass* pClassRef = ReadClass(pClassRefRequested, &nSchema, &obTag);

    // No class means that the object was read before or is null, so the answer comes from the
    // table and two references give the same pointer.
    if (!pClassRef) {
        if (obTag >= m_loadArray.size() || m_loadArray[obTag].isClass)
            ThrowArchive(CArchiveException::badIndex);
        // An owned object is never shared, so only the null tag may stand for one.
        if (bOwned && obTag != kNullTag) ThrowArchive(CArchiveException::badIndex);
        auto* pOb = static_cast<CObject*>(m_loadArray[obTag].p);
        // The type is checked again here, because ReadClass checks only classes it returns.
        if (pOb && pClassRefRequested && !pOb->IsKindOf(pClassRefRequested))
            ThrowArchive(CArchiveException::badClass);
        return pOb;
    }

    CObject* pOb = pClassRef->CreateObject();
    if (!pOb) ThrowArchive(CArchiveException::badClass);
    // Indexed before its fields are read, so that they may refer back to it.
    CheckCount();
    const size_t index = m_loadArray.size();
    m_loadArray.push_back({pOb, false});
    ++m_nMapCount;
    // Objects read inside Serialize set their own schema, so the outer value is saved and put back
    // afterwards, also when reading fails.
    UINT nSchemaSave = m_nObjectSchema;
    m_nObjectSchema = nSchema;
    try {
        pOb->Serialize(*this);
    } catch (...) {
        // Nobody else holds the half-read object.
        m_loadArray[index].p = nullptr;
        m_nObjectSchema = nSchemaSave;
        delete pOb;
        throw;
    }
    m_nObjectSchema = nSchemaSave;
    return pOb;
}

CObject* AfxReadObject(CArchive& ar, const CRuntimeClass* pClassRefRequested) {
    return ar.ReadObject(pClassRefRequested);
}

// ---------------------------------------------------------------- other types

CArchive& operator<<(CArchive& ar, CTime time) {
    // Stored as unsigned 32-bit seconds, which reaches from 1970 to early 2106.
    return ar << DWORD(time.GetTime());
}

CArchive& operator>>(CArchive& ar, CTime& time) {
    DWORD dw;
    ar >> dw;
    time = CTime(time_t(dw));
    return ar;
}

CArchive& operator<<(CArchive& ar, CTimeSpan span) {
    // Stored signed, unlike a point in time, so negative spans survive.
    return ar << LONG(span.GetTimeSpan());
}

CArchive& operator>>(CArchive& ar, CTimeSpan& span) {
    LONG l;
    ar >> l;
    span = CTimeSpan(time_t(l));
    return ar;
}

CArchive& operator<<(CArchive& ar, const COleDateTime& date) {
    return ar << LONG(date.m_status) << date.m_dt;
}

CArchive& operator>>(CArchive& ar, COleDateTime& date) {
    LONG status;
    // The date value is read whatever the status says, so the bytes that follow stay in step.
    ar >> status >> date.m_dt;
    // A status that is neither valid nor null becomes invalid, so no unknown value from a file
    // enters the object.
    date.m_status = status == COleDateTime::valid  ? COleDateTime::valid
                    : status == COleDateTime::null ? COleDateTime::null
                                                   : COleDateTime::invalid;
    return ar;
}

CArchive& operator<<(CArchive& ar, const POINT& pt) {
    return ar << pt.x << pt.y;
}
CArchive& operator>>(CArchive& ar, POINT& pt) {
    return ar >> pt.x >> pt.y;
}
CArchive& operator<<(CArchive& ar, const SIZE& size) {
    return ar << size.cx << size.cy;
}
CArchive& operator>>(CArchive& ar, SIZE& size) {
    return ar >> size.cx >> size.cy;
}

CArchive& operator<<(CArchive& ar, const RECT& rect) {
    // The edges are stored as they are, without sorting, so an inverted rectangle comes back
    // inverted.
    return ar << rect.left << rect.top << rect.right << rect.bottom;
}

CArchive& operator>>(CArchive& ar, RECT& rect) {
    return ar >> rect.left >> rect.top >> rect.right >> rect.bottom;
}
