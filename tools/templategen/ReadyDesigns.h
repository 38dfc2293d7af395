#pragma once
// The ready-made designs that ship with the program, made with the design
// document's own writer: a file name of the catalogue and the design's bytes.
#include "platform/core/String.h"

#include <QByteArray>

#include <vector>

struct ReadyDesign {
    CString fileName;
    QByteArray bytes;
};

std::vector<ReadyDesign> MakeReadyDesigns();
