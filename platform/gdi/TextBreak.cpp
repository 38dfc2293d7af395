/*
 * Splits text into lines for drawing and strips ampersand markers. Break goes paragraph by
 * paragraph, fills each line from the per-unit advances and returns positions in the text, not
 * copies. Empty text still gives one empty line. StripPrefix works apart from it, and its
 * underline index counts in the stripped text.
 */
#include "platform/gdi/TextBreak.h"

#include "platform/core/Cp932.h"

namespace TextBreak {

namespace {

bool IsBlank(QChar c) {
    return c == ' ' || c == '\t' || c == QChar(0x3000);
}
bool IsFull(QChar c) {
    return !Cp932::IsHalfWidth(c.unicode());
}

} // namespace

std::vector<Line> Break(const QString& text, const std::vector<double>& advances, double width,
                        bool wordBreak, bool singleLine) {
    std::vector<Line> lines;
    const int n = int(text.size());
    auto trimmed = [&](int start, int end) {
        while (end > start && IsBlank(text[end - 1]))
            --end;
        return Line{start, end - start};
    };
    int paragraph = 0;
    while (paragraph <= n) {
        int end = paragraph;
        if (singleLine) {
            end = n;
        } else {
            while (end < n && text[end] != '\n' && text[end] != '\r')
                ++end;
        }
        // One paragraph, filled line by line.
        int start = paragraph;
        while (true) {
            if (!wordBreak || width <= 0) {
                lines.push_back(Line{start, end - start});
                break;
            }
            // With advances of 10 and a width of 30, "ab cd" stops at c (30 + 10 > 30) with
            // lastBreak 3; the line is trimmed to "ab" and the next starts at c.
            double used = 0;
            int lastBreak = -1, i = start;
            for (; i < end; ++i) {
                if (i > start) {
                    QChar prev = text[i - 1], cur = text[i];
                    bool opportunity =
                        IsBlank(prev) || ((IsFull(prev) || IsFull(cur)) && !IsBlank(cur));
                    if (opportunity) lastBreak = i;
                }
                // Blanks never end a line but still add to used, so they may hang past the width.
                // The test i > start gives a line at least one unit; without it a narrow width
                // could loop forever.
                if (!IsBlank(text[i]) && used + advances[size_t(i)] > width && i > start) break;
                used += advances[size_t(i)];
            }
            if (i >= end) {
                lines.push_back(trimmed(start, end));
                break;
            }
            int cut = lastBreak > start ? lastBreak : i;
            if (lastBreak <= start) {
                // A word longer than the line stays whole.
                while (cut < end && !IsBlank(text[cut]) &&
                       !(IsFull(text[cut]) || IsFull(text[cut - 1])))
                    ++cut;
            }
            lines.push_back(trimmed(start, cut));
            start = cut;
            while (start < end && IsBlank(text[start]))
                ++start;
            if (start >= end) break;
        }
        if (end >= n) break;
        // A "\r\n" pair is one line end; taken as two it would add an empty line.
        paragraph = end + ((text[end] == '\r' && end + 1 < n && text[end + 1] == '\n') ? 2 : 1);
        if (paragraph > n) break;
        if (paragraph == n) {
            break; // a final line end adds no empty line
        }
    }
    return lines;
}

QString StripPrefix(const QString& text, int* underline) {
    QString out;
    if (underline) *underline = -1;
    for (int i = 0; i < text.size(); ++i) {
        // A lone "&" at the end of the text is copied. Only the first marker sets the index: "A&&B
        // &C" gives "A&B C" and 4.
        if (text[i] == '&' && i + 1 < text.size()) {
            ++i;
            if (text[i] != '&' && underline && *underline < 0) *underline = int(out.size());
        }
        out += text[i];
    }
    return out;
}

} // namespace TextBreak
