/*
 * Turns the items of one address card into a postal code and a completed address, using four
 * engines that share the tables of the first. SetItem collects the input, Convert splits the
 * address into m_parts and picks the searches by which items are filled, and GetItem reads the
 * outcome. A search that may pick by itself applies a single answer through ApplyCandidate;
 * otherwise an interactive run opens the sheet and applies the user's choice. m_nPage ties these
 * steps together, because ApplyCandidate takes its record from the engine of that page. The first
 * SetItem after a run clears the whole state for the next card.
 */
#include "postal/ZipCnvPst.h"

#include "platform/core/Cp932.h"
#include "platform/core/Exception.h"
#include "platform/kst/StringFuncs.h"
#include "postal/AddressParse.h"
#include "postal/ResMessageBox.h"
#include "postal/ZipMatch.h"

namespace {

constexpr const char* kCaption = "郵便番号変換";
constexpr UINT kIconWarning = 0x30;
constexpr int kIdOk = 1;
constexpr const char* kOfficeCity = "超大口事業所";
constexpr const char16_t* kBuildingWords[] = {u"ビル", u"ガーデン", u"センター", u"タワー",
                                              u"サンシャイン"};
constexpr const char16_t* kBlockMarks[] = {u"丁目", u"番地", u"－", u"ー", u"～"};

// True as soon as one of the words occurs anywhere in the text.
bool ContainsAny(const CString& s, std::initializer_list<const char16_t*> words) {
    for (const char16_t* w : words)
        if (s.q().contains(QString::fromUtf16(w))) return true;
    return false;
}

// Characters beyond ASCII are passed on as -1, so full-width digits do not count here. Callers
// that want them convert to half width first.
bool IsAsciiDigit(QChar c) {
    return IsDigitChar(c.unicode() < 0x80 ? int(c.unicode()) : -1);
}

CString DigitsOf(const CString& s) {
    QString out;
    const CString han = StringToHan(s); // kept: a range over a temporary's text dangles
    for (QChar c : han.q())
        if (IsAsciiDigit(c)) out += c;
    return CString(out);
}

// The record's codes in display form: 123-4567, and the older 123 or 123-45.
CString Code7(const ZipRecord& r) {
    // The last argument of SplitZipField chooses the form: FALSE for the seven-digit code, TRUE
    // for the older one in the function below.
    CString first3, rest;
    SplitZipField(r[0], &first3, &rest, FALSE);
    return first3 + "-" + rest;
}
CString CodeOld(const ZipRecord& r) {
    CString first3, rest;
    SplitZipField(r[0], &first3, &rest, TRUE);
    // An older code of three digits has no second half and gets no hyphen.
    return rest.IsEmpty() ? first3 : first3 + "-" + rest;
}

} // namespace

// m_parts is used from index 1: prefecture, city, word, town, block numbers, building, company.
// The constructor throws when the dictionary cannot be opened or its headers cannot be read; other
// errors are kept in the first engine, and Convert reports them.
CZipCnvPst::CZipCnvPst(LPCTSTR pszDicName, CWnd*, LPCTSTR pszFolder) : m_items(7), m_parts(8) {
    m_engines[0] = std::make_unique<CZipCnv>(pszFolder, pszDicName);
    CZipCnv& owner = *m_engines[0];
    if (owner.GetErrorCode() == CZipCnv::errOpen || owner.IsUnreadable())
        AfxThrowArchiveException(CArchiveException::generic, pszDicName);
    // These engines open no files of their own. They become usable through ShareTables, and only
    // when the first engine has loaded its index without error.
    for (int i = 1; i < 4; ++i)
        m_engines[i] = std::make_unique<CZipCnv>(nullptr, nullptr);
    if (owner.GetErrorCode() == CZipCnv::errNone && owner.LoadIndex())
        for (int i = 1; i < 4; ++i)
            m_engines[i]->ShareTables(&owner);
}

// Goes backwards so that the engine that opened the files goes last, after those that share its
// tables.
CZipCnvPst::~CZipCnvPst() {
    for (int i = 3; i >= 0; --i)
        m_engines[i].reset();
}

// Answers null for a page outside 0 to 3.
CZipCnv* CZipCnvPst::GetEngine(int page) const {
    return page >= 0 && page < 4 ? m_engines[page].get() : nullptr;
}

