/*
 * Runs file, folder, colour, font and print dialogs on Qt while keeping their settings and results
 * in Windows-style structures. Each DoModal that asks the user first describes its question in a
 * MessageBoxRecord and offers it to MessageBoxes::Respond; if that takes the question, its answer
 * is used and no Qt dialog opens. Both routes store the result in the same members, and a
 * cancelled dialog leaves before storing one. The filter functions build "|"-separated text, which
 * CFileDialog turns into NUL-separated pairs and then into Qt name filters.
 */
#include "platform/ui/CommonDialogs.h"

#include "platform/ui/DocTemplate.h"
#include "platform/ui/MessageBox.h"

#include <QColorDialog>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDialog>
#include <QGridLayout>
#include <QImageReader>
#include <QLabel>
#include <QPrintDialog>
#include <QPrinter>

IMPLEMENT_DYNAMIC(CCommonDialog, CDialog)
IMPLEMENT_DYNAMIC(CFileDialog, CCommonDialog)
IMPLEMENT_DYNAMIC(CPreviewFileDialog, CFileDialog)
IMPLEMENT_DYNAMIC(CColorDialog, CCommonDialog)
IMPLEMENT_DYNAMIC(CFontDialog, CCommonDialog)
IMPLEMENT_DYNAMIC(CPrintDialog, CCommonDialog)

namespace {
// Gives the widget that a Qt dialog gets as its parent; without an owner it is null and the dialog
// has no parent.
QWidget* OwnerWidget(CWnd* parent) {
    CWnd* owner = CWnd::GetSafeOwner(parent);
    return owner ? owner->GetOuterWidget() : nullptr;
}

// A filter given with "|" as NUL-separated pairs ending in a double NUL.
QByteArray FilterBytes(const CString& filter) {
    QByteArray bytes = filter.q().toUtf8();
    // "Text|*.txt" becomes "Text", NUL, "*.txt" and two NULs: the first ends the last string, the
    // second ends the list. A filter that already ends in "|" only gets one NUL more.
    bytes.replace('|', '\0');
    bytes.append('\0');
    bytes.append('\0');
    return bytes;
}

// A description and its patterns as Qt shows them: the patterns in brackets at the
// end, once; "*.*" (every file) becomes "*", which also takes names without a dot.
QString QtNameFilter(QString desc, const QString& pattern) {
    // Turns the semicolons of a Windows pattern list into the spaces of a Qt name filter: "Text
    // (*.txt;*.log)" with "*.txt;*.log" gives "Text(*.txt *.log)".
    QStringList patterns = pattern.split(u';', Qt::SkipEmptyParts);
    for (QString& p : patterns) {
        p = p.trimmed();
        if (p == u"*.*") p = QStringLiteral("*");
    }
    // The cut compares with the pattern as it was given, before trimming and the change of "*.*",
    // because that is the form a description carries.
    const QString shown = u'(' + pattern + u')';
    if (desc.endsWith(shown)) desc.chop(shown.size());
    return desc.trimmed() + u'(' + patterns.join(u' ') + u')';
}

// Brings extensions in any of three forms to wildcards: "txt; .log;*.c" gives "*.txt;*.log;*.c".
// Empty parts are dropped.
QString Pattern(const QString& ext) {
    QStringList out;
    for (QString e : ext.split(u';', Qt::SkipEmptyParts)) {
        e = e.trimmed();
        if (e.startsWith(u'*'))
            out.append(e);
        else if (e.startsWith(u'.'))
            out.append(u'*' + e);
        else
            out.append(QStringLiteral("*.") + e);
    }
    return out.join(u';');
}
} // namespace

// ---- filters ----------------------------------------------------------------------

void AppendFilter(CString& strFilter, LPCTSTR lpszDescription, LPCTSTR lpszExtensions,
                  LPCTSTR lpszSeparator, int* pnCount) {
    const QString sep = QString::fromUtf8(lpszSeparator ? lpszSeparator : "|");
    const QString pattern = Pattern(QString::fromUtf8(lpszExtensions ? lpszExtensions : ""));
    QString desc = QString::fromUtf8(lpszDescription ? lpszDescription : "");
    // A description that ends in a bracket is taken to show its patterns already. Otherwise they
    // are added, so "Text" with "txt" appends "Text(*.txt)|*.txt|".
    if (!desc.endsWith(u')')) desc += u'(' + pattern + u')';
    // The closing separator lets the next filter be appended directly.
    strFilter.q() += desc + sep + pattern + sep;
    // The counter is raised, not set, so one variable can count over several calls; the caller
    // must give it a start value.
    if (pnCount) ++*pnCount;
}

