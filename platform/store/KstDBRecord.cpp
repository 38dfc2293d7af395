/*
 * Keeps all text fields of a record in one QString and finds each by its end offset, so a field
 * runs from the end of the one before it to its own end. SetField edits that text in place and
 * shifts the later offsets to match. FieldBlob and AttrBlob turn fields and attribute words into
 * bytes, WriteBytes frames them with lengths and adds the mark, and ReadBytes takes the same
 * layout apart. Offsets never decrease and the last one equals the text length, which the reading
 * methods rely on.
 */
#include "platform/store/KstDBRecord.h"

#include <cstring>

IMPLEMENT_DYNCREATE(CKstDBRecord, CObject)
IMPLEMENT_DYNCREATE(CKstAddrRec, CKstDBRecord)

namespace {
// SetField ignores field numbers from this limit on and SetFieldBlob refuses a larger count, so
// both ways in agree. Field numbers must also fit the 16 bits the blob gives them.
constexpr std::uint32_t kMaxFields = 4096;
constexpr std::uint32_t kMaxAttrs = 256;

template <typename T> void Put(QByteArray& out, T v) {
    out.append(reinterpret_cast<const char*>(&v), sizeof v);
}

// Reads one value and moves p past it, or changes nothing when too few bytes remain. The memcpy is
// needed because values in the byte stream need not be aligned.
template <typename T> bool Take(const char*& p, const char* end, T& v) {
    if (size_t(end - p) < sizeof v) return false;
    std::memcpy(&v, p, sizeof v);
    p += sizeof v;
    return true;
}
} // namespace

CKstDBRecord::CKstDBRecord(int nAttrs) : m_attrs(size_t(std::max(0, nAttrs)), 0) {}

CKstAddrRec::CKstAddrRec() : CKstDBRecord(attrCount) {
    SetFieldCount(fieldCount);
}

// Added fields are empty because they repeat the last end offset; dropped fields take their text
// with them. From ends {3, 3, 7}, a count of 5 gives {3, 3, 7, 7, 7}, while a count of 2 gives {3,
// 3} and cuts the text to 3 units.
void CKstDBRecord::SetFieldCount(int n) {
    n = std::max(0, n);
    const std::uint32_t end = m_ends.empty() ? 0 : m_ends.back();
    if (size_t(n) < m_ends.size()) {
        m_ends.resize(size_t(n));
        m_text.truncate(m_ends.empty() ? 0 : m_ends.back());
    } else {
        m_ends.resize(size_t(n), end);
    }
}

QStringView CKstDBRecord::FieldView(int nField) const {
    if (nField < 0 || size_t(nField) >= m_ends.size()) return {};
    const std::uint32_t begin = nField ? m_ends[size_t(nField) - 1] : 0;
    return QStringView(m_text).mid(begin, m_ends[size_t(nField)] - begin);
}

CString CKstDBRecord::GetField(int nField) const {
    return CString(FieldView(nField).toString());
}

void CKstDBRecord::SetField(int nField, const CString& text) {
    if (nField < 0 || std::uint32_t(nField) >= kMaxFields) return;
    if (size_t(nField) >= m_ends.size()) SetFieldCount(nField + 1);
    const std::uint32_t begin = nField ? m_ends[size_t(nField) - 1] : 0;
    const std::uint32_t oldLen = m_ends[size_t(nField)] - begin;
    const QString& s = text.q();
    if (QStringView(m_text).mid(begin, oldLen) == s) return;
    m_text.replace(begin, oldLen, s);
    const std::int64_t delta = std::int64_t(s.size()) - std::int64_t(oldLen);
    // The changed field's own end moves too. With ends {3, 3, 7}, writing two units into the empty
    // field 1 gives delta 2 and ends {3, 5, 9}; shorter text makes delta negative, hence the
    // signed arithmetic.
    for (size_t i = size_t(nField); i < m_ends.size(); ++i)
        m_ends[i] = std::uint32_t(std::int64_t(m_ends[i]) + delta);
    m_bTouched = TRUE;
}

void CKstDBRecord::ClearFields() {
    m_text.clear();
    std::fill(m_ends.begin(), m_ends.end(), 0u);
}

WORD CKstDBRecord::GetAttr(int nWord) const {
    return nWord >= 0 && size_t(nWord) < m_attrs.size() ? m_attrs[size_t(nWord)] : 0;
}

void CKstDBRecord::SetAttr(int nWord, WORD wValue) {
    if (nWord < 0 || std::uint32_t(nWord) >= kMaxAttrs) return;
    if (size_t(nWord) >= m_attrs.size()) m_attrs.resize(size_t(nWord) + 1, 0);
    m_attrs[size_t(nWord)] = wValue;
}