// Drops the card but keeps the engines and their loaded tables, so the next conversion does not
// open the dictionary again.
void CZipCnvPst::Reset() {
    m_items.assign(7, CString());
    for (auto& e : m_engines) {
        e->SelectDivision(-1);
        e->GetResult()->RemoveAll();
    }
    m_parts.assign(8, CString());
    for (CString& s : m_telSep)
        s.Empty();
    m_telSubscriber.Empty();
    m_bRan = FALSE;
    m_nChosen = -1;
    for (BOOL& b : m_bEdited)
        b = FALSE;
}

// The first call after a run starts a new card and clears every item, so all items of the next
// card have to be set after Convert, not before. A list too short for the index grows. The
// telephone number is not stored whole but taken apart: "(03)1234-5678" gives the separators "(",
// ")" and "-", area code 03, exchange 1234 and subscriber 5678.
void CZipCnvPst::SetItem(LPCTSTR text, int index) {
    if (m_bRan) Reset();
    if (index < 0) return;
    CString value = text ? CString(text) : CString();
    if (index != itemPhone) {
        if (size_t(index) >= m_items.size()) m_items.resize(size_t(index) + 1);
        m_items[size_t(index)] = value;
        return;
    }
    // Separator, area code, separator, exchange, separator, subscriber.
    for (CString& s : m_telSep)
        s.Empty();
    m_telSubscriber.Empty();
    const QString& q = value.q();
    qsizetype i = 0;
    auto takeText = [&]() {
        qsizetype from = i;
        while (i < q.size() && !IsAsciiDigit(q[i]))
            ++i;
        return CString(q.mid(from, i - from));
    };
    auto takeDigits = [&]() {
        qsizetype from = i;
        while (i < q.size() && IsAsciiDigit(q[i]))
            ++i;
        return CString(q.mid(from, i - from));
    };
    m_telSep[0] = takeText();
    CString area = takeDigits();
    m_telSep[1] = takeText();
    // The exchange needs a separator before it. In "0312345678" the first run of digits takes
    // everything, so no exchange is found and the number is not used.
    CString exchange = i < q.size() && m_telSep[1].GetLength() ? takeDigits() : CString();
    if (!exchange.IsEmpty()) {
        m_telSep[2] = takeText();
        m_telSubscriber = CString(q.mid(i));
    }
    // Both numbers are needed. "03-1234" has them but no separator after the exchange, so ")" is
    // put in. When one is missing, the separators and the subscriber number are cleared and the
    // two items stay as they were.
    if (!area.IsEmpty() && !exchange.IsEmpty()) {
        if (m_items.size() < 7) m_items.resize(7);
        m_items[itemAreaCode] = area;
        m_items[itemExchange] = exchange;
        if (m_telSep[1].IsEmpty()) m_telSep[1] = "(";
        if (m_telSep[2].IsEmpty()) m_telSep[2] = ")";
    } else {
        for (CString& s : m_telSep)
            s.Empty();
        m_telSubscriber.Empty();
    }
}

// The telephone number is put together again from its pieces, and stays empty unless area code,
// exchange and subscriber number are all there. An index out of range gives an empty text.
void CZipCnvPst::GetItem(CString& text, int index) const {
    text.Empty();
    if (index == itemPhone) {
        if (m_items.size() > itemExchange && !m_items[itemAreaCode].IsEmpty() &&
            !m_items[itemExchange].IsEmpty() && !m_telSubscriber.IsEmpty())
            text = m_telSep[0] + m_items[itemAreaCode] + m_telSep[1] + m_items[itemExchange] +
                   m_telSep[2] + m_telSubscriber;
        return;
    }
    if (index >= 0 && size_t(index) < m_items.size()) text = m_items[size_t(index)];
}