BOOL AppendDocFilter(CString& strFilter, CDocTemplate* pTemplate, LPCTSTR lpszSeparator,
                     CString* pstrDefaultExt, int* pnCount) {
    CString name, ext;
    // A template without a filter name or extension adds nothing: filter text, default extension
    // and count all stay as they were.
    if (!pTemplate || !pTemplate->GetDocString(name, CDocTemplate::filterName) || name.IsEmpty() ||
        !pTemplate->GetDocString(ext, CDocTemplate::filterExt) || ext.IsEmpty())
        return FALSE;
    const QString sep = QString::fromUtf8(lpszSeparator ? lpszSeparator : "|");
    strFilter.q() += name.q() + sep + Pattern(ext.q()) + sep;
    // Only the first extension of a list becomes the default, without its dot or star: ".txt;.log"
    // gives "txt".
    if (pstrDefaultExt)
        *pstrDefaultExt = CString(ext.q().section(u';', 0, 0).remove(u'.').remove(u'*'));
    if (pnCount) ++*pnCount;
    return TRUE;
}

void AppendAllFilter(CString& strFilter, LPCTSTR lpszSeparator, int* pnCount) {
    const QString sep = QString::fromUtf8(lpszSeparator ? lpszSeparator : "|");
    // The brackets in this text match the pattern exactly, so QtNameFilter can cut them and write
    // "(*)" instead.
    strFilter.q() += QString::fromUtf8("すべてのﾌｧｲﾙ(*.*)") + sep + QStringLiteral("*.*") + sep;
    if (pnCount) ++*pnCount;
}

// ---- file dialogs -------------------------------------------------------------------

CFileDialog::CFileDialog(BOOL bOpenFileDialog, LPCTSTR lpszDefExt, LPCTSTR lpszFileName,
                         DWORD dwFlags, LPCTSTR lpszFilter, CWnd* pParentWnd)
    : CCommonDialog(pParentWnd), m_bOpenFileDialog(bOpenFileDialog) {
    // m_ofn only holds pointers, so the default extension and the filter are kept in members that
    // live as long as the dialog. Changing m_strDefExt or m_filterBytes later can leave those
    // pointers stale.
    m_strDefExt = lpszDefExt ? lpszDefExt : "";
    m_strFileName = lpszFileName ? lpszFileName : "";
    m_ofn.Flags = dwFlags;
    m_ofn.lpstrDefExt = m_strDefExt.IsEmpty() ? nullptr : static_cast<LPCTSTR>(m_strDefExt);
    // Cut one byte short of the buffer, to leave room for the terminator.
    const QByteArray name = m_strFileName.q().toUtf8().left(int(sizeof(m_szFile)) - 1);
    memcpy(m_szFile, name.constData(), size_t(name.size()));
    m_ofn.lpstrFile = m_szFile;
    m_ofn.nMaxFile = sizeof(m_szFile);
    if (lpszFilter && *lpszFilter) {
        m_strFilter = lpszFilter;
        m_filterBytes = FilterBytes(m_strFilter);
        m_ofn.lpstrFilter = m_filterBytes.constData();
    }
}

std::vector<std::pair<QString, QString>> CFileDialog::FilterPairs() const {
    std::vector<std::pair<QString, QString>> pairs;
    // Reads the pointer in m_ofn and not m_strFilter, so a filter that a caller puts there after
    // construction counts.
    const char* p = m_ofn.lpstrFilter;
    if (!p) return pairs;
    // Read up to the double NUL, but never without end.
    constexpr size_t kMax = 1 << 16;
    QStringList parts;
    size_t used = 0;
    // An empty string marks the end of the list, which is why a filter cannot have an empty
    // description or pattern in the middle.
    while (*p && used < kMax) {
        const size_t n = strnlen(p, kMax - used);
        parts.append(QString::fromUtf8(p, qsizetype(n)));
        used += n + 1;
        p += n + 1;
    }
    // Strings are taken two at a time; a last description without a pattern is dropped.
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2)
        pairs.emplace_back(parts[i], parts[i + 1]);
    return pairs;
}

