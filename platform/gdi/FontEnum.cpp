/*
 * Lists the faces a program may choose from and describes them as LOGFONT and TEXTMETRIC. The
 * names come from the face table and from the font database; GetLogFont builds the description of
 * a name, and EnumFontFamilies adds a height and the metrics before it hands both to the callback.
 */
#include "platform/gdi/FontEnum.h"

#include "platform/gdi/DC.h"
#include "platform/gdi/FaceTable.h"
#include "platform/gdi/TextLayout.h"

#include <QFontDatabase>

namespace {

// The "@" form follows its face directly. A family already listed as a Windows face is not added a
// second time.
QStringList AllFaces() {
    QStringList faces;
    for (const QString& f : FaceTable::WindowsFaces()) {
        faces << f;
        if (FaceTable::IsJapaneseFace(f)) faces << "@" + f;
    }
    for (const QString& f : QFontDatabase::families())
        if (!faces.contains(f) && !QFontDatabase::isPrivateFamily(f)) faces << f;
    return faces;
}

} // namespace

BOOL GetLogFont(LPCTSTR face, LOGFONT* lf) {
    if (!face || !lf || !*face) return FALSE;
    QString name = QString::fromUtf8(face);
    QString bare = name.startsWith('@') ? name.mid(1) : name;
    if (!FaceTable::IsAvailable(bare)) return FALSE;
    *lf = LOGFONT();
    lf->lfWeight = FW_NORMAL;
    lf->lfOutPrecision = OUT_DEFAULT_PRECIS;
    lf->lfClipPrecision = CLIP_DEFAULT_PRECIS;
    lf->lfQuality = DEFAULT_QUALITY;
    bool japanese = FaceTable::IsJapaneseFace(bare);
    lf->lfCharSet = japanese ? SHIFTJIS_CHARSET : ANSI_CHARSET;
    bool fixed = FaceTable::IsFixedPitchFace(bare);
    bool roman = bare.contains(QString::fromUtf8("明朝")) || bare.contains("Mincho") ||
                 bare.contains("Serif") || bare.contains("Times");
    // Fixed pitch outranks the roman style: MS Mincho gets FIXED_PITCH with FF_MODERN, MS PMincho
    // VARIABLE_PITCH with FF_ROMAN.
    lf->lfPitchAndFamily = BYTE((fixed ? FIXED_PITCH : VARIABLE_PITCH) | (fixed   ? FF_MODERN
                                                                          : roman ? FF_ROMAN
                                                                                  : FF_SWISS));
    // Takes face and not bare, so that the "@" of a vertical face is kept.
    lf->SetFaceName(face);
    return TRUE;
}

BOOL IsFontAvailable(LPCTSTR face) {
    if (!face) return FALSE;
    QString name = QString::fromUtf8(face);
    if (name.startsWith('@')) name.remove(0, 1);
    return FaceTable::IsAvailable(name);
}

int EnumFontFamilies(CDC* dc, LPCTSTR family, FONTENUMPROC proc, LPARAM param) {
    if (!proc) return 0;
    QString only = family ? QString::fromUtf8(family) : QString();
    int result = 1;
    for (const QString& face : AllFaces()) {
        if (!only.isEmpty() && face != only) continue;
        LOGFONT lf;
        if (!GetLogFont(face.toUtf8().constData(), &lf)) continue;
        // The metrics of a 12-point font on the device (the reference device without one).
        CDC* target = dc ? dc : GetReferenceDC();
        // Negative, for the height of the characters without the internal leading: at 96 dots per
        // inch 12 points give -16.
        lf.lfHeight = -MulDiv(12, target->GetDeviceCaps(LOGPIXELSY), 72);
        TEXTMETRIC tm;
        CFontSpec::FromLogFont(lf).GetTextMetrics(&tm);
        result = proc(&lf, &tm, TRUETYPE_FONTTYPE, param);
        if (!result) break;
    }
    return result;
}