// Splits the address lines into m_parts and answers where a building belongs: 1 for the end of the
// first line, 2 for the second line.
int CZipCnvPst::PrepareAddress(const CString& addr1, const CString& addr2, const CString& company) {
    CString line1 = StringToZen(addr1);
    CString building;
    if (!addr2.IsEmpty()) {
        CString line2 = StringToZen(addr2);
        bool isBuilding =
            ContainsAny(line2, {kBuildingWords[0], kBuildingWords[1], kBuildingWords[2],
                                kBuildingWords[3], kBuildingWords[4]});
        // A second line that starts with a numeral or holds a block mark, such as "３丁目", continues
        // the first line. A building word takes precedence, so "３丁目センタービル" stays a building.
        bool isBlock = IsNumeralChar(line2[0]) ||
                       ContainsAny(line2, {kBlockMarks[0], kBlockMarks[1], kBlockMarks[2],
                                           kBlockMarks[3], kBlockMarks[4]});
        if (!isBuilding && isBlock)
            line1 += line2;
        else
            building = line2;
    }
    m_parts.assign(8, CString());
    SplitAddress(line1, &m_parts[1], &m_parts[2], &m_parts[3], &m_parts[4], &m_parts[5],
                 &m_parts[6]);
    // The second line wins over a building that the splitter found in the first.
    if (!building.IsEmpty()) m_parts[6] = building;
    if (!company.IsEmpty()) m_parts[7] = company;
    // ApplyCandidate uses this to put the building back on the line it came from, and
    // ResplitByNames to know whether the building's text may still belong to the town.
    m_nPlacement = (addr2.IsEmpty() && !m_parts[6].IsEmpty()) ? 1 : 2;
    return m_nPlacement;
}

// On the address page an empty search result falls back to all records of the selected word, so
// the user sees candidates without a search. A record index is valid for the block given here, so
// listing and applying must both go through this method. The block belongs to the engine.
int CZipCnvPst::GetPageResult(int page, CWordBlock*& pBlock) const {
    pBlock = nullptr;
    CZipCnv* e = GetEngine(page);
    if (!e) return 0;
    pBlock = e->GetResult();
    if (page == pageAdrToZip && pBlock->GetCount() == 0) {
        CWordBlock* records = nullptr;
        if (e->GetRecords(records) > 0) pBlock = records;
    }
    return pBlock->GetCount();
}

