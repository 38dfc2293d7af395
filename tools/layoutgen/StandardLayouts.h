#pragma once
// The standard address layouts that come with the program: their file names,
// display names, papers and address strokes.
#include "platform/core/String.h"

#include <QByteArray>
#include <vector>

struct StandardLayout {
    CString fileName; // with the extension
    QByteArray bytes; // the layout file
};

// Every standard layout, written by the design document's own writer.
std::vector<StandardLayout> MakeStandardLayouts();
