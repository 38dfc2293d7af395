/*
 * Holds the records of one word and decodes them as late as it can. A list is either backed by one
 * CRecLayout, whose slots are filled on first read, or built record by record, where a slot may
 * still refer to the layout it came from; inserting, appending or removing the last record turns
 * the first kind into the second. CRecLayout also derives, once and on demand, the sorted codes
 * and prepared towns that searches scan. CWordBlock adds the labels, kept in step with the
 * records. Const methods fill these caches without a lock, so threads must not share them
 * unguarded.
 */
#include "postal/WordBlock.h"

#include "platform/core/Cp932.h"

#include "postal/ZipMatch.h"

#include <algorithm>
#include <cstring>

// The reader has to cover the same bytes as file, from the first one, because the positions it
// reports are kept as offsets into that file. With a file the result is a layout and null slots;
// without one it is decoded records and no layout.
void CRecList::Serialize(CZipInput& in, std::shared_ptr<const CZipFileMap> file) {
    // Each record takes at least its two-byte string count.
    DWORD n = in.ReadDword();
    if (n > in.Remaining() / 2) throw CZipFormatError("record count beyond the end of the block");
    auto layout = std::make_shared<CRecLayout>();
    layout->file = std::move(file);
    // Without a shared file the fields are decoded now, while the bytes are there.
    std::vector<std::unique_ptr<ZipRecord>> decoded;
    if (layout->file)
        layout->start.reserve(n);
    else
        decoded.reserve(n);
    for (DWORD r = 0; r < n; ++r) {
        if (layout->file) layout->start.push_back(uint32_t(in.GetPosition()));
        size_t fields = in.ReadCount(1);
        auto rec = layout->file ? nullptr : std::make_unique<ZipRecord>();
        // Strings vary in length, so they are walked even when only the starts are kept; otherwise
        // the next record's position would be unknown.
        for (size_t f = 0; f < fields; ++f) {
            size_t offset, length;
            in.ReadStringBytes(offset, length);
            if (rec) rec->push_back(ZipDecode(in.Data() + offset, length));
        }
        if (rec) {
            // Callers index fields 0 to 4 without asking, so a record stored with three strings
            // gets two empty ones.
            if (rec->size() < 5) rec->resize(5);
            decoded.push_back(std::move(rec));
        }
    }
    if (!layout->file) {
        m_layout.reset();
        m_records = std::move(decoded);
        m_sources.clear();
        return;
    }
    SetLayout(std::move(layout));
}

// Walks the strings from the record's start up to k. The pointer handed out lies in the mapped
// file and lasts as long as the mapping; nothing is copied.
bool CRecLayout::Field(size_t i, size_t k, const unsigned char*& data, size_t& length) const {
    if (i >= start.size()) return false;
    CZipInput in(file->Data(), file->Size());
    in.Seek(start[i]);
    if (k >= in.ReadCount(0)) return false;
    size_t offset = 0;
    for (size_t f = 0; f <= k; ++f)
        in.ReadStringBytes(offset, length);
    data = file->Data() + offset;
    return true;
}

void CRecList::Write(CZipOutput& out) const {
    out.WriteDword(DWORD(m_records.size()));
    for (int i = 0; i < GetSize(); ++i)
        out.WriteStringArray(*GetAt(i));
}

void CRecList::SetLayout(std::shared_ptr<const CRecLayout> layout) {
    m_layout = std::move(layout);
    m_records.clear();
    m_sources.clear();
    m_records.resize(m_layout ? m_layout->Count() : 0);
}

// Answers a source just for a slot that was appended from a layout and not read yet. Once the slot
// is filled, its source no longer counts.
const CRecList::Source* CRecList::PendingSource(int i) const {
    if (m_layout || i < 0 || size_t(i) >= m_sources.size() || m_records[size_t(i)]) return nullptr;
    const Source& s = m_sources[size_t(i)];
    return s.layout ? &s : nullptr;
}

// Null outside the list. A record has its own allocation, so the pointer survives growth of the
// list, but a removed record may be handed out again with other contents.
const ZipRecord* CRecList::GetAt(int i) const {
    if (i < 0 || size_t(i) >= m_records.size()) return nullptr;
    auto& slot = m_records[size_t(i)];
    if (!slot) {
        if (const Source* source = PendingSource(i)) {
            slot = TakeSpare();
            // The spare may still hold another record's text, so a failed decode has to overwrite
            // it.
            if (!source->layout->Decode(source->index, *slot)) slot->assign(5, CString());
        } else {
            slot = std::make_unique<ZipRecord>(5);
            if (m_layout) m_layout->Decode(size_t(i), *slot);
        }
    }
    return slot.get();
}