// Fields as bytes: the field count and the count of non-empty fields (16 bits
// each), then for each non-empty field its number (16 bits) and length in
// UTF-16 units (32 bits), then their texts one after the other.
QByteArray CKstDBRecord::FieldBlob() const {
    std::uint16_t nonEmpty = 0;
    for (size_t i = 0; i < m_ends.size(); ++i)
        if (m_ends[i] != (i ? m_ends[i - 1] : 0)) ++nonEmpty;
    QByteArray out;
    out.reserve(int(4 + nonEmpty * 6 + m_text.size() * 2));
    Put(out, std::uint16_t(m_ends.size()));
    Put(out, nonEmpty);
    for (size_t i = 0; i < m_ends.size(); ++i) {
        const std::uint32_t begin = i ? m_ends[i - 1] : 0;
        if (m_ends[i] == begin) continue;
        Put(out, std::uint16_t(i));
        Put(out, std::uint32_t(m_ends[i] - begin));
    }
    out.append(reinterpret_cast<const char*>(m_text.utf16()), m_text.size() * 2);
    return out;
}

bool CKstDBRecord::SetFieldBlob(const char* data, size_t size) {
    const char* p = data;
    const char* end = data + size;
    std::uint16_t n = 0, k = 0;
    if (!Take(p, end, n) || !Take(p, end, k) || n > kMaxFields || k > n) return false;
    if (size_t(end - p) < size_t(k) * 6) return false;
    std::vector<std::uint32_t> ends(n, 0);
    std::uint64_t total = 0;
    int last = -1;
    std::vector<std::pair<std::uint16_t, std::uint32_t>> parts(k);
    // The size check above covers all k entries, so the results of Take need no test here. Numbers
    // must rise strictly and lengths be non-zero, which is how FieldBlob writes them and what the
    // merge below depends on.
    for (auto& part : parts) {
        Take(p, end, part.first);
        Take(p, end, part.second);
        if (int(part.first) <= last || part.first >= n || part.second == 0) return false;
        last = part.first;
        total += part.second;
    }
    if (size_t(end - p) != total * 2) return false;
    std::uint32_t at = 0;
    size_t next = 0;
    // A field without an entry repeats the running offset and comes out empty: n = 4 with entries
    // (1, 3) and (3, 2) gives ends {0, 3, 3, 5}.
    for (std::uint16_t i = 0; i < n; ++i) {
        if (next < parts.size() && parts[next].first == i) at += parts[next++].second;
        ends[i] = at;
    }
    QString text(qsizetype(total), Qt::Uninitialized);
    if (total) std::memcpy(text.data(), p, size_t(total) * 2);
    m_text = std::move(text);
    m_ends = std::move(ends);
    return true;
}

QByteArray CKstDBRecord::AttrBlob() const {
    QByteArray out;
    for (WORD w : m_attrs)
        Put(out, w);
    return out;
}

bool CKstDBRecord::SetAttrBlob(const char* data, size_t size) {
    if (size % 2 || size / 2 > kMaxAttrs) return false;
    m_attrs.resize(size / 2);
    if (size) std::memcpy(m_attrs.data(), data, size);
    return true;
}

void CKstDBRecord::WriteBytes(QByteArray& out) const {
    const QByteArray fields = FieldBlob();
    const QByteArray attrs = AttrBlob();
    Put(out, std::uint32_t(fields.size()));
    out += fields;
    Put(out, std::uint32_t(attrs.size()));
    out += attrs;
    Put(out, std::uint8_t(m_bMark ? 1 : 0));
}

bool CKstDBRecord::ReadBytes(const char* data, size_t size, size_t& used) {
    const char* p = data;
    const char* end = data + size;
    std::uint32_t nf = 0, na = 0;
    std::uint8_t mark = 0;
    if (!Take(p, end, nf) || size_t(end - p) < nf) return false;
    // Parsing goes into a copy, so a failure at a later part cannot leave new fields beside old
    // attributes. The touched flag is not in the bytes and keeps its present value.
    CKstDBRecord copy(*this);
    if (!copy.SetFieldBlob(p, nf)) return false;
    p += nf;
    if (!Take(p, end, na) || size_t(end - p) < na) return false;
    if (!copy.SetAttrBlob(p, na)) return false;
    p += na;
    if (!Take(p, end, mark)) return false;
    copy.m_bMark = mark ? TRUE : FALSE;
    *this = copy;
    used = size_t(p - data);
    return true;
}

size_t CKstDBRecord::MemoryBytes() const {
    return sizeof(*this) + size_t(m_text.capacity()) * 2 + m_ends.capacity() * 4 +
           m_attrs.capacity() * 2;
}