// Adds the default extension only to a name that has none: "/tmp/report" with "txt" becomes
// "/tmp/report.txt", while "/tmp/report.md" stays. A path ending in "/" names a folder and is left
// alone.
CString CFileDialog::WithDefaultExt(const CString& path, const CString& defExt) {
    if (path.IsEmpty() || defExt.IsEmpty()) return path;
    const QFileInfo info(path.q());
    if (!info.suffix().isEmpty() || path.q().endsWith(u'/')) return path;
    QString ext = defExt.q();
    // ".txt" and "txt" must give the same result, since the dot is added below.
    if (ext.startsWith(u'.')) ext.remove(0, 1);
    return CString(path.q() + u'.' + ext);
}

// Stores the chosen path for both routes of DoModal. The extension is read from m_ofn at this
// point, so a value the caller set there before DoModal is used.
void CFileDialog::Finish(const CString& chosen) {
    const CString defExt = m_ofn.lpstrDefExt ? CString(m_ofn.lpstrDefExt) : CString();
    m_strPath = WithDefaultExt(chosen, defExt);
    if (m_ofn.lpstrFile && m_ofn.nMaxFile > 0) {
        // The caller's buffer gets as much as it holds, never more.
        const QByteArray utf8 = m_strPath.q().toUtf8();
        // One byte is kept for the terminator: with nMaxFile 8, "/tmp/a.txt" leaves "/tmp/a." in
        // the buffer. m_strPath keeps the full path, and the getters below read that.
        const size_t n = std::min<size_t>(size_t(utf8.size()), m_ofn.nMaxFile - 1);
        memcpy(m_ofn.lpstrFile, utf8.constData(), n);
        m_ofn.lpstrFile[n] = 0;
    }
}

CString CFileDialog::GetFileName() const {
    return CString(QFileInfo(m_strPath.q()).fileName());
}
CString CFileDialog::GetFileExt() const {
    return CString(QFileInfo(m_strPath.q()).suffix());
}
CString CFileDialog::GetFileTitle() const {
    // Everything before the last dot: "a.tar.gz" has the title "a.tar", and GetFileExt gives "gz".
    return CString(QFileInfo(m_strPath.q()).completeBaseName());
}
CString CFileDialog::GetFolderPath() const {
    // A relative path is resolved against the current directory.
    return CString(QFileInfo(m_strPath.q()).absolutePath());
}