bool CRecLayout::Decode(size_t i, ZipRecord& rec) const {
    if (i >= start.size()) return false;
    CZipInput in(file->Data(), file->Size());
    in.Seek(start[i]);
    const size_t fields = in.ReadCount(0);
    rec.resize(std::max<size_t>(fields, 5));
    const char* base = reinterpret_cast<const char*>(file->Data());
    for (size_t k = 0; k < rec.size(); ++k) {
        // A reused record keeps its old strings until they are written over: with three stored
        // fields, 3 and 4 are emptied here.
        if (k >= fields) {
            rec[k].Empty();
            continue;
        }
        size_t offset, length;
        in.ReadStringBytes(offset, length);
        Cp932::DecodeLenientInto(base + offset, length, rec[k].q());
    }
    return true;
}

std::unique_ptr<ZipRecord> CRecList::TakeSpare() const {
    if (m_spare.empty()) return std::make_unique<ZipRecord>();
    std::unique_ptr<ZipRecord> p = std::move(m_spare.back());
    m_spare.pop_back();
    return p;
}

bool CRecList::AppendDecoded(std::shared_ptr<const CRecLayout> layout, size_t i) {
    if (!layout || i >= layout->Count()) return false;
    Materialise();
    // Records inserted without a source get an empty one here, which keeps both vectors parallel
    // before the new pair is added.
    m_sources.resize(m_records.size());
    m_records.push_back(nullptr);
    m_sources.push_back(Source{std::move(layout), i});
    return true;
}

void CRecList::RemoveLast() {
    if (m_records.empty()) return;
    Materialise();
    if (m_records.back()) m_spare.push_back(std::move(m_records.back()));
    m_records.pop_back();
    if (m_sources.size() > m_records.size()) m_sources.pop_back();
}

// Views taken from Towns() before this call must not be used after it, as their text is freed. The
// sorted codes stay.
void CRecLayout::ReleaseDecoded() const {
    towns = CTownList();
    townsMade = false;
}

// Copies the raw bytes while the record is undecoded and otherwise goes through the decoded text,
// where a character outside ASCII becomes a question mark. A longer field is cut at cap, which
// must not be negative, and no terminating zero is written.
int CRecList::GetAsciiField(int record, int field, char* buf, int cap) const {
    if (record < 0 || size_t(record) >= m_records.size() || field < 0) return -1;
    const Source* source = PendingSource(record);
    if ((m_layout || source) && !m_records[size_t(record)]) {
        const unsigned char* data;
        size_t length;
        const bool found = source
                               ? source->layout->Field(source->index, size_t(field), data, length)
                               : m_layout->Field(size_t(record), size_t(field), data, length);
        if (!found) return -1;
        int n = int(std::min<size_t>(length, size_t(cap)));
        std::memcpy(buf, data, size_t(n));
        return n;
    }
    const ZipRecord* rec = GetAt(record);
    if (size_t(field) >= rec->size()) return -1;
    const QString& q = (*rec)[size_t(field)].q();
    int n = int(std::min<qsizetype>(q.size(), cap));
    for (int k = 0; k < n; ++k) {
        char16_t c = q[k].unicode();
        buf[k] = c < 0x80 ? char(c) : '?';
    }
    return n;
}

void CRecList::Materialise() {
    if (!m_layout) return;
    // The order matters: a null slot of such a list can be filled only while the layout is still
    // there.
    for (int i = 0; i < GetSize(); ++i)
        GetAt(i);
    m_layout.reset();
}

void CRecList::InsertAt(int position, const ZipRecord& record) {
    Materialise();
    std::unique_ptr<ZipRecord> p = TakeSpare();
    *p = record;
    if (p->size() < 5) p->resize(5);
    if (position < 0 || position >= GetSize()) {
        m_records.push_back(std::move(p));
        if (!m_sources.empty()) m_sources.resize(m_records.size());
    } else {
        m_records.insert(m_records.begin() + position, std::move(p));
        // Without this shift a pending record behind position would be decoded from its
        // neighbour's source.
        if (!m_sources.empty()) m_sources.insert(m_sources.begin() + position, Source{});
    }
}

