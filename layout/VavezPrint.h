#pragma once
// What one print job of the address side keeps between the sheet and the last
// page: the records of the job in print order (one a page, or one a label
// cell), the start cell of the first label sheet, the mark written for the
// printed cards and the marks waiting until the printer has the job.
#include "platform/core/String.h"
#include "support/KstPrinter.h"

#include <vector>

struct CVavezPrintJob {
    // The printer the address side prints on; the default printer until chosen.
    CKstPrinter printer;

    std::vector<int> records;
    int startCell = 0;
    // Written into every printed card: item 54-59, history column, value 1 or
    // 2; -1 writes nothing.
    int markItem = -1, markColumn = -1, markMode = -1;
    // The records of the pages the printer took, marked when the job ends well.
    std::vector<int> printed;
    BOOL printing = FALSE;

    // A new job: no records, no marks, the first cell.
    void Reset() {
        records.clear();
        printed.clear();
        startCell = 0;
        markItem = markColumn = markMode = -1;
    }
};

// The line of the printing window for a page (0-based) of a merged job: the
// page counter with the card of the page, or the first and last card of a
// label sheet of nCells cells (nCells 0: single cards).
CString MergePageLabel(int nCounter, int nPage, int nCells, int nStartCell, int nCards);