INT_PTR CFileDialog::DoModal() {
    // The filters keep the order of the pairs, since nFilterIndex refers to them by position.
    const auto pairs = FilterPairs();
    QStringList filters;
    for (const auto& [desc, pattern] : pairs)
        filters.append(QtNameFilter(desc, pattern));
    const QString title = m_ofn.lpstrTitle ? QString::fromUtf8(m_ofn.lpstrTitle) : m_strTitle.q();
    const QString initialDir =
        m_ofn.lpstrInitialDir ? QString::fromUtf8(m_ofn.lpstrInitialDir) : QString();
    const QString initialName = m_ofn.lpstrFile ? QString::fromUtf8(m_ofn.lpstrFile) : QString();

    MessageBoxRecord record;
    record.dialog = m_bOpenFileDialog ? "FileOpen" : "FileSave";
    record.type = UINT(m_ofn.Flags); // OFN_ flags: whether the dialog asks before replacing
    record.caption = CString(title);
    record.text = CString(filters.join(u'\n'));
    // A relative name is put under the folder, so "/data" and "a.txt" give "/data/a.txt"; an
    // absolute name stands by itself.
    record.initial =
        CString(initialName.isEmpty() ? initialDir : QDir(initialDir).filePath(initialName));
    int answer = IDCANCEL;
    if (MessageBoxes::Respond(record, answer)) {
        // An OK without a path counts as cancelled, so Finish is not run with an empty path.
        if (answer == IDOK && !record.answer.IsEmpty()) {
            Finish(record.answer);
            return IDOK;
        }
        return IDCANCEL;
    }

    QFileDialog dlg(OwnerWidget(m_pParentWnd), title, initialDir);
    // The preview label joins the grid layout of Qt's own dialog; a native dialog would not show
    // it.
    dlg.setOption(QFileDialog::DontUseNativeDialog);
    dlg.setAcceptMode(m_bOpenFileDialog ? QFileDialog::AcceptOpen : QFileDialog::AcceptSave);
    // Only an open dialog with OFN_FILEMUSTEXIST insists on an existing file; a save dialog must
    // accept new names.
    dlg.setFileMode(m_bOpenFileDialog && (m_ofn.Flags & OFN_FILEMUSTEXIST)
                        ? QFileDialog::ExistingFile
                        : QFileDialog::AnyFile);
    // The Qt option is the reverse of the Windows flag: it is set when the prompt is not wanted.
    dlg.setOption(QFileDialog::DontConfirmOverwrite, !(m_ofn.Flags & OFN_OVERWRITEPROMPT));
    if (!filters.isEmpty()) {
        dlg.setNameFilters(filters);
        // nFilterIndex counts from 1. With 0, or a number past the end, Qt's own first choice
        // stays.
        const int index = int(m_ofn.nFilterIndex) - 1;
        if (index >= 0 && index < filters.size()) dlg.selectNameFilter(filters.at(index));
    }
    if (!initialName.isEmpty()) dlg.selectFile(initialName);
    // Qt then adds the suffix before it asks about replacing a file, so the question concerns the
    // final name. Finish finds the extension present and adds no second one.
    if (m_ofn.lpstrDefExt) dlg.setDefaultSuffix(QString::fromUtf8(m_ofn.lpstrDefExt));
    if (WantsPreview()) {
        // The dialog is the label's parent and deletes it.
        auto* preview = new QLabel(&dlg);
        preview->setFixedSize(160, 160);
        preview->setAlignment(Qt::AlignCenter);
        preview->setFrameShape(QFrame::StyledPanel);
        // columnCount() is the first column past the existing ones, so the label stands to the
        // right and spans all rows.
        if (auto* grid = qobject_cast<QGridLayout*>(dlg.layout()))
            grid->addWidget(preview, 0, grid->columnCount(), grid->rowCount(), 1);
        // The label is the context object, so the connection ends with it and the lambda cannot
        // run on a deleted label.
        QObject::connect(
            &dlg, &QFileDialog::currentChanged, preview, [preview](const QString& path) {
                QImageReader reader(path);
                reader.setAutoTransform(true);
                // The size is asked for before decoding, and the scaled size must be set before
                // read(). An image of 1600 by 800 is read as 160 by 80.
                const QSize size = reader.size();
                if (size.isValid())
                    reader.setScaledSize(size.scaled(preview->size(), Qt::KeepAspectRatio));
                const QImage image = reader.read();
                // A file that is not a readable image clears the label, so the picture of the
                // previous file does not stay.
                preview->setPixmap(image.isNull() ? QPixmap() : QPixmap::fromImage(image));
            });
    }
    if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty()) return IDCANCEL;
    // Back to counting from 1; a filter that is not in the list gives -1 + 1 = 0.
    m_ofn.nFilterIndex = DWORD(filters.indexOf(dlg.selectedNameFilter()) + 1);
    Finish(CString(dlg.selectedFiles().first()));
    return IDOK;
}

CPreviewFileDialog::CPreviewFileDialog(CDirDlgManager* pManager, BOOL bOpenFileDialog,
                                       LPCTSTR lpszDefExt, LPCTSTR lpszFileName, DWORD dwFlags,
                                       LPCTSTR lpszFilter, CWnd* pParentWnd)
    : CFileDialog(bOpenFileDialog, lpszDefExt, lpszFileName, dwFlags, lpszFilter, pParentWnd),
      m_pManager(pManager) {}

// Starts in the folder where the manager's last accepted dialog ended, unless the caller set an
// initial folder, and records the new folder afterwards.
INT_PTR CPreviewFileDialog::DoModal() {
    CString start;
    if (m_pManager && !m_ofn.lpstrInitialDir && !m_pManager->m_strLastFolder.IsEmpty()) {
        start = m_pManager->m_strLastFolder;
        // m_ofn now points into the local string, so the pointer must be cleared before this
        // method returns.
        m_ofn.lpstrInitialDir = start;
    }
    const INT_PTR result = CFileDialog::DoModal();
    // When the caller set a folder, start is empty and the texts differ, so the caller's pointer
    // survives. When the manager's folder was lent, they match and it is removed.
    if (start == CString(m_ofn.lpstrInitialDir ? m_ofn.lpstrInitialDir : ""))
        m_ofn.lpstrInitialDir = nullptr;
    // A cancelled dialog leaves the remembered folder unchanged.
    if (result == IDOK && m_pManager) m_pManager->m_strLastFolder = GetFolderPath();
    return result;
}

