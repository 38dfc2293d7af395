/*
 * Holds a book of records and presents it through lists of record indices. The records sit in
 * m_records; a main order lists them, an extraction list can narrow them, and a reference view can
 * filter whichever of the two is in force. Callers mostly pass view positions, which FixRecordNo
 * and RecordToRecIdx turn into stored indices, so inserting and erasing must keep the lists and
 * the counters in m_info and m_dbInfo in step. Opening tries delimited text first and then the
 * CardStore format. Edits and long runs report to hook methods, and m_nResult tells why a run
 * stopped early.
 */
#include "platform/store/KstDBase.h"

#include "platform/core/Archive.h"
#include "platform/core/File.h"
#include "platform/store/CardStore.h"
#include "platform/store/RecordPrefetch.h"
#include "platform/store/TextExchange.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <algorithm>
#include <cstring>
#include <new>
#include <tuple>

IMPLEMENT_DYNAMIC(CKstDBase, CDocument)

namespace {
constexpr std::uint32_t kCardBytesMagic = 0x4B434152; // "RACK": cards on the clipboard
// No file of ours comes near this; larger ones are refused before reading.
constexpr qint64 kMaxFileBytes = qint64(512) << 20;
} // namespace

// The cap matters because the lists store record indices as WORD: a larger index would wrap around
// and name another record.
CKstDBase::CKstDBase(DWORD nMaxRecords) : m_nMaxRecords(std::min<DWORD>(nMaxRecords, 0xFFFF)) {
    m_dbInfo[1] = 1;
}

CKstDBase::~CKstDBase() = default;

// ---------------------------------------------------------------- documents

void CKstDBase::ResetStore() {
    m_records.clear();
    m_order.clear();
    m_extract.clear();
    m_refView.clear();
    m_nRefMode = refAll;
    m_titles.clear();
    // Slot 0 of m_info is the current position in the view and slot 8 the length of the extraction
    // list; in m_dbInfo, slot 0 counts the stored records and slot 3 the marked ones. They mirror
    // the lists cleared above and must be reset with them.
    m_info[0] = 0;
    m_info[8] = 0;
    m_dbInfo[0] = 0;
    m_dbInfo[3] = 0;
    m_nResult = resultOk;
}

void CKstDBase::DeleteContents() {
    ResetStore();
}

BOOL CKstDBase::OnNewDocument() {
    DeleteContents();
    m_strPathName.Empty();
    m_nFileKind = kindBook;
    m_nFileVersion = currentFileVersion;
    m_nRevision = 0;
    SetDataModify(FALSE);
    return TRUE;
}

void CKstDBase::SetDataModify(BOOL bModified) {
    SetModifiedFlag(bModified ? TRUE : FALSE);
}

CString CKstDBase::GetExtention() {
    return m_strDefExt;
}

CString CKstDBase::GetClipboardKey() {
    return CString();
}

// The text of the exception wins over the string resource, which is loaded only when the exception
// is absent or has no text. The result is kept in m_strLastReport before the base class reports
// it.
void CKstDBase::ReportSaveLoadException(LPCTSTR lpszPathName, CException* e, BOOL bSaving,
                                        UINT nIDPDefault) {
    CString text;
    if (e) text = e->ErrorText();
    if (text.IsEmpty() && nIDPDefault) text.LoadString(nIDPDefault);
    m_strLastReport = text;
    CDocument::ReportSaveLoadException(lpszPathName, e, bSaving, nIDPDefault);
}

BOOL CKstDBase::OnOpenDocument(LPCTSTR lpszPathName) {
    const CString path(lpszPathName);
    m_strLastReport.Empty();
    QFile file(path.q());
    // A missing file is told apart from an unreadable one by kindMissing, and it returns before
    // anything is reported, leaving m_strLastReport empty.
    if (!file.exists()) {
        DeleteContents();
        m_nFileKind = kindMissing;
        return FALSE;
    }
    try {
        if (!file.open(QIODevice::ReadOnly))
            AfxThrowFileException(CFileException::accessDenied, -1, path);
        // Larger than any store of ours could be: refuse before reading it all.
        if (file.size() > kMaxFileBytes)
            AfxThrowArchiveException(CArchiveException::badIndex, path);
        const QByteArray bytes = file.readAll();
        file.close();
        DeleteContents();
        // FALSE means the bytes were not taken as text, so they must be a store file. Contents are
        // cleared first because both readers add to what is there.
        if (!ReadForeign(path, bytes)) {
            m_nFileKind = kindBook;
            LoadFromBytes(bytes);
        }
    } catch (CException* e) {
        DeleteContents();
        // The message names the file the reader did not know.
        if (auto* ae = dynamic_cast<CArchiveException*>(e); ae && ae->m_strFileName.IsEmpty())
            ae->m_strFileName = path;
        ReportSaveLoadException(path, e, FALSE, 0);
        e->Delete();
        return FALSE;
    } catch (const std::bad_alloc&) {
        DeleteContents();
        // This exception lives on the stack and is built with FALSE, so it must not be passed to
        // Delete as the caught pointer above is.
        CMemoryException e(FALSE);
        ReportSaveLoadException(path, &e, FALSE, 0);
        return FALSE;
    }
    return TRUE;
}

BOOL CKstDBase::OnSaveDocument(LPCTSTR lpszPathName) {
    const CString path(lpszPathName);
    m_strLastReport.Empty();
    try {
        const QByteArray bytes = SaveToBytes();
        // The old file is replaced only once the new one is completely on disk.
        QSaveFile file(path.q());
        if (!file.open(QIODevice::WriteOnly))
            AfxThrowFileException(file.error() == QFileDevice::PermissionsError
                                      ? CFileException::accessDenied
                                      : CFileException::generic,
                                  -1, path);
        // A short write counts as a full disk. Throwing before commit leaves the old file as it
        // was, because QSaveFile collects the new bytes elsewhere until then.
        if (file.write(bytes) != bytes.size()) {
            file.cancelWriting();
            AfxThrowFileException(CFileException::diskFull, -1, path);
        }
        if (!file.commit()) AfxThrowFileException(CFileException::generic, -1, path);
    } catch (CException* e) {
        if (auto* ae = dynamic_cast<CArchiveException*>(e); ae && ae->m_strFileName.IsEmpty())
            ae->m_strFileName = path;
        ReportSaveLoadException(path, e, TRUE, 0);
        e->Delete();
        return FALSE;
    } catch (const std::bad_alloc&) {
        CMemoryException e(FALSE);
        ReportSaveLoadException(path, &e, TRUE, 0);
        return FALSE;
    }
    // Reached only after a successful commit, so a failed save leaves the document marked as
    // modified.
    SetDataModify(FALSE);
    return TRUE;
}