// Writes one candidate into the parts and items; an index outside the page's result changes
// nothing. Town, numbers and building come from the record, from the typed address or from both,
// depending on the page and on whether the user edited it.
void CZipCnvPst::ApplyCandidate(int index) {
    CWordBlock* block = nullptr;
    if (index < 0 || index >= GetPageResult(m_nPage, block)) return;
    // As used here, field 0 holds the codes, 1 the town, 2 the group mark, 3 the block numbers and
    // 4 a building or office name.
    const ZipRecord& r = *block->GetRecord(index);
    CString label;
    block->GetLabel(index, label);
    const BOOL edited = m_bEdited[m_nPage];
    // "(丁目)" and "(番地)" only say that the town has such numbers.
    const bool bareNumbers = r[3] == "(丁目)" || r[3] == "(番地)";
    // A large office: the pseudo-city's records, or a record with a name only.
    const bool office = m_nPage == pageOfficeToZip || label.Find(kOfficeCity) >= 0 ||
                        (!r[4].IsEmpty() && r[1].IsEmpty() && r[3].IsEmpty());
    if (m_items.size() < 7) m_items.resize(7);
    if (!office && (m_nPage == pageZipToAdr || m_nPage == pageTelToZip)) {
        // The label and the record's address; "(丁目)" and "(番地)" say only that the
        // town has such numbers and are no part of an address.
        // Only the label is split: the record's town, block numbers and building are
        // known as they stand, and splitting them again would cut names that hold
        // numerals or level characters (第５町内, 二条大路南).
        CString company = m_parts[7];
        // PrepareAddress clears all parts, so the company is saved before the call and put back
        // after it.
        PrepareAddress(label, CString(), CString());
        m_parts[7] = company;
        CString town = r[1];
        ExtractNote(town, TRUE);
        // Added, not assigned, because splitting the label may already have left text in the town
        // part.
        m_parts[4] += town;
        m_parts[5] = bareNumbers ? CString() : r[3];
        m_parts[6].Empty();
    } else if (!office) {
        CString town = r[1];
        ExtractNote(town, TRUE);
        CString word;
        m_engines[pageAdrToZip]->GetWordName(word);
        // After an edit the typed parts no longer belong to the choice, so the record replaces
        // them. Without one the typed text stays and the record fills what is empty.
        if (edited) {
            m_parts[3] = word;
            m_parts[4] = town;
            m_parts[5] = bareNumbers ? CString() : r[3];
            m_parts[6] = r[4];
        } else {
            if (m_parts[3].IsEmpty()) m_parts[3] = word;
            if (m_parts[4].IsEmpty()) m_parts[4] = town;
            if (m_parts[5].IsEmpty() && !bareNumbers) m_parts[5] = r[3];
        }
    }
    m_items[itemZip7] = Code7(r);
    m_items[itemZipOld] = CodeOld(r);
    if (office) {
        // The office's own address, so that a card keeps one.
        int bracket = label.Find(" [");
        // The text from " [" on is not part of the address.
        CString pref = bracket >= 0 ? label.Left(bracket) : label;
        CString town = r[1];
        ExtractNote(town, TRUE);
        m_items[itemAddress1] = (m_bWithPref ? pref : CString()) + town + StringToZen(r[3]);
    } else {
        // Without an edit the numbers in the parts win: for a typed "３－５" and a record of "(丁目)"
        // the address keeps "３－５". An edited page takes the record's own numbers, unless they only
        // say that such numbers exist.
        CString blockText = (m_nPage == pageZipToAdr || !edited || r[3].Find(u'～') >= 0)
                                ? m_parts[5]
                            : bareNumbers ? CString()
                                          : r[3];
        blockText = StringToZen(blockText);
        // A range is the list's, not an address.
        if (blockText.Find(u'～') >= 0 || blockText.Find("以上") >= 0 ||
            blockText.Find("以下") >= 0)
            blockText.Empty();
        m_items[itemAddress1] = (m_bWithPref ? m_parts[1] : CString()) + m_parts[2] + m_parts[3] +
                                m_parts[4] + blockText;
    }
    m_items[itemCompany].Empty();
    if (m_nPage == pageTelToZip) {
        // The telephone page keeps the area code and exchange it searched with.
    }
    if (office || m_nPage == pageZipToAdr) {
        // The name is cut at the bracket, then sorted by its wording: "中央ビル(３階)" becomes "中央ビル"
        // and goes to the second address line, while a name without ビル or 階 goes to the company
        // item.
        CString name = r[4];
        int paren = name.Find(u'(');
        if (paren >= 0) name = name.Left(paren);
        name = StringToZen(name);
        if (!name.IsEmpty()) {
            if (name.Find("ビル") >= 0 || name.Find("階") >= 0)
                m_items[itemAddress2] = name;
            else
                m_items[itemCompany] = name;
        }
    } else if (!m_parts[6].IsEmpty()) {
        if (m_nPlacement == 1)
            m_items[itemAddress1] += m_parts[6];
        else
            m_items[itemAddress2] = m_parts[6];
    }
}

// TRUE means that a record was applied. Several hits answer FALSE but stay in the engine's result,
// where the sheet can show them.
BOOL CZipCnvPst::SearchZipToAddress(BOOL bAutoPick) {
    CZipCnv& e = *m_engines[pageZipToAdr];
    CString digits = DigitsOf(m_items[itemZip7]);
    int restLength = m_bSevenDigit ? 4 : std::max(0, Cp932::Length(m_items[itemZipOld]) - 3);
    CString first3 = digits.Left(3), rest = digits.Mid(3).Left(restLength);
    // In the older form, digits in the older item take the place of those cut from the seven-digit
    // one: "123-45" searches with "123" and "45".
    if (!m_bSevenDigit) {
        CString old = DigitsOf(m_items[itemZipOld]);
        if (!old.IsEmpty()) {
            first3 = old.Left(3);
            rest = old.Mid(3);
        }
    }
    if (!e.ZipToAddress(first3, rest, FALSE, !m_bSevenDigit)) return FALSE;
    // The page is set before the call because ApplyCandidate reads its record from the engine of
    // m_nPage.
    if (bAutoPick && e.GetResult()->GetCount() == 1) {
        m_nPage = pageZipToAdr;
        ApplyCandidate(0);
        return TRUE;
    }
    return FALSE;
}