// ---- folders ------------------------------------------------------------------------

CDdBrowseFolder::CDdBrowseFolder(CWnd* pParentWnd, LPCTSTR lpszText, LPCTSTR lpszInitialFolder)
    : m_pParentWnd(pParentWnd), m_strText(lpszText ? lpszText : ""),
      m_strFolder(lpszInitialFolder ? lpszInitialFolder : "") {}

INT_PTR CDdBrowseFolder::DoModal() {
    MessageBoxRecord record;
    record.dialog = "Folder";
    record.text = m_strText;
    record.initial = m_strFolder;
    int answer = IDCANCEL;
    if (MessageBoxes::Respond(record, answer)) {
        // An empty answer counts as cancelled, like the empty string that Qt returns below.
        if (answer != IDOK || record.answer.IsEmpty()) return IDCANCEL;
        m_strFolder = record.answer;
        return IDOK;
    }
    const QString dir = QFileDialog::getExistingDirectory(
        OwnerWidget(m_pParentWnd), m_strText.q(), m_strFolder.q(),
        QFileDialog::ShowDirsOnly | QFileDialog::DontUseNativeDialog);
    if (dir.isEmpty()) return IDCANCEL;
    // Qt returns paths with "/"; they are stored with the separators of the platform.
    m_strFolder = CString(QDir::toNativeSeparators(dir));
    return IDOK;
}

// ---- colours ------------------------------------------------------------------------

COLORREF CColorDialog::s_custColors[16] = {};

CColorDialog::CColorDialog(COLORREF clrInit, DWORD dwFlags, CWnd* pParentWnd)
    : CCommonDialog(pParentWnd) {
    m_cc.rgbResult = clrInit;
    // A nonzero start colour sets CC_RGBINIT by itself; for black, which is 0, the flag is only
    // there if the caller passed it.
    m_cc.Flags = dwFlags | (clrInit ? CC_RGBINIT : 0);
    // The custom colours are static, so all colour dialogs point to the same 16 entries.
    m_cc.lpCustColors = s_custColors;
}

// A COLORREF has red in its lowest byte, so the bytes are written from low to high: 0x00FF8000
// gives "#0080FF".
CString CColorDialog::ColorText(COLORREF c) {
    return CString(QStringLiteral("#%1%2%3")
                       .arg(c & 0xFF, 2, 16, QLatin1Char('0'))
                       .arg((c >> 8) & 0xFF, 2, 16, QLatin1Char('0'))
                       .arg((c >> 16) & 0xFF, 2, 16, QLatin1Char('0'))
                       .toUpper());
}

// Accepts what QColor reads from text, such as "#0080FF" or "red". On failure clr keeps its value.
bool CColorDialog::ParseColor(const CString& text, COLORREF& clr) {
    const QColor c(text.q().trimmed());
    if (!c.isValid()) return false;
    clr = RGB(c.red(), c.green(), c.blue());
    return true;
}

INT_PTR CColorDialog::DoModal() {
    MessageBoxRecord record;
    record.dialog = "Color";
    record.initial = ColorText(m_cc.rgbResult);
    int answer = IDCANCEL;
    if (MessageBoxes::Respond(record, answer)) {
        COLORREF c = 0;
        // An answer that is not a colour is treated like a cancel, and rgbResult keeps the start
        // colour.
        if (answer != IDOK || !ParseColor(record.answer, c)) return IDCANCEL;
        m_cc.rgbResult = c;
        return IDOK;
    }
    const COLORREF init = m_cc.rgbResult;
    const QColor chosen = QColorDialog::getColor(
        QColor(int(init & 0xFF), int((init >> 8) & 0xFF), int((init >> 16) & 0xFF)),
        OwnerWidget(m_pParentWnd), QString(), QColorDialog::DontUseNativeDialog);
    // Qt reports a cancelled dialog as an invalid colour.
    if (!chosen.isValid()) return IDCANCEL;
    m_cc.rgbResult = RGB(chosen.red(), chosen.green(), chosen.blue());
    return IDOK;
}