// Shows every record to the hook before the writer runs, so changes a hook makes to a record still
// reach the bytes. The hook's answer is ignored here, unlike in ReadDelimited, where FALSE ends
// the import.
QByteArray CKstDBase::SaveToBytes() {
    const DWORD total = DWORD(m_records.size());
    OnBeginSerialize(kindBook, FALSE, total);
    for (DWORD i = 0; i < total; ++i)
        OnSerializeOneRecord(kindBook, FALSE, m_records[i].get(), i);
    QByteArray bytes;
    try {
        bytes = CardStore::Write(*this);
    } catch (...) {
        // The closing hook still runs when the writer throws, with 0 records done, so that the
        // begin call is matched; the exception then goes on to the caller.
        OnEndSerialize(kindBook, FALSE, 0, total);
        throw;
    }
    OnEndSerialize(kindBook, FALSE, total, total);
    return bytes;
}

void CKstDBase::LoadFromBytes(const QByteArray& bytes) {
    try {
        CardStore::Read(bytes, *this);
    } catch (...) {
        DeleteContents();
        throw;
    }
    // Values that depend on the records are worked out again instead of being taken from the file.
    // A stored current position of 9 in a view of 5 cards becomes 4, and in an empty view it
    // becomes 0.
    CountMarkedRecord();
    m_dbInfo[0] = int(m_records.size());
    m_info[8] = int(m_extract.size());
    m_info[0] = std::clamp(m_info[0], 0, std::max(0, GetRecordCount() - 1));
}

void CKstDBase::Serialize(CArchive& ar) {
    if (ar.IsStoring()) {
        const QByteArray bytes = SaveToBytes();
        ar.Write(bytes.constData(), UINT(bytes.size()));
        return;
    }
    QByteArray bytes;
    char chunk[65536];
    for (;;) {
        // The archive gives no total size, so the data is gathered in chunks until a read returns
        // 0. The limit is tested before each append and keeps an overlong stream from filling
        // memory.
        const UINT n = ar.Read(chunk, sizeof chunk);
        if (n == 0) break;
        if (bytes.size() + qsizetype(n) > kMaxFileBytes)
            AfxThrowArchiveException(CArchiveException::badIndex);
        bytes.append(chunk, qsizetype(n));
    }
    const CString path = ar.GetFile() ? ar.GetFile()->GetFilePath() : CString();
    DeleteContents();
    if (!ReadForeign(path, bytes)) {
        m_nFileKind = kindBook;
        LoadFromBytes(bytes);
    }
}

BOOL CKstDBase::ReadForeign(const CString& path, const QByteArray& bytes) {
    const QString suffix = QFileInfo(path.q()).suffix().toLower();
    // A read type set to kindText forces text whatever the file is called; only a negative type
    // lets the suffix decide. Any other type goes to the store reader even for a csv name.
    if (m_nReadType == kindText || (m_nReadType < 0 && (suffix == u"csv" || suffix == u"txt"))) {
        ReadDelimited(bytes, kindText);
        return TRUE;
    }
    return FALSE;
}

namespace {
// The delimiter of a text whose writer is not known: the candidate found
// outside quotes on every one of the first non-empty lines, tab before
// semicolon before comma; comma when none is.
char16_t DetectDelimiter(const QString& text) {
    const char16_t candidates[] = {u'\t', u';', u','};
    int counts[3] = {0, 0, 0};
    bool seen[3] = {false, false, false};
    int lines = 0;
    bool content = false, quoted = false;
    // The loop runs one step past the end and treats it as a line break, so a last line without
    // one is counted too. In a CR LF pair the second character finds content already false and
    // adds no line.
    for (qsizetype i = 0; i <= text.size() && lines < 20; ++i) {
        const QChar c = i < text.size() ? text.at(i) : QChar(u'\n');
        // A doubled quote inside a quoted field switches the state twice and so changes nothing.
        // Delimiters and line breaks between quotes are skipped.
        if (c == u'"') quoted = !quoted;
        if (quoted) continue;
        if (c == u'\n' || c == u'\r') {
            if (content) {
                ++lines;
                for (int k = 0; k < 3; ++k)
                    counts[k] += seen[k] ? 1 : 0;
            }
            content = false;
            seen[0] = seen[1] = seen[2] = false;
            continue;
        }
        content = true;
        for (int k = 0; k < 3; ++k)
            if (c == candidates[k]) seen[k] = true;
    }
    // For the lines "a;b,c" and "d;e", semicolon is seen on 2 of 2 lines and comma on 1 of 2, so
    // semicolon is chosen. Counting lines instead of characters keeps a comma that is frequent on
    // a few lines from winning.
    for (int k = 0; k < 3; ++k)
        if (lines > 0 && counts[k] == lines) return candidates[k];
    return u',';
}
} // namespace