// Narrows the address down from prefecture to city to word and then looks for the records of town,
// numbers and building. TRUE means that a record was applied. On FALSE the selection reached so
// far stays in the engine, so the address page opens at that point.
BOOL CZipCnvPst::SearchAddressCascade(BOOL bAutoPick) {
    CZipCnv& e = *m_engines[pageAdrToZip];
    e.SelectDivision(-1);
    e.GetResult()->RemoveAll();
    auto& p = m_parts;
    if (!p[1].IsEmpty() && p[2].IsEmpty() && p[3].IsEmpty() && m_bInteractive)
        e.SelectPrefByName(p[1]);
    // A city without a prefecture may exist in several. The word or town typed after it serves as
    // a hint to tell them apart; if more than one remains, the user chooses, and a run without a
    // user gives up instead of guessing.
    if (!p[2].IsEmpty() && p[1].IsEmpty()) {
        std::vector<CString> candidates;
        CString hint = !p[3].IsEmpty() ? p[3] : p[4];
        if (e.SelectCityByName(p[2], &candidates, hint) > 1) {
            if (!m_bInteractive) return FALSE;
            std::vector<CString> texts(candidates.size(), p[2]);
            int chosen = ChoosePlace(candidates, texts);
            if (chosen < 0) {
                e.SelectDivision(0);
                return FALSE;
            }
            e.SelectPrefByName(candidates[size_t(chosen)]);
            // Selected once more, now within the prefecture just chosen.
            e.SelectCityByName(p[2], nullptr, nullptr);
            p[1] = candidates[size_t(chosen)];
        }
    } else if (p[1].IsEmpty() && p[2].IsEmpty() && (!p[3].IsEmpty() || !p[4].IsEmpty())) {
        // With neither prefecture nor city, the word and town are looked up across the dictionary.
        // One hit is taken, several are put to the user, and none ends the search unless a city
        // has become selected.
        std::vector<CString> prefs, cities, towns;
        int n = e.FindTown(p[3], p[4], &prefs, &cities, &towns);
        if (n == 0 && e.GetCity() < 0) return FALSE;
        int pick = n == 1 ? 0 : -1;
        if (n > 1) {
            if (!m_bInteractive) return FALSE;
            pick = ChoosePlace(prefs, cities);
            if (pick < 0) return FALSE;
        }
        if (pick >= 0) {
            const size_t k = size_t(pick);
            CString word = towns[k] == p[3] || towns[k].IsEmpty() ? p[3] : towns[k];
            // Without a word, the town itself was what FindTown looked for and is already in the
            // found name; adding p[4] again would double it.
            CString town = p[3].IsEmpty() ? CString() : p[4];
            CString address = prefs[k] + cities[k] + word + town + p[5];
            // PrepareAddress fills all parts anew from the completed address, so building and
            // company are carried across the call.
            CString building = p[6], company = p[7];
            PrepareAddress(address, CString(), company);
            if (!building.IsEmpty()) p[6] = building;
            e.SelectPrefByName(prefs[k]);
            e.SelectCityByName(cities[k], nullptr, nullptr);
        }
    }
    // The prefecture must be selected before ResplitByNames, which reads by the names of that
    // prefecture. A matching selection made above is left alone.
    if (!p[1].IsEmpty()) {
        CString current;
        if (!e.GetPrefName(current) || current != p[1]) e.SelectPrefByName(p[1]);
        ResplitByNames(e);
    }
    if (!p[2].IsEmpty()) {
        CString current;
        if (!e.GetCityName(current) || current != p[2]) e.SelectCityByName(p[2], nullptr, nullptr);
    } else if (!p[3].IsEmpty() && e.GetCity() < 0) {
        // When the word turns out to be a city, it is removed from p[3]; otherwise
        // SelectWordByName would look for it again inside that city. The city's name reaches p[2]
        // further down.
        int city = -1, word = -1;
        // A town or village outside any county (東京都大島町) is a city of its own.
        if (e.FindTownInPref(&city, &word, p[3]) != 2 && e.GetPref() >= 0 &&
            e.SelectCityByName(p[3], nullptr, nullptr) == 1)
            p[3].Empty();
    }
    if (e.GetCity() < 0) return FALSE;
    if (!p[3].IsEmpty()) e.SelectWordByName(p[3]);
    // A city with a single word needs no name for it.
    if (e.GetWord() < 0) {
        std::vector<CString> words;
        if (e.GetWordList(&words, nullptr) == 1) e.SetWord(0);
    }
    if (e.GetWord() < 0) return FALSE;
    if (p[1].IsEmpty()) e.GetPrefName(p[1]);
    if (p[2].IsEmpty()) e.GetCityName(p[2]);
    int n = e.FindRecords(p[4], p[5], p[6]);
    if (n > 1 && p[4].IsEmpty() && p[5].IsEmpty() && p[6].IsEmpty()) {
        // Only the municipality typed: its own code, the record without a town.
        CWordBlock* found = e.GetResult();
        std::vector<WORD> whole;
        for (int i = 0; i < n; ++i) {
            const ZipRecord& r = *found->GetRecord(i);
            if (r[1].IsEmpty() && r[3].IsEmpty() && r[4].IsEmpty()) whole.push_back(WORD(i));
        }
        if (whole.size() == 1) {
            CWordBlock* records = nullptr;
            e.GetRecords(records);
            std::vector<WORD> all;
            // Repeats the empty search to turn a position in the result into an index in the
            // word's record list. If whole holds 0 and all begins with 7, record 7 is kept. This
            // relies on FindRecords listing its hits in the same order.
            records->FindBestRecords(CString(), CString(), CString(), &all);
            std::vector<WORD> keep{all[whole[0]]};
            found->RemoveAll();
            n = e.AddRecords(&keep, nullptr);
        }
    }
    // Several records of one code (a note listing the same place twice) are one answer.
    bool oneCode = n > 1;
    // Compares the code field of each record with the first. If all agree, it does not matter for
    // the code which one is applied, and the first is taken.
    for (int i = 1; i < n && oneCode; ++i)
        oneCode = (*e.GetResult()->GetRecord(i))[0] == (*e.GetResult()->GetRecord(0))[0];
    if ((n == 1 || oneCode) && bAutoPick) {
        m_nPage = pageAdrToZip;
        ApplyCandidate(0);
        return TRUE;
    }
    return FALSE;
}

