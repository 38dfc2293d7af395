/*
 * Gathers, for each font face, the text its glyphs stood for, then appends matching character maps
 * to a finished PDF. Use numbers the glyphs of a face in order of first call, and CMap writes that
 * number as the character code, so the calls must follow the order in which the PDF writer meets
 * the glyphs. Mend runs once the file is complete: it finds the composite fonts, pairs them with
 * faces by simplified name, and appends the maps, the redirected font dictionaries, a
 * cross-reference section and a trailer.
 */
#include "platform/gdi/PdfTextMap.h"

#include "platform/gdi/FontFace.h"

#include <QFile>
#include <QRegularExpression>
#include <QtEndian>

namespace {

// The PostScript name of a face (name table, name 6).
QByteArray PostScriptName(const CFontFace* face) {
    QByteArray name = face->Table("name");
    const auto* d = reinterpret_cast<const uchar*>(name.constData());
    if (name.size() < 6) return QByteArray();
    int count = qFromBigEndian<quint16>(d + 2), strings = qFromBigEndian<quint16>(d + 4);
    // Records are 12 bytes each after a 6-byte header; the size test ends the loop at the table's
    // end even if the count claims more.
    for (int i = 0; i < count && 6 + i * 12 + 12 <= name.size(); ++i) {
        const uchar* r = d + 6 + i * 12;
        int platform = qFromBigEndian<quint16>(r), id = qFromBigEndian<quint16>(r + 6);
        int length = qFromBigEndian<quint16>(r + 8), offset = qFromBigEndian<quint16>(r + 10);
        // String offsets count from the start of the string area, not of the table; a string
        // reaching past the table is passed over.
        if (id != 6 || strings + offset + length > name.size()) continue;
        QByteArray raw = name.mid(strings + offset, length);
        if (platform == 1) return raw;
        if (platform == 3 || platform == 0) {
            QByteArray out;
            // These strings are big-endian UTF-16, so the odd bytes are the low halves, enough for
            // an ASCII name.
            for (int k = 1; k < raw.size(); k += 2)
                out.append(raw[k]);
            return out;
        }
    }
    return QByteArray();
}

// Both sides of the name comparison go through this, so case and punctuation cannot keep a pair
// apart: "Noto-Sans_JP" becomes "notosansjp".
QByteArray Simplified(QByteArray name) {
    QByteArray out;
    for (char c : name)
        if (std::isalnum(static_cast<unsigned char>(c)))
            out.append(char(std::tolower(static_cast<unsigned char>(c))));
    return out;
}

// Writes UTF-16 units, four digits each: 田 gives 7530, and a character beyond U+FFFF gives its
// surrogate pair, as U+20BB7 gives D842DFB7.
QByteArray Hex16(const QString& text) {
    QByteArray out;
    for (QChar c : text)
        out += QByteArray::number(c.unicode(), 16).rightJustified(4, '0').toUpper();
    return out;
}

// The index into the vector is the code being mapped. Code 0 is left out, and so are glyphs
// without text.
QByteArray CMap(const std::vector<QString>& text) {
    QByteArray entries;
    int inBlock = 0, total = 0;
    QByteArray block;
    auto flush = [&] {
        if (!inBlock) return;
        entries += QByteArray::number(inBlock) + " beginbfchar\n" + block + "endbfchar\n";
        block.clear();
        inBlock = 0;
    };
    for (size_t cid = 1; cid < text.size(); ++cid) {
        if (text[cid].isEmpty()) continue;
        block += "<" + QByteArray::number(qulonglong(cid), 16).rightJustified(4, '0').toUpper() +
                 "> <" + Hex16(text[cid]) + ">\n";
        ++total;
        // A bfchar block may hold at most 100 entries, so 250 texts make blocks of 100, 100 and
        // 50, the last written by the flush after the loop.
        if (++inBlock == 100) flush();
    }
    flush();
    return "/CIDInit /ProcSet findresource begin\n12 dict begin\nbegincmap\n"
           "/CIDSystemInfo << /Registry (Adobe) /Ordering (UCS) /Supplement 0 >> def\n"
           "/CMapName /Adobe-Identity-UCS def\n/CMapType 2 def\n"
           "1 begincodespacerange\n<0000> <FFFF>\nendcodespacerange\n" +
           entries + "endcmap\nCMapName currentdict /CMap defineresource pop\nend\nend\n";
}

} // namespace

// A new glyph takes the next position in order and text alike, with index pointing to it. Position
// 0 belongs to glyph 0, so the first other glyph gets 1. A call with length 0 still takes a
// position, which keeps later codes in step.
void CPdfTextMap::Use(CFontFace* face, unsigned glyph, const QString& text, int start, int length) {
    FaceGlyphs& f = m_faces[face];
    auto it = f.index.constFind(glyph);
    int at;
    if (it == f.index.constEnd()) {
        at = int(f.order.size());
        f.order.push_back(glyph);
        f.text.emplace_back();
        f.index.insert(glyph, at);
    } else {
        at = *it;
    }
    // The first text a glyph stood for names it.
    if (f.text[size_t(at)].isEmpty() && length > 0) f.text[size_t(at)] = text.mid(start, length);
}

