#pragma once
// Line breaking of DrawText: lines split at line ends and, with word breaks,
// where the next word would pass the width.
#include <QString>

#include <vector>

namespace TextBreak {

struct Line {
    int start, length; // in the text; trailing blanks are not counted
};

// advances: one per UTF-16 unit of text (logical units). width <= 0 with
// wordBreak keeps every paragraph on one line. Blanks and any boundary next to
// a full-width character are break opportunities, as Japanese Windows breaks;
// a word longer than the width stays whole.
std::vector<Line> Break(const QString& text, const std::vector<double>& advances, double width,
                        bool wordBreak, bool singleLine);

// "&x" underlines x and "&&" is "&": the text without the markers and the
// index of the underlined character (-1 when none).
QString StripPrefix(const QString& text, int* underline);

} // namespace TextBreak
