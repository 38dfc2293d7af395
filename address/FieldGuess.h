#pragma once
// The guess of which source column feeds which address item when cards of
// another program are brought in: texts of a sample of the source records are
// classified by word lists and text patterns, and every column votes for the
// items its texts look like. No window is involved.
#include "platform/core/String.h"

#include <array>
#include <functional>
#include <vector>

namespace FieldGuess {

constexpr int kItemCount = 61;
using Scores = std::array<int, kItemCount>;

// An abbreviated company form written out ("㈱" and "（株）" become "株式会社", ...).
CString ExpandCompanyForm(const CString& text);

// Classifies one text of a column: answers the item it votes for (-1 none),
// adds that vote to the column's scores and moves or clears the scores of
// items the text rules out.
int ClassifyText(const CString& text, Scores& scores);

// The 1-based numbers of the cards sampled from a source of that many records.
std::vector<int> SampledCards(int records);

struct Source {
    int columns = 0;
    int records = 0;
    // The text of a column of a record (0-based both).
    std::function<CString(int record, int column)> text;
};

// The source column of every item number 0 to 60 (-1 none) for the target
// items in list order.
std::vector<int> GuessAssignment(const Source& source, const std::vector<int>& targetItems);

// The item a column title names (a title of the book's items first, then the
// usual titles of other programs); -1 when the text is no known title.
int TitleItem(const CString& title, const std::function<CString(int item)>& itemTitle);

// TRUE when the texts of a record are column titles: most of them name an
// item and none of them looks like data (a postal code, telephone number,
// date, mail address or address).
bool IsTitleRecord(const std::vector<CString>& texts,
                   const std::function<CString(int item)>& itemTitle);

} // namespace FieldGuess