// ---- fonts --------------------------------------------------------------------------

CFontDialog::CFontDialog(const LOGFONT* lplfInitial, DWORD dwFlags, void*, CWnd* pParentWnd)
    : CCommonDialog(pParentWnd) {
    // The caller's LOGFONT is copied, so the choice ends up in m_lf and not in the caller's
    // structure. Sizes are kept in tenths of a point: a height of -16 gives 16 * 720 / 96 = 120,
    // and a height of 0 gives 100.
    if (lplfInitial) m_lf = *lplfInitial;
    m_cf.lpLogFont = &m_lf;
    m_cf.Flags = dwFlags | (lplfInitial ? CF_INITTOLOGFONTSTRUCT : 0);
    // Points from the height at the screen's 96 dots per inch.
    m_cf.iPointSize = m_lf.lfHeight ? int(std::abs(m_lf.lfHeight) * 720 / 96) : 100;
}

INT_PTR CFontDialog::DoModal() {
    MessageBoxRecord record;
    record.dialog = "Font";
    // The question and the answer share one form: face, then tenths of a point, as in "Sans,120".
    // An answer may add "bold" and "italic" as further parts.
    record.initial = CString(
        QStringLiteral("%1,%2").arg(QString::fromUtf8(m_lf.lfFaceName)).arg(m_cf.iPointSize));
    int answer = IDCANCEL;
    QString face;
    int tenths = 0;
    bool bold = false, italic = false;
    if (MessageBoxes::Respond(record, answer)) {
        const QStringList parts = record.answer.q().split(u',');
        // Both parts must exist before parts[1] is read; the test below also relies on this order
        // and reads parts[0] only when ok is true.
        bool ok = parts.size() >= 2;
        if (ok) tenths = parts[1].toInt(&ok);
        // Sizes from 0.1 to 1600 points are taken; anything else leaves the font as it was.
        if (answer != IDOK || !ok || parts[0].isEmpty() || tenths <= 0 || tenths > 16000)
            return IDCANCEL;
        face = parts[0];
        // The words are matched exactly, so a part with a space or capital letter does not count.
        bold = parts.contains(QStringLiteral("bold"));
        italic = parts.contains(QStringLiteral("italic"));
    } else {
        QFont init(QString::fromUtf8(m_lf.lfFaceName));
        init.setPointSizeF(m_cf.iPointSize / 10.0);
        // Weights from 600 up are shown as bold. The exact weight is not kept: after OK it is
        // either 700 or 400.
        init.setBold(m_lf.lfWeight >= 600);
        init.setItalic(m_lf.lfItalic);
        bool ok = false;
        const QFont f = QFontDialog::getFont(&ok, init, OwnerWidget(m_pParentWnd), QString(),
                                             QFontDialog::DontUseNativeDialog);
        if (!ok) return IDCANCEL;
        face = f.family();
        // Rounded to the nearest tenth, as the conversion to int would cut the fraction.
        tenths = int(f.pointSizeF() * 10 + 0.5);
        bold = f.bold();
        italic = f.italic();
    }
    m_lf.SetFaceName(face.toUtf8().constData());
    m_cf.iPointSize = tenths;
    // Reverses the conversion in the constructor, with half the divisor added for rounding: 120
    // tenths give (11520 + 360) / 720 = 16, stored as -16. A negative height means the character
    // height in Windows, not the cell height.
    m_lf.lfHeight = -LONG((tenths * 96 + 360) / 720);
    m_lf.lfWeight = bold ? 700 : 400;
    m_lf.lfItalic = italic ? 1 : 0;
    return IDOK;
}

// ---- printing -----------------------------------------------------------------------

CPrintDialog::CPrintDialog(BOOL bPrintSetupOnly, DWORD dwFlags, CWnd* pParentWnd)
    : CCommonDialog(pParentWnd), m_bPrintSetupOnly(bPrintSetupOnly) {
    m_pd.Flags = dwFlags | (bPrintSetupOnly ? PD_PRINTSETUP : 0);
}

void CPrintDialog::SetDevMode(const DEVMODE* dm) {
    // Null drops the held settings: m_devMode keeps its bytes, but DoModal then asks for the
    // device's defaults.
    m_bHasDevMode = dm != nullptr;
    if (dm) m_devMode = *dm;
}