// Joins the parts again and divides them by the names in the dictionary. For 奈良市 with 二条 as town
// and 大路南 as building, blockStart is 5 and the text after the city starts at 3, so parserTown is
// 2. A town name of five characters matched there exceeds that, and the town becomes 二条大路南.
void CZipCnvPst::ResplitByNames(CZipCnv& e) {
    auto& p = m_parts;
    if (e.GetPref() < 0 || (p[2].IsEmpty() && p[3].IsEmpty() && p[4].IsEmpty())) return;
    // What the splitter took for a building on the first line may still be the
    // town's (二条大路南 read as 二条 and a building 大路南).
    const bool buildingOfLine1 = m_nPlacement == 1;
    // A building from the second line is left out of the joined text, as it cannot be the tail of
    // a town on the first.
    const CString numbers = p[5] + (buildingOfLine1 ? p[6] : CString());
    const CString full = p[2] + p[3] + p[4] + numbers;
    const int blockStart = (p[2] + p[3] + p[4]).GetLength();
    CZipCnv::CPlaceSplit split;
    // When no city of the prefecture starts the text, the parts stay as the splitter left them.
    if (!e.SplitPlace(full, split)) return;
    const QString& rest = split.rest.q();
    const int restStart = full.GetLength() - int(rest.size());
    // Counts the characters the splitter gave to the town. It goes negative when the city and word
    // names reach into what had been taken for numbers; the town is then empty and the remaining
    // text becomes the numbers.
    const int parserTown = blockStart - restStart;
    p[2] = split.cityName;
    p[3] = split.wordName;
    if (split.townLength > parserTown) {
        // A town whose name runs on into numbers or beyond (春日丘７番町, 十二丁目).
        p[4] = CString(rest.left(split.townLength));
        CString building;
        SplitBlockNumbers(CString(rest.mid(split.townLength)), &p[5], &building);
        // A building from the first line is always replaced, even by nothing, since its text may
        // now be in the town. One from the second line gives way only if the remaining numbers end
        // in a building.
        if (buildingOfLine1 || !building.IsEmpty()) p[6] = building;
    } else {
        p[4] = CString(rest.left(std::max(parserTown, 0)));
        if (parserTown < 0) p[5] = CString(rest);
    }
    // Half-width and then full-width spaces are cut off the end, so that FindRecords gets the bare
    // town name.
    p[4].TrimRight();
    p[4].TrimRight(u'　');
}

