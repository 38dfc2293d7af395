// The picture effects set through the document: a clip shape from its file,
// and the undo record of a frame mask.
#include "draw/Stroke.h"
#include "draw/ZaveveDoc.h"
#include "platform/gdi/MetaFile.h"
#include "platform/ui/MessageBox.h"

#include <QFile>

namespace {
// A stroke keeps the length of its clip shape in 16 bits.
constexpr qint64 kMaxShapeBytes = 0xFFFF;
} // namespace

BOOL CZaveveDoc::SetStrokeClipFromFile(POSITION pos, const CString& folder, const CString& name,
                                       int nBlur) {
    CString path = folder;
    if (!path.IsEmpty() && !name.IsEmpty() && !path.q().endsWith(u'/') && !path.q().endsWith(u'\\'))
        path += "/";
    path += name;
    if (name.IsEmpty()) {
        CString text;
        text.Format("%s ﾌｧｲﾙが見つかりません。\nｸﾘｯﾌﾟは設定出来ません。", name.c_str());
        MessageBox(nullptr, text, "ｸﾘｯﾌﾟ設定", MB_OK | MB_ICONEXCLAMATION);
        return FALSE;
    }
    CStroke* s = GetStrokeAt(pos);
    if (!s || !s->CanClip()) return FALSE;
    QFile file(path.q());
    if (!file.open(QIODevice::ReadOnly) || file.size() <= 0 || file.size() > kMaxShapeBytes)
        return FALSE;
    const QByteArray bits = file.readAll();
    if (bits.size() != file.size()) return FALSE;
    // Only a shape that can be played is taken.
    HMETAFILE shape =
        SetMetaFileBitsEx(UINT(bits.size()), reinterpret_cast<const BYTE*>(bits.constData()));
    if (!shape) return FALSE;
    DeleteMetaFile(shape);
    RecordClipUndo(pos);
    s->SetClip(reinterpret_cast<const BYTE*>(bits.constData()), UINT(bits.size()), name, nBlur,
               nullptr);
    InvalidateStroke(s, FALSE);
    return TRUE;
}

void CZaveveDoc::RecordFrameUndo(POSITION pos) {
    RecordStrokeUndoAt(pos);
}