void CKstDBase::ReadDelimited(const QByteArray& bytes, int nKind) {
    // The kind first: the report of a refused file names the format tried.
    m_nFileKind = nKind;
    // A store file read under a text name is no text.
    if (CardStore::LooksLikeSqlite(bytes) || bytes.contains('\0'))
        AfxThrowArchiveException(CArchiveException::badIndex);
    std::vector<QStringList> rows;
    const QString text = TextExchange::Decode(bytes);
    if (nKind == kindText && !m_bDelimiterChosen) m_chDelimiter = DetectDelimiter(text);
    // A title row does not count against the limit; one record beyond that is
    // enough to know the limit was reached.
    const size_t limit = size_t(GetRecordMax()) + GetTitleRowRoom();
    // With a limit of 1000, up to 1001 rows are parsed; the last of them is never stored and only
    // makes the loop below set resultLimit.
    TextExchange::Parse(text, QChar(m_chDelimiter), m_bQuote, rows, limit + 1);
    const DWORD total = DWORD(rows.size());
    OnBeginSerialize(nKind, TRUE, total);
    DWORD done = 0;
    int columns = 0;
    for (const QStringList& row : rows) {
        if (m_records.size() >= limit) {
            m_nResult = resultLimit;
            break;
        }
        auto* r = new CKstDBRecord(1);
        // The guard frees the record when the hook refuses it or something throws; ownership
        // passes to m_records only at the end of the pass.
        std::unique_ptr<CKstDBRecord> guard(r);
        // Longer rows are cut at 4096 columns, the number of fields SetField accepts.
        r->SetFieldCount(int(std::min<qsizetype>(row.size(), 4096)));
        for (int c = 0; c < r->GetFieldCount(); ++c)
            r->SetField(c, CString(row.at(c)));
        // SetField has just set the flag, but reading a file is not editing by the user.
        r->SetTouched(FALSE);
        columns = std::max(columns, r->GetFieldCount());
        if (!OnSerializeOneRecord(nKind, TRUE, r, done)) break;
        // The index is taken before the record is added, so it is the place the record is about to
        // get. The main order therefore starts out as 0, 1, 2 and so on, in file order.
        m_order.push_back(WORD(m_records.size()));
        m_records.push_back(std::move(guard));
        ++done;
    }
    m_dbInfo[0] = int(m_records.size());
    m_dbInfo[1] = columns;
    OnEndSerialize(nKind, TRUE, done, total);
}

void CKstDBase::WriteExtras(Extras&) const {}
void CKstDBase::ReadExtras(const Extras&) {}

// ---------------------------------------------------------------- settings

int CKstDBase::GetInfo(int nId) const {
    return nId >= 0 && nId < infoCount ? m_info[size_t(nId)] : 0;
}

// Returns the previous value, or 0 for an unknown id. For id 8 the current card is remembered by
// its stored index, since its position can change with the list: with extraction list {4, 1, 7}
// and record 1 current, a length of 2 leaves {4, 1} and the current position 1. If record 7 was
// current it is no longer shown, and the position falls back to 0.
int CKstDBase::SetInfo(int nId, int nValue, BOOL bNotify) {
    if (nId < 0 || nId >= infoCount) return 0;
    const int old = m_info[size_t(nId)];
    if (nId == 8) {
        // The extraction length is the extraction list's: 0 ends extraction
        // mode, a smaller length shortens the list, a larger one cannot be.
        const int cur = RecordToRecIdx(recCurrent);
        if (nValue <= 0)
            m_extract.clear();
        else if (size_t(nValue) < m_extract.size())
            m_extract.resize(size_t(nValue));
        nValue = int(m_extract.size());
        if (m_nRefMode) RebuildRefView();
        m_info[0] = std::max(0, RecIdxToRecordNo(cur));
    }
    m_info[size_t(nId)] = nValue;
    if (bNotify && old != nValue) OnSetInfo(nId, old, nValue);
    return old;
}

int CKstDBase::GetDBInfo(int nId) const {
    // Id 0 answers the number of cards in the present view, which can be smaller than the stored
    // total in m_dbInfo[0]. SetDBInfo refuses that id, because the total follows from the records.
    switch (nId) {
    case 0:
        return GetRecordCount();
    case 3:
        return m_dbInfo[3];
    default:
        return nId >= 0 && nId < int(m_dbInfo.size()) ? m_dbInfo[size_t(nId)] : 0;
    }
}

void CKstDBase::SetDBInfo(int nId, int nValue) {
    if (nId >= 0 && nId < int(m_dbInfo.size()) && nId != 0) m_dbInfo[size_t(nId)] = nValue;
}

// ---------------------------------------------------------------- records

const std::vector<WORD>& CKstDBase::ViewList() const {
    // The reference view comes first when a mode is set, since it is already filtered from the
    // list below it. Positions mean nothing without this choice: the same number can name another
    // card after a mode change.
    return m_nRefMode ? m_refView : BaseList();
}

std::vector<WORD>& CKstDBase::ViewList() {
    return m_nRefMode ? m_refView : IsExtractMode() ? m_extract : m_order;
}

int CKstDBase::GetRecordCount() const {
    return int(ViewList().size());
}

// Turns a movement code into a view position; other numbers pass through unchecked, so callers
// must still test the range. With 25 cards and position 20, recShiftNext gives min(24, 30) = 24
// and recShiftPrev gives 10. In an empty view recFirst and recLast give 0, which is no card
// either.
int CKstDBase::FixRecordNo(int nRecord) const {
    const int count = GetRecordCount();
    // The current card may be the new-card position (the count).
    const int cur = std::clamp(m_info[0], 0, count);
    const int last = std::max(0, count - 1);
    switch (nRecord) {
    case recFirst:
        return 0;
    case recLast:
        return last;
    case recPrev:
        return std::max(0, cur - 1);
    case recCurrent:
        return cur;
    case recNext:
        return std::min(last, cur + 1);
    case recShiftPrev:
        return std::max(0, cur - 10);
    case recShiftNext:
        return std::min(last, cur + 10);
    case recNew:
        return count;
    default:
        return nRecord;
    }
}

// For the movement codes this tells whether there is anywhere to go from the current position; for
// a plain number it tells whether that position exists.
BOOL CKstDBase::IsRecordMovable(int nCode) const {
    const int count = GetRecordCount();
    if (count == 0) return FALSE;
    const int cur = m_info[0];
    switch (nCode) {
    case recPrev:
    case recShiftPrev:
    case recFirst:
        return cur > 0;
    case recNext:
    case recShiftNext:
    case recLast:
        return cur < count - 1;
    default:
        return nCode >= 0 && nCode < count;
    }
}

// Answers -1 when no card stands at the position, as at the new-card place behind the last one.
// GetStoredRecord turns that into a null pointer, so the two can be chained without a test between
// them.
int CKstDBase::RecordToRecIdx(int nRecord) const {
    nRecord = FixRecordNo(nRecord);
    const std::vector<WORD>& view = ViewList();
    return nRecord >= 0 && size_t(nRecord) < view.size() ? view[size_t(nRecord)] : -1;
}