INT_PTR CPrintDialog::DoModal() {
    QString device = m_strDevice.IsEmpty() ? PrintDevice::DefaultPrinter() : m_strDevice.q();
    MessageBoxRecord record;
    record.dialog = "Print";
    record.initial = CString(device);
    int answer = IDCANCEL;
    if (MessageBoxes::Respond(record, answer)) {
        if (answer != IDOK) return IDCANCEL;
        // An OK without a name accepts the suggested printer; a name that is not installed
        // cancels.
        if (!record.answer.IsEmpty()) device = record.answer.q();
        if (!PrintDevice::PrinterNames().contains(device)) return IDCANCEL;
    } else {
        std::unique_ptr<QPrinter> printer =
            PrintDevice::MakePrinter(device, QString(), GetDevMode());
        if (!printer) return IDCANCEL;
        // The dialog works on this printer object, so the choices are read back from it after
        // exec.
        QPrintDialog dlg(printer.get(), OwnerWidget(m_pParentWnd));
        QPrintDialog::PrintDialogOptions options;
        // The Windows flags switch features off while the Qt options switch them on, so each test
        // is negated.
        if (!(m_pd.Flags & PD_NOSELECTION)) options |= QAbstractPrintDialog::PrintSelection;
        if (!(m_pd.Flags & PD_NOPAGENUMS)) options |= QAbstractPrintDialog::PrintPageRange;
        if (!(m_pd.Flags & PD_HIDEPRINTTOFILE)) options |= QAbstractPrintDialog::PrintToFile;
        options |= QAbstractPrintDialog::PrintCollateCopies;
        dlg.setOptions(options);
        if (!(m_pd.Flags & PD_NOPAGENUMS)) dlg.setMinMax(m_pd.nMinPage, m_pd.nMaxPage);
        if (dlg.exec() != QDialog::Accepted) return IDCANCEL;
        // A printer object without a name keeps the device the dialog started with.
        device = printer->printerName().isEmpty() ? device : printer->printerName();
        m_pd.nCopies = WORD(std::clamp(printer->copyCount(), 1, 9999));
        // Cleared first, so that choices from an earlier run do not remain. When all pages are
        // printed, neither PD_PAGENUMS nor PD_SELECTION is set again.
        m_pd.Flags &= ~(PD_PAGENUMS | PD_SELECTION | PD_COLLATE);
        if (printer->printRange() == QPrinter::PageRange) {
            m_pd.Flags |= PD_PAGENUMS;
            m_pd.nFromPage = WORD(printer->fromPage());
            m_pd.nToPage = WORD(printer->toPage());
        } else if (printer->printRange() == QPrinter::Selection) {
            m_pd.Flags |= PD_SELECTION;
        }
        if (printer->collateCopies()) m_pd.Flags |= PD_COLLATE;
        m_devMode.dmOrientation = printer->pageLayout().orientation() == QPageLayout::Landscape
                                      ? DMORIENT_LANDSCAPE
                                      : DMORIENT_PORTRAIT;
    }
    // Settings held for one printer do not fit another, so a changed device needs its own
    // defaults. This also applies when a DEVMODE was given but m_strDevice is still empty.
    if (!m_bHasDevMode || m_strDevice.q() != device) {
        DEVMODE dm;
        if (PrintDevice::GetDefaultDevMode(device, &dm)) {
            // Of the settings already held, only orientation and copies move to the new device;
            // the other values come from its defaults. If the defaults cannot be read, m_devMode
            // stays as it is.
            if (m_bHasDevMode) {
                dm.dmOrientation = m_devMode.dmOrientation;
                dm.dmCopies = m_devMode.dmCopies;
            }
            m_devMode = dm;
            m_bHasDevMode = TRUE;
        }
    }
    m_strDevice = CString(device);
    // Cut one byte short of the field, so the zeros written below always leave a terminator.
    const QByteArray name = device.toUtf8().left(int(sizeof(m_devMode.dmDeviceName)) - 1);
    memset(m_devMode.dmDeviceName, 0, sizeof(m_devMode.dmDeviceName));
    memcpy(m_devMode.dmDeviceName, name.constData(), size_t(name.size()));
    // Must follow the block above, which can replace m_devMode and its copy count.
    if (m_pd.Flags & PD_USEDEVMODECOPIES) m_devMode.dmCopies = short(m_pd.nCopies);
    return IDOK;
}