void CRecList::RemoveAll() {
    // A list backed by a layout frees its decoded records; a list built up record by record hands
    // them to m_spare.
    if (!m_layout)
        for (auto& r : m_records)
            if (r) m_spare.push_back(std::move(r));
    m_layout.reset();
    m_records.clear();
    m_sources.clear();
}

void CRecLayout::FindCode7(uint32_t code, std::vector<WORD>& indices) const {
    Codes();
    // Pairs sort by code and then by record, so a zero second part lands on the first record of
    // the code and matches come out in ascending order. They are added to indices, which is not
    // cleared.
    auto it = std::lower_bound(codes.begin(), codes.end(), std::make_pair(code, uint32_t(0)));
    for (; it != codes.end() && it->first == code; ++it)
        indices.push_back(WORD(it->second));
}

const std::vector<std::pair<uint32_t, uint32_t>>& CRecLayout::Codes() const {
    if (!codesMade) {
        for (size_t r = 0; r < start.size(); ++r) {
            const unsigned char* f;
            size_t length;
            // Records whose code field does not begin with seven digits are left out and cannot be
            // found by code. The field 0600001 is kept as the number 600001.
            if (!Field(r, 0, f, length) || length < 7) continue;
            uint32_t v = 0;
            bool digits = true;
            for (int k = 0; k < 7; ++k) {
                digits = digits && f[k] >= '0' && f[k] <= '9';
                v = v * 10 + uint32_t(f[k] - '0');
            }
            if (digits) codes.emplace_back(v, uint32_t(r));
        }
        std::sort(codes.begin(), codes.end());
        codesMade = true;
    }
    return codes;
}

const CTownList& CRecLayout::Towns() const {
    if (!townsMade) {
        towns = CTownList();
        for (size_t r = 0; r < start.size(); ++r) {
            const unsigned char* data;
            size_t length;
            // An entry is added even for a record without a town, because entry i has to stand for
            // record i.
            CString town = Field(r, 1, data, length) ? ZipDecode(data, length) : CString();
            towns.Add(town, Field(r, 4, data, length) && length > 0);
        }
        townsMade = true;
    }
    return towns;
}

// ExtractNote takes the note out of base, so it runs before base is normalised. The three texts go
// into m_text one after another: lengths 3, 2 and 2 at offset 100 put base at 100, written at 103
// and note at 105.
void CTownList::Add(const CString& town, bool building) {
    CString base = town, written = ExtractNote(base, FALSE), note = written;
    NormaliseName(note);
    NormaliseName(base);
    Entry e;
    e.at = uint32_t(m_text.size());
    e.baseLength = uint32_t(base.GetLength());
    e.writtenLength = uint32_t(written.GetLength());
    e.noteLength = uint32_t(note.GetLength());
    e.empty = town.IsEmpty();
    e.building = building;
    for (const CString* part : {&base, &written, &note}) {
        const QString& q = part->q();
        m_text.insert(m_text.end(), q.utf16(), q.utf16() + q.size());
    }
    m_entries.push_back(e);
}

// The views point into m_text, which a later Add may move. The index is not checked.
CPreparedTown CTownList::operator[](size_t i) const {
    const Entry& e = m_entries[i];
    const char16_t* p = m_text.data() + e.at;
    CPreparedTown t;
    t.base = QStringView(p, e.baseLength);
    t.written = QStringView(p + e.baseLength, e.writtenLength);
    t.note = QStringView(p + e.baseLength + e.writtenLength, e.noteLength);
    t.empty = e.empty;
    t.building = e.building;
    return t;
}

BOOL CWordBlock::FindCode7(uint32_t code, std::vector<WORD>& indices) const {
    const auto& layout = m_list.Layout();
    if (!layout) return FALSE;
    layout->FindCode7(code, indices);
    return TRUE;
}

bool CRecList::GetField(int record, int field, CString& out) const {
    if (record < 0 || size_t(record) >= m_records.size() || field < 0) return false;
    if (const Source* source = PendingSource(record)) {
        const unsigned char* data;
        size_t length;
        if (source->layout->Field(source->index, size_t(field), data, length)) {
            Cp932::DecodeLenientInto(reinterpret_cast<const char*>(data), length, out.q());
            return true;
        }
        // A field past the record's own is empty, as in a decoded record.
    }
    const ZipRecord* rec = GetAt(record);
    if (!rec || size_t(field) >= rec->size()) return false;
    out = (*rec)[size_t(field)];
    return true;
}