// Searches by the company, or by the second address line when there is none. Unlike the other
// searches it answers TRUE for any hit, applied or not, so Convert counts the result itself.
BOOL CZipCnvPst::SearchLargeOffice(BOOL bAutoPick) {
    CZipCnv& e = *m_engines[pageOfficeToZip];
    CString name = !m_items[itemCompany].IsEmpty() ? m_items[itemCompany] : m_items[itemAddress2];
    if (name.IsEmpty() || e.FindLargeOffice(name, &e) == 0) return FALSE;
    if (bAutoPick && e.GetResult()->GetCount() == 1) {
        m_nPage = pageOfficeToZip;
        ApplyCandidate(0);
    }
    return TRUE;
}

// m_nPage is changed just for ApplyCandidate and then restored; which page the sheet opens on is
// left to Convert.
BOOL CZipCnvPst::SearchTelephone(BOOL bAutoPick) {
    CZipCnv& e = *m_engines[pageTelToZip];
    if (!e.TelToAddress(m_items[itemAreaCode], m_items[itemExchange])) return FALSE;
    if (bAutoPick && e.GetResult()->GetCount() == 1) {
        int page = m_nPage;
        m_nPage = pageTelToZip;
        ApplyCandidate(0);
        m_nPage = page;
        return TRUE;
    }
    return FALSE;
}

// Answers 1 when a record has been applied as the result, 0 when there is none or the user
// cancelled. Setting m_bRan makes the next SetItem start a new card.
int CZipCnvPst::Convert(BOOL bWithPrefecture, BOOL bSevenDigit, BOOL bInteractive,
                        BOOL bFromPhone) {
    m_bWithPref = bWithPrefecture;
    m_bSevenDigit = bSevenDigit;
    m_bInteractive = bInteractive;
    m_bRan = TRUE;
    if (m_items.size() < 7) m_items.resize(7);
    CZipCnv& owner = *m_engines[0];
    // Version errors and tables that do not load end the run here. The message appears in
    // interactive runs only.
    if (owner.GetErrorCode() != CZipCnv::errNone || !owner.LoadIndex()) {
        CString text;
        owner.GetErrorText(text);
        if (bInteractive) ZipMessageBox(text, kCaption, kIconWarning);
        return 0;
    }
    const CString& line1 = m_items[itemAddress1];
    if (!bInteractive) {
        // An unattended run wants a first line that starts with a place name in full width; an
        // empty line, a half-width start or a leading number such as "１－２" ends it.
        if (line1.IsEmpty() || Cp932::IsHalfWidth(line1[0]) ||
            (line1[0] >= u'０' && line1[0] <= u'９'))
            return 0;
    }
    PrepareAddress(line1, m_items[itemAddress2], m_items[itemCompany]);
    // Noted now because ApplyCandidate rewrites the items, and line1 refers to one of them.
    const bool haveLine1 = !line1.IsEmpty();
    const bool haveOffice = !m_items[itemCompany].IsEmpty() || !m_items[itemAddress2].IsEmpty();
    const bool havePhone = !m_items[itemAreaCode].IsEmpty() && !m_items[itemExchange].IsEmpty();
    BOOL success = FALSE;
    if (!m_items[itemZip7].IsEmpty()) {
        if (haveLine1) {
            m_nPage = pageAdrToZip;
            // With both code and address given, these searches do not pick by themselves. They
            // fill the engines so that the user can compare the pages in the sheet.
            SearchAddressCascade(FALSE);
            if (!m_items[itemCompany].IsEmpty()) {
                m_nPage = pageOfficeToZip;
                if (!SearchLargeOffice(FALSE)) m_nPage = pageAdrToZip;
            }
            SearchZipToAddress(FALSE);
        } else {
            m_nPage = pageZipToAdr;
            success = SearchZipToAddress(TRUE);
            // The code gave no single address and no city was typed, so the office name is tried
            // before the sheet opens.
            if (!success && m_parts[2].IsEmpty() && haveOffice) {
                m_nPage = pageOfficeToZip;
                if (!SearchLargeOffice(FALSE)) m_nPage = pageAdrToZip;
            }
        }
        if (havePhone) {
            SearchTelephone(TRUE);
            if (bFromPhone) m_nPage = pageTelToZip;
        }
    } else {
        m_nPage = pageAdrToZip;
        bool searched = false;
        if (haveLine1) {
            searched = true;
            success = SearchAddressCascade(TRUE);
        } else if (haveOffice) {
            searched = true;
            m_nPage = pageOfficeToZip;
            // Several offices count as found but not as success; the sheet then opens on the
            // office page.
            if (SearchLargeOffice(TRUE))
                success = m_engines[pageOfficeToZip]->GetResult()->GetCount() == 1;
            else
                m_nPage = pageAdrToZip;
        }
        if (success) return 1;
        if (havePhone) {
            int page = m_nPage;
            int chosen = m_nChosen;
            CZipCnv& tel = *m_engines[pageTelToZip];
            if (tel.TelToAddress(m_items[itemAreaCode], m_items[itemExchange])) {
                m_nPage = pageTelToZip;
                // A single hit is applied at once, but it settles the conversion only if an
                // address was typed. Without one the sheet still opens on the telephone page.
                if (tel.GetResult()->GetCount() == 1) {
                    ApplyCandidate(0);
                    if (haveLine1) success = TRUE;
                }
                if (searched && !success && haveLine1) m_nPage = pageTelToZip;
            } else {
                m_nPage = page;
                m_nChosen = chosen;
            }
        }
    }
    if (success) return 1;
    if (!bInteractive) return 0;
    // The sheet starts on the page of the last search. Turning pages changes m_nPage, so the
    // choice below is applied to the page the user ended on, and -1 remains if nothing was chosen.
    m_nShowPage = m_nPage;
    m_nChosen = -1;
    if (RunSheet() == kIdOk && m_nChosen >= 0) {
        ApplyCandidate(m_nChosen);
        return 1;
    }
    return 0;
}