// Finds where a record index stands in a list, using positions remembered from earlier calls.
// Nobody has to announce changes to the list, because a remembered position is believed only after
// a look at the list itself.
int CKstDBase::PositionIndex::Find(const std::vector<WORD>& in, int nRecIdx) {
    if (nRecIdx < 0 || nRecIdx > 0xFFFF) return -1;
    const size_t idx = size_t(nRecIdx);
    auto holds = [&](int pos) {
        return pos >= 0 && size_t(pos) < in.size() && in[size_t(pos)] == idx;
    };
    // The holds test also covers positions left from before an insert, erase or clear: they fail
    // it and are looked up again below.
    if (list == &in && idx < positions.size() && holds(positions[idx])) return positions[idx];
    int pos = -1;
    if (list == &in && ++misses <= 16) {
        // The list changed since the positions were taken: a card added at
        // the end is found at once, anything else by one look along the list.
        if (!in.empty() && in.back() == idx) {
            pos = int(in.size()) - 1;
            // A card found at the end is cheap, so it does not count as a miss. Otherwise a long
            // run of appends would force a full rebuild every 17 calls.
            --misses;
        } else {
            const auto it = std::find(in.begin(), in.end(), WORD(idx));
            pos = it == in.end() ? -1 : int(it - in.begin());
        }
        if (idx >= positions.size()) positions.resize(idx + 1, -1);
        positions[idx] = pos;
        return pos;
    }
    // Many changes: every position is taken anew from the list as it is now.
    list = &in;
    misses = 0;
    // The table is as long as the largest index in the list plus one, so {5, 2} gives 6 entries: 2
    // maps to 1, 5 maps to 0 and the rest stay -1.
    positions.assign(in.empty() ? 0 : size_t(*std::max_element(in.begin(), in.end())) + 1, -1);
    for (size_t i = 0; i < in.size(); ++i)
        if (positions[in[i]] < 0) positions[in[i]] = int(i);
    return idx < positions.size() ? positions[idx] : -1;
}

int CKstDBase::RecIdxToRecordNo(int nRecIdx) const {
    return m_viewIndex.Find(ViewList(), nRecIdx);
}

CKstDBRecord* CKstDBase::GetStoredRecord(int nRecIdx) {
    return nRecIdx >= 0 && size_t(nRecIdx) < m_records.size() ? m_records[size_t(nRecIdx)].get()
                                                              : nullptr;
}

const CKstDBRecord* CKstDBase::GetStoredRecord(int nRecIdx) const {
    return nRecIdx >= 0 && size_t(nRecIdx) < m_records.size() ? m_records[size_t(nRecIdx)].get()
                                                              : nullptr;
}

CKstDBRecord* CKstDBase::GetRecordObj(int nRecord) {
    return GetStoredRecord(RecordToRecIdx(nRecord));
}

const CKstDBRecord* CKstDBase::GetRecordObj(int nRecord) const {
    return GetStoredRecord(RecordToRecIdx(nRecord));
}

CKstDBRecord* CKstDBase::NewRecordObject() {
    return new CKstDBRecord(1);
}

// Takes ownership of pRecord at once, so the caller must not delete it even when the answer is -1.
// Positions outside the view mean the end. OnInsertRecord runs before anything changes and
// OnInsertedRecord after all lists are in step; what the latter returns is the result.
int CKstDBase::InsertRecord(CKstDBRecord* pRecord, int nRecord, int nFlag) {
    std::unique_ptr<CKstDBRecord> guard(pRecord);
    if (!pRecord) return -1;
    if (m_records.size() >= GetRecordMax()) {
        m_nResult = resultLimit;
        return -1;
    }
    const int count = GetRecordCount();
    int pos = FixRecordNo(nRecord);
    if (pos < 0 || pos > count) pos = count;
    OnInsertRecord(pRecord, pos, nFlag);
    const WORD idx = WORD(m_records.size());
    // Where the card goes in the list under the index view: before the card it
    // precedes in the view, or at the end.
    int basePos = pos;
    // With main order {0, 1, 2, 3} and reference view {1, 3}, a new record 4 at view position 1
    // goes before record 3 in both: the view becomes {1, 4, 3} and the order {0, 1, 2, 4, 3}. The
    // neighbour must be looked up before the view is changed.
    if (m_nRefMode) {
        const std::vector<WORD>& base = BaseList();
        basePos =
            pos < int(m_refView.size())
                ? int(std::find(base.begin(), base.end(), m_refView[size_t(pos)]) - base.begin())
                : int(base.size());
        m_refView.insert(m_refView.begin() + pos, idx);
    }
    m_records.push_back(std::move(guard));
    if (IsExtractMode()) {
        // The new card goes to the end of the main order and into the view.
        m_order.push_back(idx);
        m_extract.insert(m_extract.begin() + basePos, idx);
        m_info[8] = int(m_extract.size());
    } else {
        m_order.insert(m_order.begin() + basePos, idx);
    }
    m_dbInfo[0] = int(m_records.size());
    // The pointer is still good although the guard has been moved from, because m_records now owns
    // the same object.
    if (pRecord->IsMarked()) ++m_dbInfo[3];
    return OnInsertedRecord(pRecord, pos, nFlag);
}

int CKstDBase::InsertEmptyRecord(int nRecord, int nFlag) {
    return InsertRecord(NewRecordObject(), nRecord, nFlag);
}

// Flag 1 takes the card out of the extraction list only and leaves it in the book; it is refused
// outside extraction mode. Any other flag erases the card from the book.
BOOL CKstDBase::DeleteRecord(int nRecord, int nFlag) {
    const int pos = FixRecordNo(nRecord);
    if (pos < 0 || pos >= GetRecordCount()) return FALSE;
    const int idx = RecordToRecIdx(pos);
    CKstDBRecord* rec = m_records[size_t(idx)].get();
    if (nFlag == 1) {
        if (!IsExtractMode()) return FALSE;
        // The hook gets the card's place in the extraction list, where undo
        // puts it back.
        const int extractPos = GetExtractPosition(idx);
        // The complement is always negative (place 0 becomes -1, place 3 becomes -4), so the hook
        // can tell it from a view position and get the place back with another ~.
        OnRemoveRecord(rec, ~extractPos, nFlag);
        m_extract.erase(m_extract.begin() + extractPos);
        if (m_nRefMode) m_refView.erase(m_refView.begin() + pos);
        m_info[8] = int(m_extract.size());
    } else {
        EraseRecord(pos, nFlag);
    }
    const int count = GetRecordCount();
    // Keeps the current position on the same card when one before it goes: from 4, removing
    // position 2 gives 3. If the last card was current and is removed, the new last one takes
    // over, and an empty view gives 0.
    if (m_info[0] > pos || m_info[0] >= count)
        m_info[0] = std::max(0, std::min(m_info[0] - (m_info[0] > pos), count - 1));
    return TRUE;
}