bool CPdfTextMap::Mend(const QString& pdfPath) const {
    if (m_faces.empty()) return true;
    QFile file(pdfPath);
    if (!file.open(QIODevice::ReadOnly)) return false;
    QByteArray pdf = file.readAll();
    file.close();

    // The last cross-reference section and its trailer.
    qsizetype sx = pdf.lastIndexOf("startxref");
    qsizetype tr = pdf.lastIndexOf("trailer");
    if (sx < 0 || tr < 0 || tr > sx) return false;
    bool ok = false;
    qlonglong oldXref =
        pdf.mid(sx + 9, 30).trimmed().split('\n').value(0).trimmed().toLongLong(&ok);
    if (!ok) return false;
    QByteArray trailer = pdf.mid(tr, sx - tr);
    static const QRegularExpression sizeRe(R"(/Size\s+(\d+))"),
        rootRe(R"(/Root\s+(\d+\s+\d+\s+R))"), infoRe(R"(/Info\s+(\d+\s+\d+\s+R))");
    auto size = sizeRe.match(QString::fromLatin1(trailer)),
         root = rootRe.match(QString::fromLatin1(trailer)),
         info = infoRe.match(QString::fromLatin1(trailer));
    if (!size.hasMatch() || !root.hasMatch()) return false;
    // Size is one more than the highest object number, hence the first free one: with /Size 20 the
    // first new map becomes object 20.
    int nextObject = size.captured(1).toInt();

    // The writer's composite fonts: their object, base font and character map.
    static const QRegularExpression fontRe(
        R"((\d+)\s+0\s+obj\s*(<<[^>]*?/Subtype\s*/Type0[\s\S]*?>>)\s*endobj)");
    struct Font {
        int object;
        QByteArray dict;
        QByteArray name;
    };
    std::vector<Font> fonts;
    // Latin-1 turns each byte into one character, so binary streams survive the conversion and
    // captured text converts back unchanged.
    QString text = QString::fromLatin1(pdf);
    for (auto it = fontRe.globalMatch(text); it.hasNext();) {
        auto m = it.next();
        QByteArray dict = m.captured(2).toLatin1();
        static const QRegularExpression baseRe(R"(/BaseFont\s*/([^\s/<>\[\]]+))");
        auto base = baseRe.match(QString::fromLatin1(dict));
        // A font without a ToUnicode entry has no reference to redirect, so it is not a candidate.
        if (!base.hasMatch() || !dict.contains("/ToUnicode")) continue;
        QByteArray name = base.captured(1).toLatin1();
        // Drops the subset tag, so ABCDEF+Name is compared as Name.
        if (name.indexOf('+') >= 0) name = name.mid(name.indexOf('+') + 1);
        fonts.push_back({m.captured(1).toInt(), dict, Simplified(name)});
    }

    QByteArray update = "\n";
    struct Entry {
        int object;
        qsizetype offset;
    };
    std::vector<Entry> entries;
    // Offsets in the file are the old size plus what the update holds so far. With 1000 bytes and
    // the leading line break, the first new object starts at 1001.
    qsizetype base = pdf.size();
    for (const auto& [face, glyphs] : m_faces) {
        QByteArray want = Simplified(PostScriptName(face));
        const Font* match = nullptr;
        int matches = 0;
        for (const Font& f : fonts)
            if (!want.isEmpty() && f.name == want) match = &f, ++matches;
        // Two fonts of one name cannot be told apart: leave them as written.
        if (matches != 1) continue;
        // A number is taken only once a font has matched, so the new numbers run on without gaps.
        int cmapObject = nextObject++;
        QByteArray cmap = CMap(glyphs.text);
        entries.push_back({cmapObject, base + update.size()});
        update += QByteArray::number(cmapObject) + " 0 obj\n<< /Length " +
                  QByteArray::number(cmap.size()) + " >>\nstream\n" + cmap +
                  "\nendstream\nendobj\n";
        QByteArray dict = match->dict;
        static const QRegularExpression toUnicodeRe(R"(/ToUnicode\s+\d+\s+\d+\s+R)");
        dict = QString::fromLatin1(dict)
                   .replace(toUnicodeRe, QString("/ToUnicode %1 0 R").arg(cmapObject))
                   .toLatin1();
        // The font is written again under its old number; the newer cross-reference entry takes
        // precedence over the earlier one.
        entries.push_back({match->object, base + update.size()});
        update += QByteArray::number(match->object) + " 0 obj\n" + dict + "\nendobj\n";
    }
    // No font matched, which counts as success: the file is never opened for writing.
    if (entries.empty()) return true;
    std::sort(entries.begin(), entries.end(),
              [](const Entry& a, const Entry& b) { return a.object < b.object; });
    qsizetype xref = base + update.size();
    update += "xref\n0 1\n0000000000 65535 f \n";
    // Each object gets a subsection of its own, as the numbers need not be consecutive. The entry
    // line must be exactly 20 bytes, including the space before the line break.
    for (const Entry& e : entries)
        update += QByteArray::number(e.object) + " 1\n" +
                  QByteArray::number(qlonglong(e.offset)).rightJustified(10, '0') + " 00000 n \n";
    update += "trailer\n<< /Size " + QByteArray::number(nextObject) + " /Root " +
              root.captured(1).toLatin1();
    if (info.hasMatch()) update += " /Info " + info.captured(1).toLatin1();
    // Prev leads readers to the old cross-reference section, where all objects not rewritten here
    // are still found.
    update += " /Prev " + QByteArray::number(oldXref) + " >>\nstartxref\n" +
              QByteArray::number(qlonglong(xref)) + "\n%%EOF\n";
    if (!file.open(QIODevice::Append)) return false;
    return file.write(update) == update.size();
}