// Builds one text line for each candidate and, if asked, the record index behind each line. The
// two can drift apart: if the second of three records is skipped, the indices are 0 and 2.
int CZipCnvPst::FormatCandidateLines(int page, std::vector<CString>& lines,
                                     std::vector<int>* pIndices) const {
    lines.clear();
    if (pIndices) pIndices->clear();
    CWordBlock* block = nullptr;
    int n = GetPageResult(page, block);
    char16_t previousMark = 0;
    for (int i = 0; i < n; ++i) {
        const ZipRecord& r = *block->GetRecord(i);
        CString code = m_bSevenDigit ? Code7(r) : CodeOld(r);
        // In the older form a code of 000 gives no line.
        if (!m_bSevenDigit && code == "000") continue;
        // Short codes are padded to five bytes, so that "123" lines up with a five-byte code;
        // longer ones keep their length.
        CString line = Cp932::PadBytes(code, std::max(5, Cp932::Length(code))) + " : ";
        CString label;
        block->GetLabel(i, label);
        if (page == pageOfficeToZip) {
            line += label + " : ";
        } else if (page == pageAdrToZip) {
            char16_t mark = r[2].IsEmpty() ? u' ' : r[2][0];
            line += CString(u' ');
            // A repeated mark is replaced by two half-width blanks, which take the width of one
            // full-width character, so the towns stay in line.
            line += mark == previousMark ? CString(u"  ") : CString(mark);
            line += CString(u' ');
            previousMark = mark;
        } else {
            // The label is split so that the prefecture can be left off when the option is off;
            // the other five parts follow in order.
            CString parts[6];
            SplitAddress(label, &parts[0], &parts[1], &parts[2], &parts[3], &parts[4], &parts[5]);
            if (m_bWithPref) line += parts[0];
            for (int k = 1; k < 6; ++k)
                line += parts[k];
        }
        CString town = r[1];
        // Works on a copy, so the note leaves the line but stays in the record.
        ExtractNote(town, TRUE);
        line += StringToZen(town) + StringToZen(r[3]);
        if (!r[4].IsEmpty()) line += " " + r[4];
        lines.push_back(line);
        if (pIndices) pIndices->push_back(i);
    }
    return int(lines.size());
}