// Removes a record for good and closes the gap in the numbering. The caller must have checked pos,
// and must adjust the current position afterwards.
void CKstDBase::EraseRecord(int pos, int nHookFlag) {
    const int idx = RecordToRecIdx(pos);
    CKstDBRecord* rec = m_records[size_t(idx)].get();
    // The hook has to run first, while the card is still stored and the lists still show where it
    // stood.
    OnRemoveRecord(rec, pos, nHookFlag);
    if (rec->IsMarked()) --m_dbInfo[3];
    std::unique_ptr<CKstDBRecord> gone = std::move(m_records[size_t(idx)]);
    m_records.erase(m_records.begin() + idx);
    for (std::vector<WORD>* list : {&m_order, &m_extract, &m_refView}) {
        // Every higher index drops by one because the records behind it moved up. Erasing record 2
        // turns {3, 0, 2, 1} into {2, 0, 1}; without the shift, 3 would point past the end.
        list->erase(std::remove(list->begin(), list->end(), WORD(idx)), list->end());
        for (WORD& w : *list)
            if (w > idx) --w;
    }
    m_info[8] = int(m_extract.size());
    m_dbInfo[0] = int(m_records.size());
}

BOOL CKstDBase::RemoveRecord(int nRecord, int nFlag) {
    const int pos = FixRecordNo(nRecord);
    if (pos < 0 || pos >= GetRecordCount()) return FALSE;
    EraseRecord(pos, nFlag);
    const int count = GetRecordCount();
    if (m_info[0] > pos || m_info[0] >= count)
        m_info[0] = std::max(0, std::min(m_info[0] - (m_info[0] > pos), count - 1));
    return TRUE;
}

// Puts an erased card back under its old index, the reverse of EraseRecord. It takes ownership of
// pRecord, also on failure, and calls none of the insert hooks. A negative nExtractPos means the
// card was not in the extraction list.
BOOL CKstDBase::RestoreRecord(CKstDBRecord* pRecord, int nRecIdx, int nMainPos, int nExtractPos) {
    std::unique_ptr<CKstDBRecord> guard(pRecord);
    if (!pRecord || m_records.size() >= GetRecordMax()) return FALSE;
    nRecIdx = std::clamp(nRecIdx, 0, int(m_records.size()));
    // The gap is opened before the card's own index goes in, or that index would be raised as
    // well. Restoring record 2 at main position 2 turns {2, 0, 1} into {3, 0, 1} and then {3, 0,
    // 2, 1}.
    for (std::vector<WORD>* list : {&m_order, &m_extract, &m_refView})
        for (WORD& w : *list)
            if (w >= nRecIdx) ++w;
    m_records.insert(m_records.begin() + nRecIdx, std::move(guard));
    nMainPos = std::clamp(nMainPos, 0, int(m_order.size()));
    m_order.insert(m_order.begin() + nMainPos, WORD(nRecIdx));
    if (nExtractPos >= 0 && IsExtractMode()) {
        nExtractPos = std::min(nExtractPos, int(m_extract.size()));
        m_extract.insert(m_extract.begin() + nExtractPos, WORD(nRecIdx));
    }
    m_info[8] = int(m_extract.size());
    m_dbInfo[0] = int(m_records.size());
    if (pRecord->IsMarked()) ++m_dbInfo[3];
    if (m_nRefMode) RebuildRefView();
    return TRUE;
}

// Moves a card within the view and carries the move over to the lists beneath it, where other
// cards may stand in between. nTo is the position the card has afterwards.
BOOL CKstDBase::MoveRecord(int nFrom, int nTo) {
    nFrom = FixRecordNo(nFrom);
    nTo = FixRecordNo(nTo);
    const int count = GetRecordCount();
    if (nFrom < 0 || nFrom >= count || nTo < 0 || nTo >= count || nFrom == nTo) return FALSE;
    std::vector<WORD>& view = ViewList();
    const WORD idx = view[size_t(nFrom)];
    const WORD neighbour = view[size_t(nTo)];
    // The lists under the view follow: the card goes next to the card it now
    // stands beside in the view.
    auto follow = [&](std::vector<WORD>& list) {
        // Take main order {0, 1, 2, 3, 4}, view {1, 3, 4} and a move from 0 to 1: record 1 goes
        // beside record 3. Erasing it shifts record 3 from place 3 to 2, and as the move goes down
        // the card lands behind it, giving {0, 2, 3, 1, 4}.
        const int oldPos = int(std::find(list.begin(), list.end(), idx) - list.begin());
        int newPos = int(std::find(list.begin(), list.end(), neighbour) - list.begin());
        if (oldPos >= int(list.size()) || newPos >= int(list.size())) return std::pair{-1, -1};
        list.erase(list.begin() + oldPos);
        if (newPos > oldPos) --newPos;
        if (nTo > nFrom) ++newPos;
        newPos = std::clamp(newPos, 0, int(list.size()));
        list.insert(list.begin() + newPos, idx);
        return std::pair{newPos, oldPos};
    };
    int mainNew = -1, mainOld = -1;
    if (IsExtractMode()) std::tie(mainNew, mainOld) = follow(m_order);
    if (m_nRefMode) {
        const auto [baseNew, baseOld] = follow(IsExtractMode() ? m_extract : m_order);
        if (!IsExtractMode()) {
            mainNew = baseNew;
            mainOld = baseOld;
        }
    }
    // The view is still in its old order here, while the lists beneath have already moved. The
    // main positions stay -1 when the view is the main order itself, since nFrom and nTo then say
    // it all.
    RecordUndoStep(nTo, nFrom, idx, mainNew, mainOld);
    view.erase(view.begin() + nFrom);
    view.insert(view.begin() + nTo, idx);
    if (m_info[0] == nFrom) m_info[0] = nTo;
    return TRUE;
}

