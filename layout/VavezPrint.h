#pragma once
// What one print job of the address side keeps between the sheet and the last
// page: the records of the job in print order (one a page, or one a label
// cell), the start cell of the first label sheet, the mark written for the
// printed cards and the marks waiting until the printer has the job.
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
};