BOOL CWordBlock::GetField(CString& out, int record, int field) const {
    return m_list.GetField(record, field, out) ? TRUE : FALSE;
}

BOOL CWordBlock::GetLabel(int record, CString& label) const {
    label.Empty();
    if (record < 0 || size_t(record) >= m_labels.size()) return FALSE;
    label = m_labels[size_t(record)];
    return TRUE;
}

void CWordBlock::FormatRecord(CString& out, int record, BOOL bWithAddress) const {
    GetLabel(record, out);
    const ZipRecord* rec = GetRecord(record);
    if (!bWithAddress || !rec) return;
    CString town = (*rec)[1];
    ExtractNote(town, TRUE);
    out += town;
    out += (*rec)[3];
    out += (*rec)[4];
}

BOOL CWordBlock::AddRecord(const ZipRecord* record, int position, const CString* label) {
    if (!record) return FALSE;
    int count = GetCount();
    m_list.InsertAt(position, *record);
    // Labels are absent after SetLayout or Serialize; without this padding the new label would
    // land on an earlier record.
    if (m_labels.size() < size_t(count)) m_labels.resize(size_t(count));
    if (position < 0 || position >= count)
        m_labels.push_back(label ? *label : CString());
    else
        m_labels.insert(m_labels.begin() + position, label ? *label : CString());
    return TRUE;
}

BOOL CWordBlock::AddDecoded(std::shared_ptr<const CRecLayout> layout, size_t i,
                            const CString& label) {
    if (m_labels.size() < size_t(GetCount())) m_labels.resize(size_t(GetCount()));
    if (!m_list.AppendDecoded(std::move(layout), i)) return FALSE;
    m_labels.push_back(label);
    return TRUE;
}

void CWordBlock::RemoveLast() {
    if (GetCount() == 0) return;
    m_list.RemoveLast();
    if (m_labels.size() > size_t(GetCount())) m_labels.resize(size_t(GetCount()));
}

void CWordBlock::RemoveAll() {
    m_list.RemoveAll();
    m_labels.clear();
}

int CWordBlock::FindBestRecords(const CString& town, const CString& block, const CString& building,
                                std::vector<WORD>* pIndices) const {
    pIndices->clear();
    int n = GetCount();
    // With neither a town nor block numbers every record is answered, whatever building was typed.
    if (town.IsEmpty() && block.IsEmpty()) {
        for (int i = 0; i < n; ++i)
            pIndices->push_back(WORD(i));
        return int(pIndices->size());
    }
    const CTypedAddress typed(town, block, building);
    const auto& layout = m_list.Layout();
    const CTownList* towns = layout ? &layout->Towns() : nullptr;
    // Keeps the best score so far together with its ties: scores of 0, 2, 5, 5 and 3 leave records
    // 2 and 3.
    int best = 0;
    for (int i = 0; i < n; ++i) {
        int score = towns ? ScoreRecord(typed, (*towns)[size_t(i)], *this, i)
                          : ScoreRecord(typed, GetRecord(i));
        if (score < 1) continue;
        if (score > best) {
            pIndices->clear();
            best = score;
        }
        if (score == best) pIndices->push_back(WORD(i));
    }
    // Of equal scores, a town named as typed goes before one read through its note
    // (東田中郷町 before 東田町（中郷）).
    if (towns && pIndices->size() > 1) {
        std::vector<WORD> exact;
        for (WORD i : *pIndices) {
            const CPreparedTown t = (*towns)[i];
            if (t.written.isEmpty() && t.base == typed.townNormalised.q()) exact.push_back(i);
        }
        // Narrows just when some but not all of the ties qualify, so this step cannot empty the
        // answer.
        if (!exact.empty() && exact.size() < pIndices->size()) *pIndices = std::move(exact);
    }
    // A typed town that only the municipality's own record also takes goes to the town.
    if (towns && pIndices->size() > 1) {
        std::vector<WORD> named;
        for (WORD i : *pIndices)
            if (!(*towns)[i].empty) named.push_back(i);
        if (!named.empty() && named.size() < pIndices->size()) *pIndices = std::move(named);
    }
    return int(pIndices->size());
}