// Makes a position current and returns its card. The place behind the last card is allowed, but
// has no card, so null can mean either a successful move there or a refused position.
CKstDBRecord* CKstDBase::MoveOn(int nRecord, int, int) {
    const int count = GetRecordCount();
    int pos = FixRecordNo(nRecord);
    if (pos < 0 || pos > count) return nullptr;
    // The card being left is no longer the one being edited.
    if (pos != FixRecordNo(recCurrent))
        if (CKstDBRecord* left = GetRecordObj(recCurrent)) left->SetTouched(FALSE);
    m_info[0] = pos;
    return GetRecordObj(pos);
}

CString CKstDBase::GetField(int nRecord, int nField) const {
    const CKstDBRecord* r = GetRecordObj(nRecord);
    return r ? r->GetField(nField) : CString();
}

int CKstDBase::ItemOfField(int nField) const {
    return FieldToItemNo(nField);
}

// The position is resolved first so that the hook gets a real one and not a movement code.
// Unchanged text counts as success but calls no hook.
BOOL CKstDBase::SetFieldData(int nRecord, int nField, const CString& text, BOOL bNotify) {
    const int pos = FixRecordNo(nRecord);
    CKstDBRecord* r = GetRecordObj(pos);
    if (!r || nField < 0) return FALSE;
    const CString old = r->GetField(nField);
    if (old == text) return TRUE;
    r->SetField(nField, text);
    if (bNotify) OnSetFieldData(pos, ItemOfField(nField), text, old);
    return TRUE;
}

WORD CKstDBase::GetRecordAttr(int nRecord, int nWord) const {
    const CKstDBRecord* r = GetRecordObj(nRecord);
    return r ? r->GetAttr(nWord) : 0;
}

BOOL CKstDBase::SetRecordAttr(int nRecord, int nWord, WORD wValue, BOOL bNotify) {
    const int pos = FixRecordNo(nRecord);
    CKstDBRecord* r = GetRecordObj(pos);
    // The same limit as in SetAttr, which ignores higher word numbers without telling; testing it
    // here lets the caller know.
    if (!r || nWord < 0 || nWord >= 256) return FALSE;
    const WORD old = r->GetAttr(nWord);
    if (old == wValue) return TRUE;
    r->SetAttr(nWord, wValue);
    if (bNotify) OnSetRecordAttr(pos, nWord, old, wValue);
    return TRUE;
}

// Operation 0 marks, 1 unmarks and any other value switches. The running count in m_dbInfo[3]
// moves only on a real change, and the hook gets the state before it.
BOOL CKstDBase::SetRecordMark(int nRecord, int nOp, BOOL bNotify) {
    const int pos = FixRecordNo(nRecord);
    CKstDBRecord* r = GetRecordObj(pos);
    if (!r) return FALSE;
    const BOOL old = r->IsMarked();
    const BOOL now = nOp == 0 ? TRUE : nOp == 1 ? FALSE : !old;
    if (now == old) return TRUE;
    r->SetMark(now);
    m_dbInfo[3] += now ? 1 : -1;
    if (bNotify) OnSetRecordMark(pos, old);
    return TRUE;
}

BOOL CKstDBase::IsMarkedRecord(int nRecord) const {
    const CKstDBRecord* r = GetRecordObj(nRecord);
    return r && r->IsMarked();
}

int CKstDBase::MarkAllRecord(int nOp, BOOL bNotify) {
    // Every card of the book, extracted or not.
    const DWORD total = DWORD(m_records.size());
    // The kind of work passed to the hooks is 3, 4 or 5, for mark, unmark and switch.
    OnBeginHardWork(3 + std::clamp(nOp, 0, 2), total);
    // View position of every stored card, for the hook.
    std::vector<int> position(m_records.size(), -1);
    if (bNotify) {
        const std::vector<WORD>& view = ViewList();
        for (size_t i = 0; i < view.size(); ++i)
            position[view[i]] = int(i);
    }
    DWORD done = 0;
    for (; done < total; ++done) {
        if (!WorkStep(done)) break;
        CKstDBRecord* r = m_records[done].get();
        const BOOL old = r->IsMarked();
        const BOOL now = nOp == 0 ? TRUE : nOp == 1 ? FALSE : !old;
        if (now == old) continue;
        r->SetMark(now);
        // The hook expects view positions, so cards the view does not show are changed without a
        // call.
        if (bNotify && position[done] >= 0) OnSetRecordMark(position[done], old);
    }
    // Marks are counted anew because the loop does not keep the running total. A cancelled run
    // keeps the marks it has changed so far, and the count includes them.
    CountMarkedRecord();
    OnEndHardWork(3 + std::clamp(nOp, 0, 2), done, total);
    return m_dbInfo[3];
}

int CKstDBase::CountMarkedRecord() {
    int n = 0;
    for (size_t i = 0; i < m_records.size(); ++i) {
        // Asks for the record 16 places ahead while the present one is counted. The test keeps the
        // index inside m_records: with 20 records only the first 4 passes do it.
        if (i + 16 < m_records.size()) PrefetchRecord(m_records[i + 16].get(), 0);
        n += m_records[i]->IsMarked() ? 1 : 0;
    }
    m_dbInfo[3] = n;
    return n;
}

const std::vector<WORD>& CKstDBase::GetOrderList(int nList) const {
    return nList == listExtract ? m_extract : m_order;
}

void CKstDBase::SetOrderList(int nList, const std::vector<WORD>& list) {
    // Only indices of existing records; the main order must stay a permutation.
    std::vector<WORD> clean;
    clean.reserve(list.size());
    // Unknown indices and repeats are dropped. With 3 records, {2, 2, 0, 9} becomes {2, 0}, which
    // will do as an extraction list but is refused as main order, because record 1 would vanish
    // from the book.
    std::vector<char> seen(m_records.size(), 0);
    for (WORD w : list)
        if (w < m_records.size() && !seen[w]) {
            seen[w] = 1;
            clean.push_back(w);
        }
    if (nList == listExtract) {
        m_extract = std::move(clean);
        m_info[8] = int(m_extract.size());
    } else {
        if (clean.size() != m_records.size()) return;
        m_order = std::move(clean);
    }
    if (m_nRefMode) RebuildRefView();
    m_info[0] = std::clamp(m_info[0], 0, std::max(0, GetRecordCount() - 1));
}

