/*
 * Turns postal codes, place names and telephone numbers into address records by walking the
 * dictionary from division to prefecture, city, word and the word's records. Select methods store
 * a position and drop what was loaded below it; Load methods fetch the missing levels from the top
 * down, through caches keyed by file offset that several engines can share. Lookups by code,
 * telephone, office or town empty m_pResult and fill it with the records found, and many searches
 * move the selection as they go. OpenFiles checks the headers only; LoadIndex reads the tables
 * when they are first needed.
 */
#include "postal/ZipCnv.h"

#include "platform/core/Cp932.h"
#include "platform/core/Exception.h"
#include "platform/kst/StringFuncs.h"
#include "platform/kst/Value.h"
#include "postal/ZipMatch.h"

#include <QCoreApplication>
#include <cmath>
#include <new>
#include <optional>

namespace {

// What a record shows of its address: the town without its note, the block
// numbers and the building. Records of one code that show the same (a note split
// into places: 天王（追分）, 天王（長沼）) are one address.
CString ShownAddressKey(const ZipRecord& rec) {
    CString town = rec[1];
    ExtractNote(town, TRUE);
    // The tabs keep the fields apart: without them block 1 with building 23 and block 12 with
    // building 3 would give the same key.
    return town + u'\t' + rec[3] + u'\t' + rec[4];
}

// Kept without the closing 区, which IsTokyoWard cuts off before it compares the whole remaining
// name.
constexpr const char16_t* kTokyoWards[] = {
    u"足立",   u"荒川", u"板橋", u"江戸川", u"大田", u"葛飾",   u"北",   u"江東",
    u"品川",   u"渋谷", u"新宿", u"杉並",   u"墨田", u"世田谷", u"台東", u"中央",
    u"千代田", u"豊島", u"中野", u"練馬",   u"文京", u"港",     u"目黒"};
// Ward names that also occur as wards of other cities.
constexpr const char16_t* kSharedWards[] = {u"港", u"中央", u"北"};
// The designated cities as they stand today; wards below them are words.
constexpr const char16_t* kDesignatedCities[] = {
    u"札幌", u"仙台", u"さいたま", u"千葉",   u"川崎", u"横浜", u"相模原",
    u"新潟", u"静岡", u"浜松",     u"名古屋", u"京都", u"大阪", u"堺",
    u"神戸", u"岡山", u"広島",     u"北九州", u"福岡", u"熊本"};

// Compared character for character with the dictionary's city names: FindLargeOffice finds its
// records by it, and the labels of code lookups put it in brackets.
constexpr const char* kOfficeCity = "超大口事業所";

// Parses the block at offset into an object that is not changed afterwards and can therefore be
// shared. An offset past the end, a malformed block and a lack of memory all answer null, so the
// caller cannot tell them apart.
template <class T> std::shared_ptr<const T> ReadBlock(const CZipFileMap& file, DWORD offset) {
    if (offset >= file.Size()) return nullptr;
    try {
        CZipInput in(file.Data(), file.Size());
        in.Seek(offset);
        auto block = std::make_shared<T>();
        block->Serialize(in);
        return block;
    } catch (const CZipFormatError&) {
        return nullptr;
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

// Numbers typed into the telephone fields, read as the value class reads them.
bool ReadNumber(const CString& text, long long& value) {
    double d = 0;
    // The limit keeps the conversion below within the range of long long; infinities and NaN are
    // refused as well.
    if (!CValue::StrToVal(text, d) || !std::isfinite(d) || std::fabs(d) > 1e15) return false;
    // The cast cuts toward zero, so a value a hair below a whole number is nudged over it first:
    // 2.9999999999 becomes 3, while 2.5 still becomes 2.
    d += d < 0 ? -1e-8 : 1e-9;
    value = (long long)d;
    return true;
}

} // namespace

CZipCnv::CZipCnv(LPCTSTR pszFolder, LPCTSTR pszName) {
    // A file that does not open leaves OpenFiles with a partly filled CZipShared, which is dropped
    // here. The error code survives CloseFiles, so GetErrorText can still explain the failure.
    if (!OpenFiles(pszFolder, pszName)) CloseFiles();
    // Made even when opening failed, because the lookups empty the result before they check
    // anything else.
    m_pResult = std::make_unique<CWordBlock>();
}

CZipCnv::~CZipCnv() {
    // The tables go with the last engine that holds them.
    m_pWordBlock.reset();
    m_pResult.reset();
}

// Cuts the name at its first dot and supplies the slash and the dot where they are absent: folder
// data, name addr.dic and extension kti give data/addr.kti. A null folder stands for the program's
// own directory, an empty one for the root.
void CZipCnv::MakeDicPath(CString& path, LPCTSTR pszFolder, LPCTSTR pszName, LPCTSTR pszExt) {
    CString folder =
        pszFolder ? CString(pszFolder) : CString(QCoreApplication::applicationDirPath());
    if (folder.IsEmpty() || folder[folder.GetLength() - 1] != u'/') folder += u'/';
    CString name = pszName ? CString(pszName) : CString();
    int dot = name.Find(u'.');
    if (dot >= 0) name = name.Left(dot);
    CString ext = pszExt ? CString(pszExt) : CString();
    path = folder + name;
    if (ext.IsEmpty() || ext[0] != u'.') path += u'.';
    path += ext;
}

BOOL CZipCnv::OpenFiles(LPCTSTR pszFolder, LPCTSTR pszName) {
    // An engine that is already open keeps its files, whatever folder and name are passed.
    if (IsOpen()) return TRUE;
    if (!pszFolder && !pszName) return FALSE;
    try {
        auto shared = std::make_shared<CZipShared>();
        m_shared = shared;
        m_bSharing = FALSE;
        const char* exts[] = {".kxz", ".kxi", ".kti"};
        std::shared_ptr<const CZipFileMap>* files[] = {&shared->kxz, &shared->kxi, &shared->kti};
        for (int i = 0; i < 3; ++i) {
            CString path;
            MakeDicPath(path, pszFolder, pszName, exts[i]);
            auto file = std::make_shared<CZipFileMap>();
            int cause = file->Open(path);
            if (cause != CFileException::none) {
                m_nError = errOpen;
                m_nCause = cause;
                return FALSE;
            }
            *files[i] = std::move(file);
        }
        // CTelIndex takes its own share of the mapping when it is made, so this has to follow the
        // loop that fills kti.
        shared->tel = std::make_unique<CTelIndex>(shared->kti);
        shared->head = std::make_unique<CZipHead>();
        CZipHead indexHead, telHead;
        try {
            CZipInput kxz(shared->kxz->Data(), shared->kxz->Size());
            shared->head->Serialize(kxz);
            CZipInput kxi(shared->kxi->Data(), shared->kxi->Size());
            indexHead.Serialize(kxi);
            shared->tel->ReadHeader(telHead);
        } catch (const CZipFormatError&) {
            // A file too short for its header is no dictionary of ours.
            m_nError = errBroken;
            m_bUnreadable = TRUE;
            CloseFiles();
            return FALSE;
        }
        const CZipHead& h = *shared->head;
        // The index files hold offsets into the data file, which mean something only for the data
        // they were built with; edition, build time and closing date must therefore all agree.
        auto sameEdition = [&](const CZipHead& o) {
            return o.m_strEdition == h.m_strEdition && o.m_tBuild == h.m_tBuild &&
                   o.m_strClosing == h.m_strClosing;
        };
        int code = errNone;
        // The first failing test names the error: signatures of all three files, then the data
        // file's version, then the two indexes. A data file of revision 1 beside a stale index is
        // thus reported as errDataVersion.
        if (h.m_strSignature != kZipSignature || indexHead.m_strSignature != kZipSignature ||
            telHead.m_strSignature != kZipSignature)
            code = errBroken;
        else if (h.m_wVersion != 4 || h.m_wRevision != 0)
            code = errDataVersion;
        else if (indexHead.m_wVersion != 4 || indexHead.m_wRevision != 0 || !sameEdition(indexHead))
            code = errIndexVersion;
        else if (telHead.m_wVersion != h.m_wVersion || telHead.m_wRevision != h.m_wRevision ||
                 !sameEdition(telHead))
            code = errIndexVersion;
        m_nError = code;
        if (code != errNone) CloseFiles();
        return code == errNone;
    } catch (const std::bad_alloc&) {
        m_nError = errMemory;
        CloseFiles();
        return FALSE;
    }
}

void CZipCnv::CloseFiles() {
    if (!m_shared) return;
    // A sharing engine lets go of its hold only; the owner's tables stay.
    if (!m_bSharing && m_shared.use_count() == 1) {
        m_shared->kxi.reset();
        m_shared->head.reset();
    }
    // Just the loaded blocks go; the selected positions, the error code and the result are left as
    // they are.
    m_pPrefIdx.reset();
    m_pCityIdx.reset();
    m_pWordIdx.reset();
    m_pWordBlock.reset();
    m_shared.reset();
    m_bSharing = FALSE;
}

// Runs the load at most once for all engines that share the tables. Success is remembered in
// loaded; after a failure kxi is gone, and later calls answer FALSE without another attempt.
BOOL CZipCnv::LoadIndex() {
    if (!m_shared) return FALSE;
    CZipShared& s = *m_shared;
    if (s.loaded) return TRUE;
    if (!s.kxi) return FALSE;
    try {
        // Parsed into locals and handed over together at the end, so an exception halfway leaves
        // the shared tables unset and not partly filled.
        auto zipTbl = std::make_unique<CZipTblList>();
        auto prefTbl = std::make_unique<CPrefTbl>();
        auto cityTbl = std::make_unique<CCityTbl>();
        auto kubun = std::make_unique<CKubunIdx>();
        CZipInput in(s.kxi->Data(), s.kxi->Size());
        CZipHead head;
        // The tables follow the header without offsets of their own, so they have to be read in
        // just this order.
        head.Serialize(in);
        zipTbl->Serialize(in);
        prefTbl->Serialize(in);
        kubun->Serialize(in);
        cityTbl->Serialize(in);
        s.zipTbl = std::move(zipTbl);
        s.prefTbl = std::move(prefTbl);
        s.cityTbl = std::move(cityTbl);
        s.kubun = std::move(kubun);
        s.loaded = true;
    } catch (const CZipFormatError&) {
        m_nError = errBroken;
    } catch (const std::bad_alloc&) {
        m_nError = errMemory;
    }
    // Released after success and failure alike: nothing reads the index file again, and its
    // absence is what stops a second attempt.
    s.kxi.reset();
    s.head.reset();
    return s.loaded;
}

CZipCnv* CZipCnv::ShareTables(CZipCnv* pOwner) {
    if (!pOwner || pOwner == this) return this;
    // Loading first lets both engines start from finished tables, and a failure to load reaches
    // this engine through the error code copied below.
    pOwner->LoadIndex();
    m_shared = pOwner->m_shared;
    m_nError = pOwner->m_nError;
    m_nCause = pOwner->m_nCause;
    // Set only when there are loaded tables to share; CloseFiles then leaves their contents alone.
    m_bSharing = m_shared && m_shared->loaded;
    return this;
}

void CZipCnv::GetErrorText(CString& text) const {
    // Stays as the answer for codes without a text of their own, such as errMemory, and for
    // errOpen without a cause.
    text = "変換に失敗しました";
    switch (m_nError) {
    case errDataVersion:
        text = "変換用辞書ﾌｧｲﾙのﾊﾞｰｼﾞｮﾝが違います";
        break;
    case errIndexVersion:
        text = "辞書ﾌｧｲﾙとｲﾝﾃﾞｯｸｽﾌｧｲﾙのﾊﾞｰｼﾞｮﾝが合ってません";
        break;
    case errBroken:
        text = "辞書ﾌｧｲﾙの内容が壊れています";
        break;
    case errOpen:
        switch (m_nCause) {
        case CFileException::fileNotFound:
        case CFileException::badPath:
            text = "辞書ﾌｧｲﾙが見つかりません";
            break;
        case CFileException::hardIO:
            text = "ﾊｰﾄﾞｳｴｱのｴﾗｰです";
            break;
        case CFileException::sharingViolation:
            text = "共有違反です";
            break;
        case CFileException::none:
            break;
        default:
            text = "ﾃﾞｨｽｸｴﾗｰ:辞書ﾌｧｲﾙが読み込めません";
            break;
        }
        break;
    default:
        break;
    }
}

// Top of the chain of loaders: each lower one calls the one above it first, so a caller needs only
// the level it wants. A level already held by this engine is answered at once.
BOOL CZipCnv::LoadDivisionBlock() {
    if (m_pPrefIdx) return TRUE;
    DWORD offset;
    if (!LoadIndex() || !m_shared->kubun->GetOffset(m_nDivision, offset)) return FALSE;
    auto& cache = m_shared->prefBlocks[offset];
    if (!cache) cache = ReadBlock<CPrefIdx>(*m_shared->kxz, offset);
    m_pPrefIdx = cache;
    // An empty entry is removed, so a failed read is tried again next time. The reference dies
    // with the entry, which is why the answer is taken from the member.
    if (!cache) m_shared->prefBlocks.erase(offset);
    return m_pPrefIdx != nullptr;
}

BOOL CZipCnv::LoadPrefBlock() {
    if (m_pCityIdx) return TRUE;
    DWORD offset;
    if (!LoadDivisionBlock() || !m_pPrefIdx->GetEntry(m_nPref, nullptr, &offset)) return FALSE;
    auto& cache = m_shared->cityBlocks[offset];
    if (!cache) cache = ReadBlock<CCityIdx>(*m_shared->kxz, offset);
    m_pCityIdx = cache;
    if (!cache) m_shared->cityBlocks.erase(offset);
    // SelectCity may have run before this block was there, when the city's name could not be
    // known; it is filled in now.
    RefreshName2();
    return m_pCityIdx != nullptr;
}

BOOL CZipCnv::LoadCityBlock() {
    if (m_pWordIdx) return TRUE;
    DWORD offset;
    if (!LoadPrefBlock() || !m_pCityIdx->GetOffset(m_nCity, offset)) return FALSE;
    auto& cache = m_shared->wordBlocks[offset];
    if (!cache) cache = ReadBlock<CWordIdx>(*m_shared->kxz, offset);
    m_pWordIdx = cache;
    if (!cache) m_shared->wordBlocks.erase(offset);
    // Fills in the word's name for the same reason, if the word was selected before its block was
    // loaded.
    RefreshName3();
    return m_pWordIdx != nullptr;
}

BOOL CZipCnv::LoadWordBlock() {
    if (m_pWordBlock) return TRUE;
    DWORD offset;
    if (!LoadCityBlock() || !m_pWordIdx->GetOffset(m_nWord, offset)) return FALSE;
    std::shared_ptr<const CRecLayout> cache = m_shared->Layout(offset);
    if (!cache) return FALSE;
    // The layout is shared, but the block around it belongs to this engine: the records it decodes
    // stay out of other engines' blocks.
    m_pWordBlock = std::make_unique<CWordBlock>();
    m_pWordBlock->SetLayout(cache);
    return TRUE;
}

namespace {
// Finds a block in its cache or reads it in. A failed read leaves no entry behind, so a null is
// never taken for a cached block.
template <class T>
std::shared_ptr<const T> CachedShared(std::unordered_map<DWORD, std::shared_ptr<const T>>& cache,
                                      const CZipFileMap& file, DWORD offset) {
    auto& slot = cache[offset];
    if (!slot) slot = ReadBlock<T>(file, offset);
    if (!slot) {
        cache.erase(offset);
        return nullptr;
    }
    return slot;
}

// The pointer is owned by the cache entry alone; code that keeps a block beyond the lookup uses
// CachedShared.
template <class T>
const T* Cached(std::unordered_map<DWORD, std::shared_ptr<const T>>& cache, const CZipFileMap& file,
                DWORD offset) {
    return CachedShared(cache, file, offset).get();
}
} // namespace

// Like PeekWords, reaches a place by its numbers without moving the selection, so searches can try
// many places while the loaded blocks stay.
std::shared_ptr<const CRecLayout> CZipCnv::PeekLayout(int division, int pref, int city, int word) {
    const CWordIdx* words = PeekWords(division, pref, city);
    DWORD offset;
    if (!words || !words->GetOffset(word, offset)) return nullptr;
    return m_shared->Layout(offset);
}

// Keeps two things apart: recBlocks holds the field positions of every word read so far, while
// recentLayouts lists the words allowed to keep prepared towns, latest first. With a limit of two,
// reading words A, B and C frees A's towns, and reading A again then frees B's.
std::shared_ptr<const CRecLayout> CZipShared::Layout(DWORD offset) {
    auto found = recBlocks.find(offset);
    if (found == recBlocks.end()) {
        if (!kxz || offset >= kxz->Size()) return nullptr;
        std::shared_ptr<const CRecLayout> layout;
        try {
            CZipInput in(kxz->Data(), kxz->Size());
            in.Seek(offset);
            // The list serves as a parser only: given the file, Serialize records where the fields
            // lie and decodes none of them.
            CRecList list;
            list.Serialize(in, kxz);
            layout = list.Layout();
        } catch (const CZipFormatError&) {
            return nullptr;
        } catch (const std::bad_alloc&) {
            return nullptr;
        }
        if (!layout) return nullptr;
        // The end iterator marks a layout that is not in the list of recent ones; the code below
        // depends on that mark to choose between moving a node and adding one.
        found = recBlocks.emplace(offset, CachedLayout{layout, recentLayouts.end()}).first;
    }
    CachedLayout& c = found->second;
    if (c.recent != recentLayouts.end()) {
        // Splicing moves the node without allocating, and c.recent stays valid because list
        // iterators follow their node.
        recentLayouts.splice(recentLayouts.begin(), recentLayouts, c.recent);
    } else {
        recentLayouts.push_front(offset);
        c.recent = recentLayouts.begin();
        if (recentLayouts.size() > kDecodedLayouts) {
            // The least recently used word lets go of what it decoded.
            CachedLayout& old = recBlocks[recentLayouts.back()];
            old.layout->ReleaseDecoded();
            old.recent = recentLayouts.end();
            recentLayouts.pop_back();
        }
    }
    return c.layout;
}

// Builds, on first use, one sorted list of all codes that begin with prefix, each with its path
// and record. The prefix must lie between 1 and 999. Null means that some place could not be read;
// the slot then stays empty, ZipToAddress searches word by word, and the next call tries to build
// again.
const CZipShared::CCodeIndex* CZipCnv::CodeIndex(int prefix, const CZipTbl& tbl) {
    CZipShared& s = *m_shared;
    if (s.codeIndex.empty()) s.codeIndex.resize(999);
    auto& slot = s.codeIndex[size_t(prefix - 1)];
    if (slot) return slot.get();
    auto index = std::make_unique<CZipShared::CCodeIndex>();
    // The four columns describe one place per position, so only positions present in all of them
    // count.
    size_t n =
        std::min({tbl.m_kubun.size(), tbl.m_pref.size(), tbl.m_city.size(), tbl.m_word.size()});
    std::vector<WORD> records;
    // Path numbers are stored in 16 bits, which bounds how many places an index can hold.
    for (size_t p = 0; p < n && index->paths.size() < 0xFFFF; ++p) {
        const int d = tbl.m_kubun[p], pr = tbl.m_pref[p], c = tbl.m_city[p], w = tbl.m_word[p];
        const CWordIdx* words = PeekWords(d, pr, c);
        DWORD listOffset;
        if (!words || !words->GetOffset(w, listOffset)) return nullptr;
        std::shared_ptr<const CRecLayout> layout = s.Layout(listOffset);
        if (!layout) return nullptr;
        // The number this place gets if it is kept. A place without a matching record is not
        // pushed, and the next one then takes the same number.
        const uint16_t path = uint16_t(index->paths.size());
        bool any = false;
        // Records of one code that read the same (a note split into places:
        // 天王（追分）, 天王（長沼）) are one address: the first stands for all.
        const auto& codes = layout->Codes();
        uint32_t runCode = 0;
        std::vector<CString> runKeys;
        ZipRecord rec;
        for (size_t k = 0; k < codes.size(); ++k) {
            const auto [code, record] = codes[k];
            // Code 1000001 belongs to prefix 100. Records past 65535 do not fit the entry's 16-bit
            // field and are left out.
            if (code / 10000 != uint32_t(prefix) || record > 0xFFFF) continue;
            // The codes are sorted, so records of one code stand together and the keys already
            // seen can be dropped when the code changes.
            if (code != runCode) {
                runCode = code;
                runKeys.clear();
                // A code of one record is kept without reading it.
                if (k + 1 == codes.size() || codes[k + 1].first != code) {
                    index->entries.push_back({code, path, uint16_t(record)});
                    any = true;
                    continue;
                }
            }
            if (!layout->Decode(record, rec)) continue;
            CString key = ShownAddressKey(rec);
            if (std::find(runKeys.begin(), runKeys.end(), key) != runKeys.end()) continue;
            runKeys.push_back(key);
            index->entries.push_back({code, path, uint16_t(record)});
            any = true;
        }
        if (!any) continue;
        // The label: prefecture, city (an office's pseudo-city in brackets) and word.
        CString label;
        int tblIndex = -1;
        DWORD offset;
        // The blocks are held by shared pointers so that SelectPath can install them later without
        // another search. One offset variable serves the whole chain: each step reads the value
        // the step before it wrote.
        std::shared_ptr<const CPrefIdx> prefs =
            s.kubun->GetOffset(d, offset) ? CachedShared(s.prefBlocks, *s.kxz, offset) : nullptr;
        std::shared_ptr<const CCityIdx> cities = prefs && prefs->GetEntry(pr, &tblIndex, &offset)
                                                     ? CachedShared(s.cityBlocks, *s.kxz, offset)
                                                     : nullptr;
        DWORD wordsOffset;
        std::shared_ptr<const CWordIdx> wordsHeld =
            cities && cities->GetOffset(c, wordsOffset)
                ? CachedShared(s.wordBlocks, *s.kxz, wordsOffset)
                : nullptr;
        if (!wordsHeld) return nullptr;
        s.prefTbl->GetName(tblIndex, label);
        CString city, word;
        cities->GetEntry(c, &city, nullptr, nullptr);
        words->GetEntry(w, &word, nullptr, nullptr);
        // Has to give the same text as the label built in ZipToAddress, since either way may
        // answer the same code. An office reads as prefecture, bracketed pseudo-city and word.
        bool office = city == kOfficeCity;
        if (office) label += " [";
        label += city;
        if (office) label += "] ";
        label += word;
        index->paths.push_back({d, pr, c, w, listOffset, label, prefs, cities, wordsHeld, layout});
    }
    // Stable, so entries that compare equal stay in the order of the prefix's places.
    std::stable_sort(index->entries.begin(), index->entries.end());
    size_t at = 0;
    // Entry h says where the codes with middle digits h begin: 1000123 has 123 as its last four
    // digits and falls under 1. The extra entry 100 holds the end, so the range h to h + 1 exists
    // for 99 too.
    for (uint32_t h = 0; h <= 100; ++h) {
        while (at < index->entries.size() && index->entries[at].code % 10000 / 100 < h)
            ++at;
        index->hundreds[h] = uint32_t(h == 100 ? index->entries.size() : at);
    }
    // Stored only when complete; each early return above leaves the slot empty.
    slot = std::move(index);
    return slot.get();
}

// Searches just the codes that share the two middle digits: 1000123 looks between hundreds[1] and
// hundreds[2]. A code that is absent gives an empty range, with both pointers equal.
std::pair<const CZipShared::CCodeIndex::Entry*, const CZipShared::CCodeIndex::Entry*>
CZipShared::CCodeIndex::Find(uint32_t code) const {
    const uint32_t h = code % 10000 / 100;
    const Entry* first = entries.data() + hundreds[h];
    const Entry* last = entries.data() + hundreds[h + 1];
    return std::equal_range(first, last, Entry{code, 0, 0});
}

// Goes from the top down, because each Select drops the levels below it. SelectPref also takes the
// prefecture's name from m_pPrefIdx, so that block has to be in place before the call.
void CZipCnv::SelectPath(const CZipShared::CCodeIndex::Path& path) {
    // What LoadDivisionBlock, LoadPrefBlock and LoadCityBlock would find, taken
    // from the path.
    SelectDivision(path.division);
    if (!m_pPrefIdx) m_pPrefIdx = path.prefs;
    SelectPref(path.pref);
    // An unchanged position keeps its loaded block, so the path's block is needed only where none
    // is held.
    if (!m_pCityIdx) {
        m_pCityIdx = path.cities;
        RefreshName2();
    }
    SelectCity(path.city);
    if (!m_pWordIdx) {
        m_pWordIdx = path.words;
        RefreshName3();
    }
    SelectWord(path.word);
}

// Loads the index when necessary and goes through the same caches as the Load methods, so a place
// visited here is found at once when it is selected later.
const CWordIdx* CZipCnv::PeekWords(int division, int pref, int city) {
    if (!LoadIndex()) return nullptr;
    CZipShared& s = *m_shared;
    DWORD offset;
    if (!s.kubun->GetOffset(division, offset)) return nullptr;
    const CPrefIdx* prefs = Cached(s.prefBlocks, *s.kxz, offset);
    if (!prefs || !prefs->GetEntry(pref, nullptr, &offset)) return nullptr;
    const CCityIdx* cities = Cached(s.cityBlocks, *s.kxz, offset);
    if (!cities || !cities->GetOffset(city, offset)) return nullptr;
    return Cached(s.wordBlocks, *s.kxz, offset);
}

namespace {

bool IsBlank(QChar c) {
    return c == u' ' || c == u'　' || c == u'\t';
}

qsizetype SkipBlanks(const QString& s, qsizetype i) {
    while (i < s.size() && IsBlank(s[i]))
        ++i;
    return i;
}

// Parts of one text in their normal forms, each made once: every name of a block
// is tried against the same few parts after the city.
class CNormalParts {
public:
    explicit CNormalParts(const QString& s) : m_s(s) {}
    // The reference holds until a call with another start or a greater length, since either may
    // clear or move the stored parts. The text given to the constructor is held by reference and
    // must outlive this object.
    const CString& Get(qsizetype i, qsizetype len) {
        if (i != m_at) {
            m_at = i;
            m_parts.clear();
        }
        if (size_t(len) >= m_parts.size()) m_parts.resize(size_t(len) + 1);
        std::optional<CString>& part = m_parts[size_t(len)];
        if (!part) {
            part.emplace(m_s.mid(i, len));
            NormaliseName(*part);
        }
        return *part;
    }

private:
    const QString& m_s;
    qsizetype m_at = -1;
    std::vector<std::optional<CString>> m_parts;
};

// Characters of s from i that spell name, as written or, given the name's normal
// form, normalised; 0 when they do not.
qsizetype NameAt(const QString& s, qsizetype i, const CString& name, const CString* key,
                 CNormalParts* parts) {
    // An empty name matches nothing, so zero always means no match. When key is given, parts has
    // to be given too.
    const QString& n = name.q();
    if (n.isEmpty()) return 0;
    if (QStringView(s).mid(i).startsWith(n)) return n.size();
    if (!key) return 0;
    // A normal form can differ in length from what was typed, so a name of three characters is
    // tried against parts of two, three and four.
    for (qsizetype len = std::max<qsizetype>(1, n.size() - 1); len <= n.size() + 1; ++len) {
        if (i + len > s.size()) break;
        if (parts->Get(i, len) == *key) return len;
    }
    return 0;
}

// Characters of rest that name the longest town of the records; parts holds rest's
// leading parts in their normal forms.
qsizetype LongestTown(const CRecLayout* layout, const QString& rest, CNormalParts& parts) {
    if (!layout || rest.isEmpty()) return 0;
    qsizetype best = 0;
    // Asked for first and at full length on purpose: the shorter parts requested below then never
    // enlarge the store, and this reference stays valid through the loop.
    const CString& typed = parts.Get(0, rest.size());
    const CTownList& towns = layout->Towns();
    for (size_t i = 0; i < towns.size(); ++i) {
        const QStringView base = towns[i].base;
        if (base.isEmpty() || base.size() <= best || !typed.q().startsWith(base)) continue;
        // Back to characters as typed: the shortest part whose normal form is the town.
        for (qsizetype len = std::max<qsizetype>(1, base.size() - 2); len <= rest.size(); ++len) {
            const CString& part = parts.Get(0, len);
            if (part.q() == base) {
                best = std::max(best, len);
                break;
            }
            if (part.GetLength() > base.size()) break;
        }
    }
    return best;
}

} // namespace

// Reads text as city, word and town within the selected prefecture, trying every city name at the
// start and every word name after it. The best-scoring reading goes to out; its rest begins with
// the town, which takes up townLength characters. The selection does not move. FALSE when no city
// fits.
BOOL CZipCnv::SplitPlace(const CString& text, CPlaceSplit& out) {
    out = CPlaceSplit();
    if (m_nDivision < 0 || m_nPref < 0 || !LoadPrefBlock()) return FALSE;
    const QString s = text.q();
    const qsizetype from = SkipBlanks(s, 0);
    int bestScore = -1;
    const CCityIdx& cities = *m_pCityIdx;
    CNormalParts cityParts(s), wordParts(s);
    // Names as written first; their normal forms only when none is written so.
    for (int pass = 0; pass < 2 && bestScore < 0; ++pass)
        for (int c = 0; c < cities.GetCount(); ++c) {
            // Just the city name depends on the pass; word names may match in their normal form in
            // both.
            qsizetype cityLen =
                NameAt(s, from, cities.m_names[size_t(c)],
                       pass == 1 ? &cities.NormalisedNames()[size_t(c)] : nullptr, &cityParts);
            if (cityLen == 0) continue;
            const qsizetype afterCity = SkipBlanks(s, from + cityLen);
            const CWordIdx* words = PeekWords(m_nDivision, m_nPref, c);
            if (!words) continue;
            // The rest after a city or word, with its parts' normal forms, made once
            // for each place it starts at.
            qsizetype restAt = -1;
            QString rest;
            std::optional<CNormalParts> restParts;
            auto consider = [&](int w, qsizetype end) {
                const qsizetype at = SkipBlanks(s, end);
                // Several words may end at the same place. Their rest and its normal forms are
                // made once and used again for each word's towns.
                if (at != restAt) {
                    restAt = at;
                    rest = s.mid(at);
                    // The old parts belong to the former rest, whose contents have just been
                    // replaced, so the cache has to be made anew.
                    restParts.emplace(rest);
                }
                qsizetype town = w < 0 ? 0
                                       : LongestTown(PeekLayout(m_nDivision, m_nPref, c, w).get(),
                                                     rest, *restParts);
                // A named word counts over none; a longer reading over a shorter one.
                int score = int(end - from + town) * 2 + (w >= 0 ? 1 : 0);
                if (score <= bestScore) return;
                bestScore = score;
                out.city = c;
                out.word = w;
                out.cityName = cities.m_names[size_t(c)];
                out.wordName = w >= 0 ? words->m_names[size_t(w)] : CString();
                out.rest = CString(rest);
                out.townLength = int(town);
            };
            bool named = false;
            for (int w = 0; w < words->GetCount(); ++w) {
                const CString& word = words->m_names[size_t(w)];
                // A city with an unnamed word has no word level in the text, so the reading goes
                // straight on after the city's name.
                if (word.IsEmpty()) {
                    consider(w, from + cityLen);
                    continue;
                }
                qsizetype wordLen =
                    NameAt(s, afterCity, word, &words->NormalisedNames()[size_t(w)], &wordParts);
                if (wordLen == 0) continue;
                named = true;
                consider(w, afterCity + wordLen);
            }
            // Without a spelled word the city alone is still an answer, with -1 for the word. A
            // first word without a name was already considered above.
            if (!named && words->GetCount() > 0 && !words->m_names[0].IsEmpty())
                consider(-1, from + cityLen);
        }
    return out.city >= 0;
}

// The names in m_selNames stand for division, prefecture, city and word, 0 to 3. An entry stays
// empty while the block that holds the name is not loaded.
void CZipCnv::RefreshName2() {
    m_selNames[2].Empty();
    if (m_pCityIdx) m_pCityIdx->GetEntry(m_nCity, &m_selNames[2], nullptr, nullptr);
}

void CZipCnv::RefreshName3() {
    m_selNames[3].Empty();
    if (m_pWordIdx) m_pWordIdx->GetEntry(m_nWord, &m_selNames[3], nullptr, nullptr);
}

// Hands out the shared table itself, not a copy: the pointer is good only while the tables are
// held, and null when they cannot be loaded.
int CZipCnv::GetDivisionList(const std::vector<CString>*& pNames) {
    pNames = nullptr;
    if (!LoadIndex()) return 0;
    pNames = &m_shared->kubun->m_names;
    return m_shared->kubun->GetCount();
}

// Names and marks run parallel, one for each position that SelectPref accepts. The position is not
// the prefecture's index in the table, which is looked up as tbl.
int CZipCnv::GetPrefList(std::vector<CString>* pNames, CString* pMarks) {
    if (pNames) pNames->clear();
    if (pMarks) pMarks->Empty();
    if (m_nDivision < 0 || !LoadDivisionBlock()) return 0;
    int n = m_pPrefIdx->GetCount();
    for (int i = 0; i < n; ++i) {
        int tbl = -1;
        m_pPrefIdx->GetEntry(i, &tbl, nullptr);
        CString name;
        // A prefecture without a mark keeps this blank, so the marks stay in step with the names.
        char16_t mark = ' ';
        m_shared->prefTbl->GetName(tbl, name);
        m_shared->prefTbl->GetMark(tbl, mark);
        if (pNames) pNames->push_back(name);
        if (pMarks) *pMarks += mark;
    }
    return n;
}

int CZipCnv::GetCityList(std::vector<CString>* pNames, CString* pMarks) {
    if (pNames) pNames->clear();
    if (pMarks) pMarks->Empty();
    if (m_nPref < 0 || !LoadPrefBlock()) return 0;
    int n = m_pCityIdx->GetCount();
    if (pNames) pNames->assign(m_pCityIdx->m_names.begin(), m_pCityIdx->m_names.begin() + n);
    if (pMarks)
        for (int i = 0; i < n; ++i)
            *pMarks += m_pCityIdx->GetMark(i);
    return n;
}

int CZipCnv::GetWordList(std::vector<CString>* pNames, CString* pMarks) {
    if (pNames) pNames->clear();
    if (pMarks) pMarks->Empty();
    if (m_nCity < 0 || !LoadCityBlock()) return 0;
    int n = m_pWordIdx->GetCount();
    if (pNames) pNames->assign(m_pWordIdx->m_names.begin(), m_pWordIdx->m_names.begin() + n);
    if (pMarks)
        for (int i = 0; i < n; ++i)
            *pMarks += m_pWordIdx->GetMark(i);
    return n;
}

// A null block means that no word is selected or that it cannot be read; zero with a block means
// an empty word. The block belongs to the engine and goes when another place is selected.
int CZipCnv::GetRecords(CWordBlock*& pBlock) {
    pBlock = nullptr;
    if (m_nDivision < 0 || m_nPref < 0 || m_nCity < 0 || m_nWord < 0 || !LoadWordBlock()) return 0;
    pBlock = m_pWordBlock.get();
    return pBlock->GetCount();
}

BOOL CZipCnv::GetPrefName(CString& name) {
    name.Empty();
    int tbl = -1;
    if (m_nPref < 0 || !LoadDivisionBlock() || !m_pPrefIdx->GetEntry(m_nPref, &tbl, nullptr))
        return FALSE;
    return m_shared->prefTbl->GetName(tbl, name);
}

BOOL CZipCnv::GetCityName(CString& name) {
    name.Empty();
    if (m_nCity < 0 || !LoadPrefBlock()) return FALSE;
    return m_pCityIdx->GetEntry(m_nCity, &name, nullptr, nullptr);
}

BOOL CZipCnv::GetWordName(CString& name) {
    name.Empty();
    if (m_nWord < 0 || !LoadCityBlock()) return FALSE;
    return m_pWordIdx->GetEntry(m_nWord, &name, nullptr, nullptr);
}

void CZipCnv::SelectDivision(int n) {
    // The same number again keeps the loaded blocks and the positions below it, which saves
    // searches from reading them anew.
    if (n == m_nDivision) return;
    m_pPrefIdx.reset();
    m_pCityIdx.reset();
    m_pWordIdx.reset();
    m_pWordBlock.reset();
    // Lower positions count within the one above, so they mean nothing once it changes.
    m_nPref = m_nCity = m_nWord = -1;
    m_nDivision = n;
    for (CString& s : m_selNames)
        s.Empty();
    // Selecting does not load the tables, so the name stays empty when they are not there yet.
    if (n >= 0 && m_shared && m_shared->loaded) m_shared->kubun->GetName(n, m_selNames[0]);
}

void CZipCnv::SelectPref(int n) {
    if (n == m_nPref) return;
    m_pCityIdx.reset();
    m_pWordIdx.reset();
    m_pWordBlock.reset();
    m_nCity = m_nWord = -1;
    m_nPref = n;
    m_selNames[1].Empty();
    m_selNames[2].Empty();
    m_selNames[3].Empty();
    int tbl = -1;
    // The name is found only when the division's block is loaded; callers that need it call
    // LoadDivisionBlock between the two selections.
    if (m_pPrefIdx && m_pPrefIdx->GetEntry(n, &tbl, nullptr))
        m_shared->prefTbl->GetName(tbl, m_selNames[1]);
}

void CZipCnv::SelectCity(int n) {
    if (n == m_nCity) return;
    m_pWordIdx.reset();
    m_pWordBlock.reset();
    m_nWord = -1;
    m_nCity = n;
    m_selNames[3].Empty();
    RefreshName2();
}

void CZipCnv::SelectWord(int n) {
    if (n == m_nWord) return;
    m_pWordBlock.reset();
    m_nWord = n;
}

BOOL CZipCnv::SelectPrefByName(const CString& name) {
    int kubun, pos;
    // The table knows a prefecture by division and position within it, the two numbers that the
    // Select methods take.
    if (!LoadIndex() || !m_shared->prefTbl->Find(name, &kubun, &pos)) return FALSE;
    SelectDivision(kubun);
    LoadDivisionBlock();
    SelectPref(pos);
    return TRUE;
}

BOOL CZipCnv::SelectPrefByTblIndex(int i) {
    int kubun, pos;
    if (!LoadIndex() || !m_shared->prefTbl->GetKubunPos(i, &kubun, &pos)) return FALSE;
    SelectDivision(kubun);
    LoadDivisionBlock();
    SelectPref(pos);
    return TRUE;
}

// TRUE says that a division and a prefecture were selected, not that city n exists; a wrong number
// shows when the next level is loaded.
BOOL CZipCnv::SetCity(int n) {
    if (m_nDivision < 0 || m_nPref < 0) return FALSE;
    LoadPrefBlock();
    SelectCity(n);
    return TRUE;
}

BOOL CZipCnv::SetWord(int n) {
    if (m_nDivision < 0 || m_nPref < 0 || m_nCity < 0) return FALSE;
    LoadCityBlock();
    SelectWord(n);
    return TRUE;
}

int CZipCnv::GetPrefTblCount() {
    return LoadIndex() ? m_shared->prefTbl->GetCount() : 0;
}

// Answers 1 with the city selected, 0 when no city has the name, -1 when the single hit cannot be
// selected, and otherwise the number of cities that share the name. With a prefecture selected the
// search stays inside it; without one the city table gives the hits of the whole country.
int CZipCnv::SelectCityByName(const CString& name, std::vector<CString>* pCandidates,
                              LPCTSTR pszTown) {
    if (!LoadIndex()) return 0;
    if (m_nDivision >= 0 && m_nPref >= 0) {
        std::vector<CString> cities;
        int n = GetCityList(&cities, nullptr);
        CString key = name;
        NormaliseName(key);
        for (int i = 0; i < n; ++i) {
            CString c = cities[size_t(i)];
            NormaliseName(c);
            if (c == key) {
                SelectCity(i);
                LoadCityBlock();
                return 1;
            }
        }
        return 0;
    }
    std::vector<BYTE> prefs, positions;
    int hits = m_shared->cityTbl->Collect(name, prefs, positions);
    if (hits == 0) return 0;
    // Turns a hit, which is a prefecture-table index and a city position, into the selection. The
    // levels are loaded in between so that the names are filled in as well.
    auto selectHit = [&](int h) {
        if (!SelectPrefByTblIndex(prefs[size_t(h)])) return false;
        LoadPrefBlock();
        SelectCity(positions[size_t(h)]);
        LoadCityBlock();
        return true;
    };
    if (hits == 1) return selectHit(0) ? 1 : -1;
    // Without a list for the candidates the caller just learns the count, and the selection stays
    // untouched.
    if (!pCandidates) return hits;
    CString town = pszTown ? CString(pszTown) : CString();
    // A town can decide between cities of one name: each is selected in turn and its words are
    // compared with the town. The first that fits wins and stays selected.
    if (!town.IsEmpty()) {
        CString key = town;
        NormaliseName(key);
        for (int h = 0; h < hits; ++h) {
            if (!selectHit(h)) continue;
            std::vector<CString> words;
            int n = GetWordList(&words, nullptr);
            for (int w = 0; w < n; ++w) {
                CString word = words[size_t(w)];
                NormaliseName(word);
                if (word == key) return 1;
            }
            // A city with one unnamed word has its towns in the records, so they are searched
            // there. This overwrites m_pResult.
            if (n == 1 && words[0].IsEmpty()) {
                SelectWord(0);
                // The town must be one of the city's own, not its whole-city record
                // (府中市府川町 is Hiroshima's, not Tokyo's).
                if (FindRecords(town, CString(), CString()) > 0 &&
                    !(*m_pResult->GetRecord(0))[1].IsEmpty())
                    return 1;
            }
        }
    }
    pCandidates->clear();
    // One prefecture name for each hit, in the order of the hits, for the caller to choose from.
    for (int h = 0; h < hits; ++h) {
        CString pref;
        m_shared->prefTbl->GetName(prefs[size_t(h)], pref);
        pCandidates->push_back(pref);
    }
    // The trials above may have left some city selected; an undecided search must not pass for a
    // choice.
    SelectDivision(-1);
    return hits;
}

BOOL CZipCnv::SelectWordByName(const CString& name) {
    if (m_nDivision < 0 || m_nPref < 0 || m_nCity < 0) return FALSE;
    std::vector<CString> words;
    int n = GetWordList(&words, nullptr);
    CString key = name;
    NormaliseName(key);
    for (int i = 0; i < n; ++i) {
        CString w = words[size_t(i)];
        NormaliseName(w);
        if (w == key) {
            SelectWord(i);
            // SelectWord does not fetch the name, so it is refreshed here once the position is
            // set.
            RefreshName3();
            return TRUE;
        }
    }
    return FALSE;
}

// Finds the table of places for a three-digit prefix. Leading characters that are not digits are
// skipped: T100-0001 gives 100 and slot 99. Seven digits in a row exceed 999 and are refused, so
// the caller has to split the code first.
BOOL CZipCnv::LookupZip3(const CString& text, const CZipTbl** ppTbl) {
    *ppTbl = nullptr;
    if (!LoadIndex()) return FALSE;
    QString s = StringToHan(text).q();
    qsizetype i = 0;
    while (i < s.size() && !(s[i] >= u'0' && s[i] <= u'9'))
        ++i;
    int value = 0;
    int digits = 0;
    // Nine digits at most, so that the value cannot overflow an int.
    while (i < s.size() && s[i] >= u'0' && s[i] <= u'9' && digits < 9) {
        value = value * 10 + (s[i++].unicode() - u'0');
        ++digits;
    }
    if (value < 1 || value > 999) return FALSE;
    const CZipTbl* tbl = m_shared->zipTbl->GetAt(value - 1);
    if (!tbl || tbl->m_kubun.empty()) return FALSE;
    *ppTbl = tbl;
    return TRUE;
}

// Answers a code in one of two ways. A plain seven-digit code goes through the prefix's index;
// shorter and old-form codes, and prefixes whose index could not be built, go through the prefix's
// places one by one. Both leave the last matching place selected.
BOOL CZipCnv::ZipToAddress(const CString& first3, const CString& rest, BOOL bFirst3Only,
                           BOOL bOldForm) {
    m_pResult->RemoveAll();
    // Seven digits: one search of the prefix's code index, nothing allocated once
    // the index and the records are at hand.
    if (!bOldForm && !bFirst3Only && first3.GetLength() == 3 && rest.GetLength() == 4 &&
        LoadIndex()) {
        uint32_t code = 0;
        bool digits = true;
        for (int k = 0; digits && k < 7; ++k) {
            char16_t c = k < 3 ? first3[k] : rest[k - 3];
            digits = c >= u'0' && c <= u'9';
            code = code * 10 + uint32_t(c - u'0');
        }
        const int prefix = int(code / 10000);
        // Prefix 000 has no slot, as the table starts at 1.
        const CZipTbl* tbl = digits && prefix >= 1 ? m_shared->zipTbl->GetAt(prefix - 1) : nullptr;
        if (!digits || !tbl || tbl->m_kubun.empty()) return FALSE;
        if (const CZipShared::CCodeIndex* index = CodeIndex(prefix, *tbl)) {
            auto [from, to] = index->Find(code);
            // The index holds one entry for records of a code that read the same.
            const CZipShared::CCodeIndex::Path* last = nullptr;
            for (auto it = from; it != to; ++it) {
                const auto& path = index->paths[it->path];
                // Only the layout and record number are noted here; the text is decoded when the
                // caller reads the record.
                if (m_pResult->AddDecoded(path.layout, it->record, path.label)) last = &path;
            }
            // Selecting once after the loop spares the block changes that a selection for each
            // entry would cost.
            if (last) SelectPath(*last);
            return m_pResult->GetCount() > 0;
        }
    }
    const CZipTbl* tbl = nullptr;
    if (LookupZip3(first3, &tbl)) {
        size_t n = std::min(
            {tbl->m_kubun.size(), tbl->m_pref.size(), tbl->m_city.size(), tbl->m_word.size()});
        std::vector<WORD> matches;
        // A seven-digit code is looked up in each word's code index first, so that
        // only the words that hold it are selected.
        uint32_t code = 0;
        // True here only when the code index could not be built; other seven-digit codes have been
        // answered above.
        bool exact = !bOldForm && !bFirst3Only && first3.GetLength() == 3 && rest.GetLength() == 4;
        for (int k = 0; exact && k < 7; ++k) {
            char16_t c = k < 3 ? first3[k] : rest[k - 3];
            exact = c >= u'0' && c <= u'9';
            code = code * 10 + uint32_t(c - u'0');
        }
        for (size_t p = 0; p < n; ++p) {
            if (exact) {
                std::shared_ptr<const CRecLayout> layout =
                    PeekLayout(tbl->m_kubun[p], tbl->m_pref[p], tbl->m_city[p], tbl->m_word[p]);
                // A place that cannot be read ends the search, and records already found stay in
                // the result.
                if (!layout) break;
                matches.clear();
                layout->FindCode7(code, matches);
                if (matches.empty()) continue;
            }
            // Each level is loaded before the next is selected, so that the names used for the
            // label below are there.
            SelectDivision(tbl->m_kubun[p]);
            if (!LoadDivisionBlock()) break;
            SelectPref(tbl->m_pref[p]);
            if (!LoadPrefBlock()) break;
            SelectCity(tbl->m_city[p]);
            if (!LoadCityBlock()) break;
            SelectWord(tbl->m_word[p]);
            if (!LoadWordBlock()) break;
            if (MatchZipRecords(first3, rest, bFirst3Only, bOldForm, &matches,
                                m_pWordBlock.get()) <= 0)
                continue;
            // Records of one code that read the same (a note split into places:
            // 天王（追分）, 天王（長沼）) are one address: the first stands for all.
            if (matches.size() > 1) {
                std::vector<CString> shown;
                size_t kept = 0;
                for (WORD m : matches) {
                    const ZipRecord* rec = m_pWordBlock->GetRecord(m);
                    if (!rec) continue;
                    CString key = ShownAddressKey(*rec);
                    if (std::find(shown.begin(), shown.end(), key) != shown.end()) continue;
                    shown.push_back(key);
                    // Compacts in place: kept never runs ahead of the element being read, so no
                    // unread match is overwritten.
                    matches[kept++] = m;
                }
                matches.resize(kept);
            }
            CString label = m_selNames[1];
            CString city, word;
            GetCityName(city);
            GetWordName(word);
            bool office = city == kOfficeCity;
            if (office) label += " [";
            label += city;
            if (office) label += "] ";
            label += word;
            std::vector<CString> labels(matches.size(), label);
            AddRecords(&matches, &labels);
        }
    }
    if (m_pResult->GetCount() == 0) {
        m_pResult->RemoveAll();
        return FALSE;
    }
    return TRUE;
}

// The indices count within the selected word's block, so its selection must not change between the
// search and this call. Records are copied into the result, which therefore outlives the block.
int CZipCnv::AddRecords(const std::vector<WORD>* pIndices, const std::vector<CString>* pLabels) {
    if (!pIndices || !m_pWordBlock) return 0;
    int added = 0;
    for (size_t i = 0; i < pIndices->size(); ++i) {
        const ZipRecord* rec = m_pWordBlock->GetRecord((*pIndices)[i]);
        if (!rec) continue;
        // Taken by the position in pIndices and not by the number added, so a skipped record does
        // not shift the labels after it.
        const CString* label = (pLabels && i < pLabels->size()) ? &(*pLabels)[i] : nullptr;
        m_pResult->AddRecord(rec, -1, label);
        ++added;
    }
    return added;
}

int CZipCnv::FindRecords(const CString& town, const CString& block, const CString& building) {
    m_pResult->RemoveAll();
    CWordBlock* records = nullptr;
    // Only a missing block is an error and answers -1; an empty word goes on and answers 0.
    if (GetRecords(records) == 0 && !records) return -1;
    std::vector<WORD> indices;
    records->FindBestRecords(town, block, building, &indices);
    return AddRecords(&indices, nullptr);
}

// Looks for a word named town in the selected prefecture and answers 2 with that word selected, or
// 0. The first match wins. After a failed search the selection may rest on the last city tried.
int CZipCnv::FindTownInPref(int* pCity, int* pWord, const CString& town) {
    if (m_nDivision < 0 || m_nPref < 0) return 0;
    std::vector<CString> cities;
    int n = GetCityList(&cities, nullptr);
    bool ward = town.q().endsWith(u'区');
    CString key = town;
    NormaliseName(key);
    for (int c = 0; c < n; ++c) {
        // A name ending in 区 is sought only below cities ending in 市; other names only below
        // places that do not end so.
        if (cities[size_t(c)].q().endsWith(u'市') != ward) continue;
        SelectCity(c);
        std::vector<CString> words;
        int w = GetWordList(&words, nullptr);
        if (w == 0) break;
        for (int i = 0; i < w; ++i) {
            CString name = words[size_t(i)];
            NormaliseName(name);
            if (name == key) {
                SelectWord(i);
                RefreshName3();
                if (pCity) *pCity = c;
                if (pWord) *pWord = i;
                return 2;
            }
        }
    }
    return 0;
}

// Lists the places in the whole country that bear the name, as three parallel lists of prefecture,
// city and town. A single hit is also selected. The search runs through the prefectures by
// selecting them, so an earlier selection is lost.
int CZipCnv::FindTown(CString town, CString rest, std::vector<CString>* pPrefs,
                      std::vector<CString>* pCities, std::vector<CString>* pTowns) {
    pPrefs->clear();
    pCities->clear();
    pTowns->clear();
    if (!LoadIndex()) return 0;
    // A name given only in rest is treated as the town, and nothing is left to check against the
    // records.
    if (town.IsEmpty() && !rest.IsEmpty()) {
        town = rest;
        rest.Empty();
    }
    int tokyoOnly = 0;
    bool ward = IsTokyoWard(town, &tokyoOnly);
    int tokyo = -1;
    const CPrefTbl& prefs = *m_shared->prefTbl;
    for (int i = 0; i < prefs.GetCount(); ++i) {
        CString name;
        prefs.GetName(i, name);
        if (name.q().startsWith(u"東京")) {
            tokyo = i;
            break;
        }
    }
    // A ward name found in Tokyo only needs no search: the selection carries the answer, and the
    // lists stay empty with a count of 0.
    if (ward && tokyoOnly && tokyo >= 0) {
        SelectPrefByTblIndex(tokyo);
        SelectCityByName(town, nullptr, nullptr);
        return 0;
    }
    for (int i = 0; i < prefs.GetCount(); ++i) {
        if (!SelectPrefByTblIndex(i)) continue;
        CString prefName;
        prefs.GetName(i, prefName);
        // In Tokyo a ward stands at the level of a city, elsewhere at that of a word. Shared names
        // such as 港区 therefore get their Tokyo entry here, with an empty town, and the other
        // prefectures go through FindTownInPref.
        if (ward && !tokyoOnly && prefName.q().startsWith(u"東京")) {
            bool found = false;
            if (SelectCityByName(town, nullptr, nullptr) == 1 && !rest.IsEmpty()) {
                SelectWord(0);
                CWordBlock* records = nullptr;
                if (GetRecords(records) > 0) {
                    std::vector<WORD> indices;
                    for (int r = 0; r < records->GetCount() && !found; ++r)
                        found = ScoreRecord(rest, CString(), CString(), records->GetRecord(r)) > 0;
                }
                // A rest that fits one of the ward's records settles the question: earlier hits
                // are dropped and Tokyo remains the single answer.
                if (found) {
                    pPrefs->clear();
                    pCities->clear();
                    pTowns->clear();
                }
            }
            pPrefs->push_back(prefName);
            pCities->push_back(town);
            pTowns->push_back(CString());
            if (found) break;
            continue;
        }
        int city = -1, word = -1;
        if (FindTownInPref(&city, &word, town) == 2) {
            CString cityName;
            GetCityName(cityName);
            pPrefs->push_back(prefName);
            pCities->push_back(cityName);
            pTowns->push_back(town);
        }
    }
    // The loop may have moved on to later prefectures, so the one hit is selected again by its
    // names.
    if (pPrefs->size() == 1) {
        SelectPrefByName((*pPrefs)[0]);
        SelectCityByName((*pCities)[0], nullptr, nullptr);
    }
    return int(pPrefs->size());
}

// Goes through the office pseudo-city of each prefecture and collects the records whose name
// contains the typed one. Company forms are stripped on both sides first, so they play no part in
// the comparison.
int CZipCnv::FindLargeOffice(const CString& name, CZipCnv*) {
    m_pResult->RemoveAll();
    if (!LoadIndex()) return 0;
    const CString typed = StripCompanyForm(name);
    const CPrefTbl& prefs = *m_shared->prefTbl;
    for (int i = 0; i < prefs.GetCount(); ++i) {
        if (!SelectPrefByTblIndex(i)) continue;
        std::vector<CString> cities;
        int n = GetCityList(&cities, nullptr);
        for (int c = 0; c < n; ++c) {
            if (cities[size_t(c)] != kOfficeCity) continue;
            SelectCity(c);
            SelectWord(0);
            CWordBlock* records = nullptr;
            DWORD offset = 0;
            if (GetRecords(records) > 0 && m_pWordIdx->GetOffset(0, offset)) {
                std::vector<CString>& names = m_shared->officeNames[offset];
                // A differing size means that the names were not made yet. They are stored in the
                // shared tables under the record list's offset, so engines sharing them strip each
                // list once.
                if (names.size() != size_t(records->GetCount())) {
                    names.clear();
                    for (int r = 0; r < records->GetCount(); ++r)
                        names.push_back(StripCompanyForm((*records->GetRecord(r))[4]));
                }
                std::vector<WORD> indices;
                for (int r = 0; r < records->GetCount(); ++r)
                    if (names[size_t(r)].Find(typed) >= 0) indices.push_back(WORD(r));
                std::vector<CString> labels(indices.size(), m_selNames[1]);
                AddRecords(&indices, &labels);
            }
            // The pseudo-city is looked for once in a prefecture, so the remaining cities are
            // skipped.
            break;
        }
    }
    return m_pResult->GetCount();
}

// Joins area code and exchange into the index key and adds the records of its block. The leading
// zero drops out when the digits are read as a number: 0123 and 45 give 12345.
BOOL CZipCnv::TelToAddress(LPCTSTR pszAreaCode, LPCTSTR pszExchange) {
    CString area = pszAreaCode ? CString(pszAreaCode) : CString();
    CString exchange = pszExchange ? CString(pszExchange) : CString();
    CString areaHan = StringToHan(area);
    // Every lookup starts from an empty result, a refused number included.
    m_pResult->RemoveAll();
    long long areaValue = 0, key = 0;
    if (!areaHan.q().startsWith(u'0') || !ReadNumber(areaHan, areaValue) || areaValue == 0)
        return FALSE;
    if (!ReadNumber(areaHan + StringToHan(exchange), key)) return FALSE;
    // Four-digit keys from 6000 to 6999 are widened to the index's five digits: 06 and 345 give
    // 6345 and then 63450. Other short keys fall below the first key and are refused.
    if (key >= 6000 && key <= 6999) key *= 10;
    if (!LoadIndex() || key < kTelFirstKey || key > kTelLastKey) return FALSE;
    CTelBlock block;
    if (!m_shared->tel->ReadBlock(int(key), block)) return FALSE;
    std::vector<BYTE> prefs, cities, words;
    std::vector<WORD> records;
    int n = block.Expand(prefs, cities, words, records);
    if (n == 0) return FALSE;
    for (int i = 0; i < n;) {
        // Neighbouring entries of one place form a run, so the place is selected and loaded once
        // for all its records. Entry i matches itself, so j always moves on and the loop ends.
        int j = i;
        while (j < n && prefs[size_t(j)] == prefs[size_t(i)] &&
               cities[size_t(j)] == cities[size_t(i)] && words[size_t(j)] == words[size_t(i)])
            ++j;
        // The first byte of an entry is an index into the prefecture table, not a position within
        // a division, which is why the selection goes through the table.
        if (!SelectPrefByTblIndex(prefs[size_t(i)]) || !LoadPrefBlock()) break;
        SelectCity(cities[size_t(i)]);
        if (!LoadCityBlock()) break;
        SelectWord(words[size_t(i)]);
        if (!LoadWordBlock()) break;
        CString city, word;
        GetCityName(city);
        GetWordName(word);
        std::vector<WORD> run(records.begin() + i, records.begin() + j);
        std::vector<CString> labels(run.size(), m_selNames[1] + city + word);
        AddRecords(&run, &labels);
        i = j;
    }
    return TRUE;
}

// The name has to match a ward exactly, closing 区 included. 品川区 answers TRUE with 1; 港区 answers
// TRUE with 0, because other cities have a ward of that name, and FindTown then searches the whole
// country.
BOOL CZipCnv::IsTokyoWard(const CString& name, int* pTokyoOnly) {
    if (pTokyoOnly) *pTokyoOnly = 0;
    if (!name.q().endsWith(u'区')) return FALSE;
    const QStringView base = QStringView(name.q()).chopped(1);
    for (const char16_t* w : kTokyoWards) {
        if (base != QStringView(w)) continue;
        bool shared = false;
        for (const char16_t* s : kSharedWards)
            shared = shared || base == QStringView(s);
        if (pTokyoOnly) *pTokyoOnly = shared ? 0 : 1;
        return TRUE;
    }
    return FALSE;
}

// Compares the whole name without its closing 市: 京都市 is found, while 京都 alone is refused.
BOOL CZipCnv::IsDesignatedCity(const CString& name) {
    if (!name.q().endsWith(u'市')) return FALSE;
    const QStringView base = QStringView(name.q()).chopped(1);
    for (const char16_t* c : kDesignatedCities)
        if (base == QStringView(c)) return TRUE;
    return FALSE;
}
