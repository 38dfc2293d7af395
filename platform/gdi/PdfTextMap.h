#pragma once
// The text behind the glyphs of a PDF. Qt's PDF writer names each embedded
// glyph by the lowest character code that maps to it in the font, which gives
// Kangxi radicals for common kanji (⽥ for 田), presentation forms for the
// vertical brackets and nothing for glyphs no code maps to (vertical forms,
// half-width forms). The text engine tells this map which text every glyph
// stands for; after the document is written, the map adds to the file a
// character map of its own for each font (an incremental update, so nothing
// already written is touched).
#include <QHash>
#include <QString>

#include <map>
#include <vector>

class CFontFace;

class CPdfTextMap {
public:
    // Glyphs in the order the PDF writer first meets them, per face.
    void Use(CFontFace* face, unsigned glyph, const QString& text, int start, int length);
    // Mends the written file; false (and the file as it was) when the file
    // cannot be read as the writer writes it.
    bool Mend(const QString& pdfPath) const;

private:
    struct FaceGlyphs {
        std::vector<unsigned> order{0}; // the writer starts every font with glyph 0
        QHash<unsigned, int> index{{0u, 0}};
        std::vector<QString> text{QString()};
    };
    std::map<CFontFace*, FaceGlyphs> m_faces;
};