void CKstDBase::GetOrderList(int nList, CWordArray& list) const {
    const std::vector<WORD>& v = GetOrderList(nList);
    list.SetSize(int(v.size()));
    for (size_t i = 0; i < v.size(); ++i)
        list[int(i)] = v[i];
}

void CKstDBase::SetOrderList(int nList, const CWordArray& list) {
    SetOrderList(nList, std::vector<WORD>(list.GetData(), list.GetData() + list.GetSize()));
}

int CKstDBase::GetMainPosition(int nRecIdx) const {
    // A PositionIndex remembers one list at a time. Sharing the view's index would rebuild it
    // whenever calls switch between the two lists.
    return m_mainIndex.Find(m_order, nRecIdx);
}

int CKstDBase::GetExtractPosition(int nRecIdx) const {
    const auto it = std::find(m_extract.begin(), m_extract.end(), WORD(nRecIdx));
    return it == m_extract.end() ? -1 : int(it - m_extract.begin());
}

// The current card is noted by stored index before the list goes, since its position in the wider
// view is another one. The counter is cleared before the hook runs, so the hook sees the finished
// state.
void CKstDBase::BreakExtractMode(int nNotify) {
    if (m_extract.empty()) return;
    const int cur = RecordToRecIdx(recCurrent);
    m_extract.clear();
    if (m_nRefMode) RebuildRefView();
    m_info[0] = std::max(0, RecIdxToRecordNo(cur));
    const int old = m_info[8];
    m_info[8] = 0;
    if (nNotify) OnSetInfo(8, old, 0);
}

// With this answer no card belongs to a mode other than refAll, so the other modes count 0 and
// SetRefMode refuses them.
int CKstDBase::RefModeOf(const CKstDBRecord&) const {
    return refAll;
}

void CKstDBase::RebuildRefView() {
    m_refView.clear();
    if (!m_nRefMode) return;
    for (WORD idx : BaseList())
        if (RefModeOf(*m_records[idx]) == m_nRefMode) m_refView.push_back(idx);
}

// Counts over the list beneath the view, so the answer does not depend on the mode now set, but it
// does shrink while an extraction is active.
int CKstDBase::GetRefModeCount(int nMode) const {
    if (nMode == refAll) return int(BaseList().size());
    int n = 0;
    for (WORD idx : BaseList())
        n += RefModeOf(*m_records[idx]) == nMode ? 1 : 0;
    return n;
}

BOOL CKstDBase::IsEnableRefMode(int nMode) const {
    if (nMode == refAll || nMode == refNewCard) return TRUE;
    return nMode > refAll && nMode <= refOther && GetRefModeCount(nMode) > 0;
}

// Answers the new current position, or -1 for an unknown or empty mode, in which case the view
// stays as it was.
int CKstDBase::SetRefMode(int nMode, int nRecord) {
    if (nMode < refAll || nMode > refOther) return -1;
    if (nMode != refAll && GetRefModeCount(nMode) == 0) return -1;
    // Must be read before the mode changes, as the same position would name another card in the
    // new view.
    const int cur = RecordToRecIdx(recCurrent);
    m_nRefMode = nMode;
    RebuildRefView();
    if (nRecord == recCurrent) {
        // Stay on the card when the new view shows it.
        m_info[0] = std::max(0, RecIdxToRecordNo(cur));
    } else {
        // A movement code is resolved against the new view, so recLast means the last card shown
        // from now on.
        m_info[0] = std::clamp(FixRecordNo(nRecord), 0, std::max(0, GetRecordCount() - 1));
    }
    return m_info[0];
}

// Brackets the rebuild with two kinds of hook calls. WorkStep is not asked in between, so this run
// cannot be cancelled.
void CKstDBase::MakeRef50Index() {
    OnMakeRefIndex(FALSE);
    const DWORD total = DWORD(m_records.size());
    OnBeginHardWork(10, total);
    RebuildRefView();
    OnEndHardWork(10, total, total);
    OnMakeRefIndex(TRUE);
}

void CKstDBase::OnMakeRefIndex(BOOL) {}

CString CKstDBase::GetFieldTitle(int nIndex) const {
    return nIndex >= 0 && size_t(nIndex) < m_titles.size() ? m_titles[size_t(nIndex)] : CString();
}

void CKstDBase::SetFieldTitle(int nIndex, const CString& title, BOOL bNotify) {
    if (nIndex < 0 || nIndex > 0xFFFF) return;
    // Titles skipped over become empty: setting index 5 in a list of 2 leaves 2, 3 and 4 blank.
    if (size_t(nIndex) >= m_titles.size()) m_titles.resize(size_t(nIndex) + 1);
    if (m_titles[size_t(nIndex)] == title) return;
    m_titles[size_t(nIndex)] = title;
    if (bNotify) OnChangeFieldTitle(nIndex, title);
}

void CKstDBase::InsertFieldTitle(int nIndex, const CString& title) {
    nIndex = std::clamp(nIndex, 0, int(m_titles.size()));
    m_titles.insert(m_titles.begin() + nIndex, title);
}

void CKstDBase::RemoveFieldTitle(int nIndex) {
    if (nIndex >= 0 && size_t(nIndex) < m_titles.size()) m_titles.erase(m_titles.begin() + nIndex);
}

CString CKstDBase::ConvertCR(const CString& text, int nMode) {
    QString s = text.q();
    if (nMode == 1) {
        s.replace(QStringLiteral("\\n"), QStringLiteral("\r\n"));
    } else {
        // The pair must go first. Otherwise CR and LF would each become a backslash and n, and one
        // line break would come back as two.
        s.replace(QStringLiteral("\r\n"), QStringLiteral("\\n"));
        s.replace(QChar(u'\n'), QStringLiteral("\\n"));
        s.replace(QChar(u'\r'), QStringLiteral("\\n"));
    }
    return CString(std::move(s));
}

// ---------------------------------------------------------------- long work

bool CKstDBase::WorkStep(DWORD nDone) {
    // The one place where a cancel is recorded, so a loop can simply break and leave m_nResult to
    // say why.
    if (OnDuringHardWork(nDone)) return true;
    m_nResult = resultCancelled;
    return false;
}

