#pragma once
// The postal-code dictionary engine: opens and checks the three dictionary files,
// walks division, prefecture, city and word with blocks read on demand, and looks
// addresses up by postal code, by address, by office name and by telephone number.
// Every lookup leaves its records, each with its label, in the result block.
#include "platform/core/String.h"
#include "postal/BlockIdx.h"
#include "postal/TelBlock.h"
#include "postal/WordBlock.h"
#include "postal/ZipHead.h"
#include "postal/ZipTbl.h"

#include <array>
#include <list>
#include <memory>
#include <unordered_map>
#include <vector>

// Files, header and index tables of one opened dictionary. The engines of a sheet
// hold it together; it goes with the last of them, so no engine frees what another
// still uses.
struct CZipShared {
    std::shared_ptr<const CZipFileMap> kxz, kxi, kti;
    std::unique_ptr<CTelIndex> tel;
    std::unique_ptr<CZipHead> head;
    bool loaded = false;
    std::unique_ptr<CZipTblList> zipTbl;
    std::unique_ptr<CPrefTbl> prefTbl;
    std::unique_ptr<CCityTbl> cityTbl;
    std::unique_ptr<CKubunIdx> kubun;
    // Blocks read once and kept: the lists are small, record layouts hold offsets only.
    std::unordered_map<DWORD, std::shared_ptr<const CPrefIdx>> prefBlocks;
    std::unordered_map<DWORD, std::shared_ptr<const CCityIdx>> cityBlocks;
    std::unordered_map<DWORD, std::shared_ptr<const CWordIdx>> wordBlocks;
    // Record layouts, with what they decode on demand, are kept for the most
    // recently used words only.
    // The layouts (where the fields lie) stay; what they decode is kept for the
    // most recently used words only.
    struct CachedLayout {
        std::shared_ptr<const CRecLayout> layout;
        std::list<DWORD>::iterator recent; // recentLayouts.end() when not among them
    };
    std::unordered_map<DWORD, CachedLayout> recBlocks;
    std::list<DWORD> recentLayouts;
    // Words whose prepared towns are kept; the towns of every word of Japan Post's
    // lists take a few megabytes, so this bound is seldom reached.
    static constexpr size_t kDecodedLayouts = 4096;
    // The layout of the record list at offset, read on first use; null when unreadable.
    std::shared_ptr<const CRecLayout> Layout(DWORD offset);
    // The seven-digit codes of one three-digit prefix, sorted, each with the word
    // (an index into paths) and record it stands in; made on the first lookup.
    struct CCodeIndex {
        struct Path {
            int division, pref, city, word;
            DWORD offset; // of the word's record list
            CString label;
            // The blocks on the way to the word and its record layout, held
            // here so that a lookup selects the path without searching caches.
            std::shared_ptr<const CPrefIdx> prefs;
            std::shared_ptr<const CCityIdx> cities;
            std::shared_ptr<const CWordIdx> words;
            std::shared_ptr<const CRecLayout> layout;
        };
        struct Entry {
            uint32_t code;
            uint16_t path;
            uint16_t record;
            bool operator<(const Entry& o) const { return code < o.code; }
        };
        std::vector<Path> paths;
        std::vector<Entry> entries;
        // Where the entries of each hundred of codes begin (the fourth and fifth
        // digits), so that a lookup searches a few entries, not the whole prefix.
        std::array<uint32_t, 101> hundreds{};
        std::pair<const Entry*, const Entry*> Find(uint32_t code) const;
    };
    std::vector<std::unique_ptr<CCodeIndex>> codeIndex;
    // Office names without their company form, by record block, made on the first search.
    std::unordered_map<DWORD, std::vector<CString>> officeNames;
};

class CZipCnv {
public:
    enum {
        errNone = 0,
        errDataVersion = 1,
        errIndexVersion = 2,
        errBroken = 3,
        errOpen = 4,
        errNotOpened = 5,
        errMemory = 6
    };

    CZipCnv(LPCTSTR pszFolder, LPCTSTR pszName);
    ~CZipCnv();
    CZipCnv(const CZipCnv&) = delete;
    CZipCnv& operator=(const CZipCnv&) = delete;

    BOOL OpenFiles(LPCTSTR pszFolder, LPCTSTR pszName);
    void CloseFiles();
    BOOL LoadIndex();
    CZipCnv* ShareTables(CZipCnv* pOwner);
    int GetErrorCode() const { return m_nError; }
    int GetFileCause() const { return m_nCause; }
    // The headers could not be read at all (as opposed to disagreeing).
    BOOL IsUnreadable() const { return m_bUnreadable; }
    void GetErrorText(CString& text) const;
    static void MakeDicPath(CString& path, LPCTSTR pszFolder, LPCTSTR pszName, LPCTSTR pszExt);

