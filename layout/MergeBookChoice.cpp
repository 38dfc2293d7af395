/*
 * Keeps one shared set of calls, created on first use.
 */
#include "layout/MergeBookChoice.h"

MergeBookChoice& GetMergeBookChoice() {
    static MergeBookChoice choice;
    return choice;
}