// Adds the cards in the other book's present view, so an extraction or reference view there limits
// what is taken. The answer is TRUE only for a complete run; at the limit or without memory it is
// FALSE, yet the cards added so far stay.
BOOL CKstDBase::AppendRecords(CKstDBase& other, int nWorkKind) {
    // Read once, so the loop ends even when a book is appended to itself.
    const int total = other.GetRecordCount();
    const size_t before = m_records.size();
    const std::vector<WORD> orderBefore = m_order, extractBefore = m_extract;
    const int markedBefore = m_dbInfo[3];
    m_nResult = resultOk;
    OnBeginHardWork(nWorkKind, DWORD(total));
    int done = 0;
    try {
        for (; done < total; ++done) {
            if (!WorkStep(DWORD(done))) break;
            if (m_records.size() >= GetRecordMax()) {
                m_nResult = resultLimit;
                break;
            }
            const CKstDBRecord* src = other.GetRecordObj(done);
            CKstDBRecord* r = NewRecordObject();
            *r = *src;
            if (InsertRecord(r, recNew, 1) < 0) break;
        }
    } catch (const std::bad_alloc&) {
        m_nResult = resultNoMemory;
    }
    // InsertRecord puts new records at the end of m_records, so cutting back to the old size
    // removes just those. The orders are put back from copies because new indices may stand
    // anywhere in them.
    if (m_nResult == resultCancelled) {
        // Nothing of a cancelled run stays.
        m_records.resize(before);
        m_order = orderBefore;
        m_extract = extractBefore;
        m_dbInfo[0] = int(before);
        m_dbInfo[3] = markedBefore;
        m_info[8] = int(m_extract.size());
    }
    OnEndHardWork(nWorkKind, DWORD(done), DWORD(total));
    return m_nResult == resultOk;
}

CKstDBase& CKstDBase::operator+=(CKstDBase& other) {
    // The result is dropped here; m_nResult still tells whether everything was added.
    AppendRecords(other, 2);
    return *this;
}

// Writes the magic, a count and the records one after the other. They need no separator, since
// each record carries its own lengths.
QByteArray CKstDBase::CardsToBytes(const std::vector<int>& recIdx) const {
    QByteArray out;
    const std::uint32_t n = std::uint32_t(recIdx.size());
    out.append(reinterpret_cast<const char*>(&kCardBytesMagic), 4);
    out.append(reinterpret_cast<const char*>(&n), 4);
    for (int i : recIdx)
        if (const CKstDBRecord* r = GetStoredRecord(i)) r->WriteBytes(out);
    return out;
}

// Answers -1 for bytes that are not cards, otherwise the number inserted, which is lower after a
// cancel or at the record limit. Cards already inserted then stay in the book.
int CKstDBase::CardsFromBytes(const QByteArray& bytes, int nRecord) {
    std::uint32_t magic = 0, n = 0;
    if (bytes.size() < 8) return -1;
    std::memcpy(&magic, bytes.constData(), 4);
    std::memcpy(&n, bytes.constData() + 4, 4);
    if (magic != kCardBytesMagic || n > 0xFFFF) return -1;
    // Parse everything first: damaged bytes add nothing.
    std::vector<std::unique_ptr<CKstDBRecord>> cards;
    size_t pos = 8;
    for (std::uint32_t i = 0; i < n; ++i) {
        std::unique_ptr<CKstDBRecord> r(NewRecordObject());
        size_t used = 0;
        // The remaining size is passed on each time, and used never exceeds it, so pos cannot run
        // past the end. A false count fails here as soon as the bytes run out.
        if (!r->ReadBytes(bytes.constData() + pos, size_t(bytes.size()) - pos, used)) return -1;
        pos += used;
        cards.push_back(std::move(r));
    }
    const DWORD total = DWORD(cards.size());
    m_nResult = resultOk;
    OnBeginHardWork(0, total);
    // Resolved once before the loop, because a code such as recLast would mean another place after
    // every insert.
    int at = FixRecordNo(nRecord);
    DWORD done = 0;
    for (; done < total; ++done) {
        if (!WorkStep(done)) break;
        if (m_records.size() >= GetRecordMax()) {
            m_nResult = resultLimit;
            break;
        }
        OnSerializeOneRecord(kindClipCards, TRUE, cards[done].get(), done);
        // The release is needed because InsertRecord takes ownership and destroys the card itself
        // if it fails.
        const int p = InsertRecord(cards[done].release(), at, 1);
        if (p < 0) break;
        // Going on behind the card just placed keeps the order: three cards inserted at 5 end up
        // at 5, 6 and 7.
        at = p + 1;
    }
    OnEndHardWork(0, done, total);
    return int(done);
}

// ---------------------------------------------------------------- hooks

void CKstDBase::OnBeginSerialize(int, BOOL, DWORD) {}
// While text is read, FALSE discards the record at hand and ends the import.
BOOL CKstDBase::OnSerializeOneRecord(int, BOOL, CKstDBRecord*, DWORD) {
    return TRUE;
}
void CKstDBase::OnEndSerialize(int, BOOL, DWORD, DWORD) {}
// An override that does not call this one leaves m_bInHardWork unset during the run; the same goes
// for clearing it in OnEndHardWork.
void CKstDBase::OnBeginHardWork(int, DWORD) {
    m_bInHardWork = TRUE;
}
BOOL CKstDBase::OnDuringHardWork(DWORD) {
    return TRUE;
}
void CKstDBase::OnEndHardWork(int, DWORD, DWORD) {
    m_bInHardWork = FALSE;
}
void CKstDBase::OnSetFieldData(int, int, const CString&, const CString&) {}
void CKstDBase::OnSetRecordMark(int, int) {}
void CKstDBase::OnSetRecordAttr(int, int, WORD, DWORD) {}
void CKstDBase::OnInsertRecord(const CKstDBRecord*, int, int) {}
// The value returned becomes the result of InsertRecord, and CardsFromBytes places its next card
// from it. A negative one ends the loops there and in AppendRecords.
int CKstDBase::OnInsertedRecord(const CKstDBRecord*, int nRecord, int) {
    return nRecord;
}
void CKstDBase::OnRemoveRecord(const CKstDBRecord*, int, int) {}
void CKstDBase::OnSetInfo(int, int, int) {}
void CKstDBase::OnChangeFieldTitle(int, const CString&) {}
void CKstDBase::RecordUndoStep(int, int, int, int, int) {}