    // Lists.
    int GetDivisionList(const std::vector<CString>*& pNames);
    int GetPrefList(std::vector<CString>* pNames, CString* pMarks);
    int GetCityList(std::vector<CString>* pNames, CString* pMarks);
    int GetWordList(std::vector<CString>* pNames, CString* pMarks);
    int GetRecords(CWordBlock*& pBlock);
    BOOL GetPrefName(CString& name);
    BOOL GetCityName(CString& name);
    BOOL GetWordName(CString& name);

    // Selection.
    void SelectDivision(int n);
    void SelectPref(int n);
    void SelectCity(int n);
    void SelectWord(int n);
    int GetDivision() const { return m_nDivision; }
    int GetPref() const { return m_nPref; }
    int GetCity() const { return m_nCity; }
    int GetWord() const { return m_nWord; }
    const CString& GetSelectedName(int level) const { return m_selNames[level]; }
    BOOL SelectPrefByName(const CString& name);
    BOOL SelectPrefByTblIndex(int i);
    BOOL SetCity(int n);
    BOOL SetWord(int n);
    int SelectCityByName(const CString& name, std::vector<CString>* pCandidates, LPCTSTR pszTown);
    BOOL SelectWordByName(const CString& name);

    // Lookups.
    BOOL ZipToAddress(const CString& first3, const CString& rest, BOOL bFirst3Only, BOOL bOldForm);
    int FindRecords(const CString& town, const CString& block, const CString& building);
    int FindTownInPref(int* pCity, int* pWord, const CString& town);
    // Reads the city, word and town that the text (what follows the prefecture) starts
    // with, by the names of the selected prefecture: the longest reading whose town
    // is one of the word's towns wins. Answers FALSE when no city of the prefecture
    // starts the text; the word is empty when the city has words and none follows.
    struct CPlaceSplit {
        int city = -1, word = -1;
        CString cityName, wordName, rest;
        int townLength = 0; // characters of rest that name a town of the word
    };
    BOOL SplitPlace(const CString& text, CPlaceSplit& out);
    int FindTown(CString town, CString rest, std::vector<CString>* pPrefs,
                 std::vector<CString>* pCities, std::vector<CString>* pTowns);
    int FindLargeOffice(const CString& name, CZipCnv* pEngine = nullptr);
    BOOL TelToAddress(LPCTSTR pszAreaCode, LPCTSTR pszExchange);
    int AddRecords(const std::vector<WORD>* pIndices, const std::vector<CString>* pLabels);
    BOOL LookupZip3(const CString& text, const CZipTbl** ppTbl);

    CWordBlock* GetResult() { return m_pResult.get(); }
    // How many prefecture-table entries the dictionary has.
    int GetPrefTblCount();

    static BOOL IsTokyoWard(const CString& name, int* pTokyoOnly);
    static BOOL IsDesignatedCity(const CString& name);

private:
    BOOL LoadDivisionBlock();
    BOOL LoadPrefBlock();
    BOOL LoadCityBlock();
    BOOL LoadWordBlock();
    // The record layout of a word by its path, read through the shared caches
    // without changing the selection; null when a block cannot be read.
    std::shared_ptr<const CRecLayout> PeekLayout(int division, int pref, int city, int word);
    const CWordIdx* PeekWords(int division, int pref, int city);
    const CZipShared::CCodeIndex* CodeIndex(int prefix, const CZipTbl& tbl);
    void SelectPath(const CZipShared::CCodeIndex::Path& path);
    void RefreshName2();
    void RefreshName3();
    bool IsOpen() const { return m_shared && m_shared->kxz; }

    std::unique_ptr<CWordBlock> m_pResult;
    int m_nDivision = -1;
    int m_nPref = -1;
    int m_nCity = -1;
    int m_nWord = -1;
    std::shared_ptr<CZipShared> m_shared;
    BOOL m_bSharing = FALSE;
    int m_nError = errNotOpened;
    int m_nCause = 0;
    BOOL m_bUnreadable = FALSE;
    CString m_selNames[4];
    std::shared_ptr<const CPrefIdx> m_pPrefIdx;
    std::shared_ptr<const CCityIdx> m_pCityIdx;
    std::shared_ptr<const CWordIdx> m_pWordIdx;
    std::unique_ptr<CWordBlock> m_pWordBlock;
};

// Free forms used by the normaliser.
inline BOOL IsTokyoWard(const CString& name, int* pTokyoOnly) {
    return CZipCnv::IsTokyoWard(name, pTokyoOnly);
}
inline BOOL IsDesignatedCity(const CString& name) {
    return CZipCnv::IsDesignatedCity(name);
}
