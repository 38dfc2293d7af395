#pragma once
// Scored matching of typed addresses against dictionary records, and the name
// normalisation that every name comparison of the engine uses.
#include "platform/core/String.h"
#include "postal/WordBlock.h"

#include <vector>

inline constexpr WORD kOpenEnd = 0x7FFF;
inline constexpr WORD kSpanLevels = 0xFFFE;

// Canonical form of a place name, in place.
void NormaliseName(CString& s);
// Removes a parenthesised note from the text and answers it; a "下記以外" note
// stays in the text unless bKeepOther.
CString ExtractNote(CString& text, BOOL bKeepOther);
// Town score: 0 (no match) to 40 (exact).
int MatchTown(CString recordTown, CString typedTown, CString* pNote = nullptr);

struct CBlockCondition {
    int prefixLength = -1; // bytes before the first numeral
    CString text;          // the condition made half-width
    std::vector<WORD> levels[3];
    CString words[3];
};
struct CBlockText {
    int prefixLength = -1;
    CString text;
    int numbers[3] = {-1, -1, -1};
    CString words[3];
};
void ParseBlockCondition(const CString& condition, CBlockCondition& out);
void ParseBlockText(const CString& typed, CBlockText& out);
// Block score; -1 when the typed numbers contradict the condition.
int MatchBlock(const CString& condition, const CString& typed);
int ScoreRecord(const CString& town, const CString& block, const CString& building,
                const ZipRecord* record);

// A typed address prepared once for scoring many records.
struct CTypedAddress {
    CTypedAddress(const CString& town, const CString& block, const CString& building);
    CString town, townNormalised, block, building, buildingAdjusted;
    CBlockText blockParsed;
};
int ScoreRecord(const CTypedAddress& typed, const ZipRecord* record);
// The same with the record's town prepared: the record itself is read only when
// its town matches.
int ScoreRecord(const CTypedAddress& typed, const CPreparedTown& town, const CWordBlock& block,
                int record);

// Reads field 0 in the seven-digit or the older form.
void SplitZipField(const CString& field, CString* pFirst3, CString* pRest, BOOL bOldForm);
void SplitZipField(const char* field, int length, CString* pFirst3, CString* pRest, BOOL bOldForm);
// Records whose code matches; -1 for an empty first3.
int MatchZipRecords(const CString& first3, const CString& rest, BOOL bFirst3Only, BOOL bOldForm,
                    std::vector<WORD>* pIndices, const CWordBlock* pBlock);

CString StripCompanyForm(const CString& name);
BOOL OfficeNameMatches(const CString& typed, const CString& recordName);
// As OfficeNameMatches with the typed name already stripped.
BOOL OfficeNameMatchesStripped(const CString& strippedTyped, const CString& recordName);
