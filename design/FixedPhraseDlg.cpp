/*
 * Lets the user pick, edit, add and delete stock phrases, grouped in categories that each have a
 * file. The profile supplies category titles and paths, and LoadPhraseFile reads one file into a
 * byte block of NUL-terminated Cp932 strings with a list of their start offsets. Edits change the
 * block, the offsets and the list box together, and SavePhraseFile writes the block back. A mode
 * switches the same dialog between browsing and editing, and the chosen phrase is left in
 * m_strPhrase for the caller.
 */
#include "design/FixedPhraseDlg.h"

#include "platform/core/Cp932.h"
#include "platform/gdi/DC.h"
#include "platform/kstctrl/KstListBoxCtrl.h"
#include "platform/profile/KsclProfile.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/MessageBox.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <algorithm>
#include <cstring>
#include <new>

IMPLEMENT_DYNAMIC(CFixedPhraseDlg, CDialogCommon)

namespace {
constexpr UINT IDS_SECTION = 25768;
constexpr UINT IDS_COUNT = 25769;
constexpr UINT IDS_ENTRY = 25770;
constexpr UINT IDS_FOLDER = 25777;
constexpr UINT IDS_DEFAULT_COUNT = 25778;
constexpr UINT IDS_FIRST_TITLE = 25779;
constexpr UINT IDS_FIRST_FILE = 25791;
constexpr const char* kCaption = "定型文章編集";
// Larger files are no phrase files.
constexpr qint64 kMaxReadBytes = 16 * 1024 * 1024;

CString ResString(UINT nID) {
    CString s;
    s.LoadString(nID);
    return s;
}

CString& ShippedOverride() {
    static CString folder;
    return folder;
}

// A folder of the string table, written with backslashes, as a folder here.
QString Slashed(const CString& s) {
    QString q = s.q();
    q.replace(u'\\', u'/');
    return q;
}

// The trailing slash matters: folders are joined by plain concatenation, and CopyShippedFile
// compares and cuts by prefix. An empty folder stays empty, so it doesn't turn into the root.
QString WithSlash(QString folder) {
    if (!folder.isEmpty() && !folder.endsWith(u'/')) folder += u'/';
    return folder;
}

// A drive letter or a leading slash makes a path absolute; any other is
// relative to the phrase folder.
BOOL IsAbsolutePath(const QString& path) {
    // Expects slashes already turned by Slashed, so that a leading backslash counts as well.
    return (path.size() >= 2 && path.at(1) == u':') || path.startsWith(u'/');
}

CString EntryName(int n) {
    CString name = ResString(IDS_ENTRY);
    name.AppendFormat("%d", n);
    return name;
}

// A missing, unreadable or non-positive string gives the built-in number, which is also the upper
// limit.
int DefaultCategoryCount() {
    const int n = ResString(IDS_DEFAULT_COUNT).q().toInt();
    return std::clamp(n > 0 ? n : CFixedPhraseDlg::kDefaultCategories, 0,
                      CFixedPhraseDlg::kDefaultCategories);
}

// The rows a phrase takes in a width: a row ends at a line break or before the
// character that would make it wider than the width.
std::vector<QString> WrapRows(CDC* pDC, const QString& text, int nWidth) {
    // Empty text gives no rows. "ab", two line feeds and "cd" give three rows with an empty one
    // between, while a single break at the very end adds no row.
    std::vector<QString> rows;
    QString row;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == u'\r' || c == u'\n') {
            rows.push_back(row);
            row.clear();
            // CR LF and LF CR end one row.
            if (i + 1 < text.size()) {
                const QChar d = text.at(i + 1);
                // Two equal characters are two breaks, so the second is left for the next turn of
                // the loop.
                if ((d == u'\r' || d == u'\n') && d != c) ++i;
            }
            continue;
        }
        qsizetype n = 1;
        // A surrogate pair is measured and moved as one character, so a row never ends inside it.
        if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) n = 2;
        const QString candidate = row + text.mid(i, n);
        // A row takes its first character even if that alone is too wide; otherwise a narrow width
        // would produce empty rows.
        if (!row.isEmpty() && pDC->GetTextExtent(CString(candidate)).cx > nWidth) {
            rows.push_back(row);
            row = text.mid(i, n);
        } else {
            row = candidate;
        }
        i += n - 1;
    }
    if (!row.isEmpty()) rows.push_back(row);
    return rows;
}
} // namespace

BEGIN_MESSAGE_MAP(CFixedPhraseDlg, CDialogCommon)
ON_LBN_SELCHANGE(CFixedPhraseDlg::IDC_CATEGORIES, OnCategoryChanged)
ON_BN_CLICKED(CFixedPhraseDlg::IDC_OK, OnOKButton)
ON_BN_CLICKED(CFixedPhraseDlg::IDC_CANCEL, OnCancelButton)
ON_BN_CLICKED(CFixedPhraseDlg::IDC_EDIT, OnEditButton)
ON_BN_CLICKED(CFixedPhraseDlg::IDC_NEW, OnNewButton)
ON_BN_CLICKED(CFixedPhraseDlg::IDC_DELETE, OnDeleteButton)
ON_BN_CLICKED(CFixedPhraseDlg::IDC_SAVE, OnSaveButton)
ON_BN_CLICKED(CFixedPhraseDlg::IDC_EDIT_CANCEL, OnEditCancelButton)
END_MESSAGE_MAP()

BEGIN_EVENTSINK_MAP(CFixedPhraseDlg, CDialogCommon)
ON_EVENT(CFixedPhraseDlg, CFixedPhraseDlg::IDC_PHRASES, 1, OnPhraseSelected, VTS_I4)
ON_EVENT(CFixedPhraseDlg, CFixedPhraseDlg::IDC_PHRASES, 2, OnPhraseDoubleClicked, VTS_I4)
ON_EVENT(CFixedPhraseDlg, CFixedPhraseDlg::IDC_PHRASES, 5, OnDrawItem,
         VTS_HANDLE VTS_PI4 VTS_I4 VTS_I4 VTS_I4)
END_EVENTSINK_MAP()

CFixedPhraseDlg::CFixedPhraseDlg(CWnd* pParent) : CDialogCommon(IDD, pParent) {}

CFixedPhraseDlg::~CFixedPhraseDlg() = default;

// Gives a zero-based category index. The category list may be shorter than the index, so
// OnInitDialog checks it again.
int CFixedPhraseDlg::CategoryOfDesignKind(int nKind) {
    switch (nKind) {
    case 1:
        return 3;
    case 2:
        return 4;
    case 3:
    case 4:
        return 7;
    case 5:
        return 2;
    case 6:
        return 11;
    case 7:
        return 8;
    default:
        return 0;
    }
}

// Has an effect only before the dialog opens, as OnInitDialog reads the value once.
void CFixedPhraseDlg::SetDesignKind(int nKind) {
    m_nFirstCategory = CategoryOfDesignKind(nKind);
}

// ---------------------------------------------------------------- folders

CString CFixedPhraseDlg::GetPhraseFolder() {
    CKsclProfile profile;
    profile.SetDefault("");
    QString module = Slashed(profile[780][784].GetStr());
    // Without a configured folder the shipped files are used in place, and CopyShippedFile then
    // finds both folders equal and copies nothing.
    if (module.isEmpty()) return GetShippedFolder();
    QString sub = Slashed(ResString(IDS_FOLDER));
    if (sub.isEmpty()) sub = QStringLiteral("TEIKDATA/");
    return CString(WithSlash(module) + WithSlash(sub));
}

CString CFixedPhraseDlg::GetShippedFolder() {
    if (!ShippedOverride().IsEmpty()) return ShippedOverride();
    QString sub = Slashed(ResString(IDS_FOLDER));
    if (sub.isEmpty()) sub = QStringLiteral("TEIKDATA/");
    return CString(WithSlash(QCoreApplication::applicationDirPath()) + WithSlash(sub));
}

void CFixedPhraseDlg::SetShippedFolder(const CString& folder) {
    // An empty folder removes the override, and GetShippedFolder goes back to the program's own
    // directory.
    ShippedOverride() = CString(WithSlash(folder.q()));
}

// Gives the user a first copy of a shipped phrase file. A file that is already there is left
// alone, and so is a category path outside the phrase folder.
void CFixedPhraseDlg::CopyShippedFile(const CString& path) const {
    const QString target = path.q();
    const QString folder = GetPhraseFolder().q(), shipped = GetShippedFolder().q();
    if (QFileInfo::exists(target) || folder == shipped || !target.startsWith(folder)) return;
    // The part below the phrase folder is kept: with folder "D:/p/" and shipped folder "/s/",
    // "D:/p/a/x" comes from "/s/a/x".
    const QString source = shipped + target.mid(folder.size());
    if (!QFileInfo(source).isFile()) return;
    // QFile::copy doesn't create directories, so the target's directory has to exist first.
    QDir().mkpath(QFileInfo(target).path());
    // The shipped file may be read-only; the user's copy is the user's to edit.
    if (QFile::copy(source, target))
        QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner);
}

// ---------------------------------------------------------------- categories

void CFixedPhraseDlg::LoadCategories() {
    m_titles.RemoveAll();
    m_paths.RemoveAll();
    const CString section = ResString(IDS_SECTION);
    CKsclProfile profile;
    profile.SetDefault(0);
    int count = profile[section][ResString(IDS_COUNT)].GetInt();
    // No stored list yet, or an unusable count: the defaults are written to the profile and fill
    // the lists directly.
    if (count <= 0) {
        WriteDefaultCategories();
        return;
    }
    count = std::min(count, kMaxCategories);
    const QString folder = GetPhraseFolder().q();
    profile.SetDefault("");
    for (int n = 1; n <= count; ++n) {
        const QString entry = profile[section][EntryName(n)].GetStr().q();
        const qsizetype comma = entry.indexOf(u',');
        // Catches both a missing comma (-1) and an empty title (0). The title ends at the first
        // comma, so later commas belong to the path.
        if (comma < 1) {
            // One damaged entry and the whole list starts again from the defaults.
            WriteDefaultCategories();
            return;
        }
        QString path = Slashed(CString(entry.mid(comma + 1)));
        // An entry "Letters,a\b.dat" becomes the title "Letters" and the path "a/b.dat" below the
        // phrase folder.
        if (!IsAbsolutePath(path)) path = folder + path;
        m_titles.Add(CString(entry.left(comma)));
        m_paths.Add(CString(path));
    }
}

// Empties the lists again, because LoadCategories may come here after adding some entries.
void CFixedPhraseDlg::WriteDefaultCategories() {
    m_titles.RemoveAll();
    m_paths.RemoveAll();
    const CString section = ResString(IDS_SECTION);
    const int count = DefaultCategoryCount();
    const QString folder = GetPhraseFolder().q();
    CKsclProfile profile;
    profile[section][ResString(IDS_COUNT)].Write(count);
    for (int n = 1; n <= count; ++n) {
        // Category 1 takes strings 25779 and 25791, category 2 the next of each. The ids leave
        // room for twelve titles; a thirteenth would read the first file name.
        const CString title = ResString(IDS_FIRST_TITLE + UINT(n - 1));
        const CString file = ResString(IDS_FIRST_FILE + UINT(n - 1));
        // The profile gets the file as the string table has it, while m_paths gets the full path.
        // A relative entry therefore follows the phrase folder if that changes later.
        profile[section][EntryName(n)].Write(title + "," + file);
        m_titles.Add(title);
        m_paths.Add(CString(folder + Slashed(file)));
    }
}

CString CFixedPhraseDlg::GetCategoryTitle(int nIndex) const {
    return nIndex >= 0 && nIndex < m_titles.GetSize() ? m_titles[nIndex] : CString();
}

// An index out of range gives an empty path, which LoadPhraseFile takes as nothing to load.
CString CFixedPhraseDlg::GetCategoryPath(int nIndex) const {
    return nIndex >= 0 && nIndex < m_paths.GetSize() ? m_paths[nIndex] : CString();
}

// ---------------------------------------------------------------- the phrase file

BOOL CFixedPhraseDlg::LoadPhraseFile(int nCategory) {
    m_block.clear();
    m_bHasBlock = FALSE;
    m_nUsed = 0;
    m_offsets.clear();
    m_nPhrase = -1;
    m_strPhrase.Empty();
    m_nCategory = nCategory;
    BOOL loaded = FALSE;
    const CString path = GetCategoryPath(nCategory);
    if (!path.IsEmpty()) {
        CopyShippedFile(path);
        QFile file(path.q());
        if (file.open(QIODevice::ReadOnly) && file.size() < kMaxReadBytes) {
            const int length = int(file.size());
            try {
                // The extra zero byte stops strlen at the end of the block even if the file has no
                // final NUL.
                m_block = QByteArray(length + 1, '\0');
                if (file.read(m_block.data(), length) == length) loaded = TRUE;
            } catch (const std::bad_alloc&) {
            }
            if (loaded) {
                char* bytes = m_block.data();
                // A closing Ctrl-Z, the old end-of-file mark, becomes a NUL so that it doesn't
                // show up in the last phrase.
                if (length > 0 && bytes[length - 1] == 0x1A) bytes[length - 1] = '\0';
                // A file whose last phrase has no NUL ends at the added zero byte,
                // which then belongs to the file.
                m_nUsed = length > 0 && bytes[length - 1] != '\0' ? length + 1 : length;
                for (int at = 0; at < m_nUsed;) {
                    const int n = int(std::strlen(bytes + at));
                    // Empty strings get no offset, so they never appear as phrases, but their NUL
                    // bytes stay in the block and are written back.
                    if (n > 0) m_offsets.push_back(at);
                    at += n + 1;
                }
                m_bHasBlock = TRUE;
            } else {
                m_block.clear();
            }
        }
    }
    FillPhraseList();
    EnableCtrl(IDC_EDIT, m_bHasBlock);
    EnableCtrl(IDC_NEW, m_bHasBlock);
    SelectPhrase(m_offsets.empty() ? -1 : 0);
    return m_bHasBlock;
}

void CFixedPhraseDlg::FillPhraseList() {
    if (!m_phrases.GetSafeHwnd()) return;
    m_phrases.ResetContent();
    // Row i of the list is phrase i, and the editing methods rely on it when they delete or insert
    // rows by phrase index.
    for (int i = 0; i < GetPhraseCount(); ++i) {
        m_phrases.AddString(GetPhraseText(i));
        m_phrases.SetItemData(i, m_offsets[size_t(i)]);
    }
    m_phrases.Refresh();
}

BOOL CFixedPhraseDlg::SavePhraseFile() {
    BOOL written = TRUE;
    // Without a loaded block there is nothing to write, and that counts as success.
    if (m_bHasBlock) {
        const QString path = GetCategoryPath(m_nCategory).q();
        written = FALSE;
        // The file is written only over one that exists, through a new file that
        // replaces it once it is whole.
        if (QFileInfo(path).isFile()) {
            QSaveFile file(path);
            // Writes m_nUsed bytes, not the size of the block, which keeps its length when phrases
            // get shorter or are deleted.
            if (file.open(QIODevice::WriteOnly) &&
                file.write(m_block.constData(), m_nUsed) == m_nUsed)
                written = file.commit();
        }
        if (!written)
            ::MessageBox(this, "ﾌｧｲﾙへの書き込みに失敗しました", kCaption,
                         MB_OK | MB_ICONEXCLAMATION);
    }
    m_bDirty = FALSE;
    return written;
}

// The length in encoded bytes without the NUL, not in characters: a two-byte Cp932 character
// counts as 2.
int CFixedPhraseDlg::PhraseBytes(int nIndex) const {
    if (nIndex < 0 || nIndex >= GetPhraseCount()) return 0;
    return int(std::strlen(m_block.constData() + m_offsets[size_t(nIndex)]));
}

CString CFixedPhraseDlg::GetPhraseText(int nIndex) const {
    if (nIndex < 0 || nIndex >= GetPhraseCount()) return CString();
    return CString(Cp932::DecodeLenient(m_block.constData() + m_offsets[size_t(nIndex)],
                                        size_t(PhraseBytes(nIndex))));
}

// Only ever enlarges the block. Callers ask for room before they move bytes or offsets, so a
// refusal leaves the phrases as they were.
BOOL CFixedPhraseDlg::GrowBlock(int nBytes) {
    if (nBytes <= m_block.size()) return TRUE;
    try {
        m_block.resize(nBytes);
        return TRUE;
    } catch (const std::bad_alloc&) {
    }
    ::MessageBox(this, "ﾒﾓﾘｰが足りません。\nこの作業をｷｬﾝｾﾙしてください。", kCaption,
                 MB_OK | MB_ICONEXCLAMATION);
    return FALSE;
}

BOOL CFixedPhraseDlg::ReplacePhrase(const CString& text) {
    if (m_nPhrase < 0 || m_nPhrase >= GetPhraseCount()) return FALSE;
    // An empty string can't be kept as a phrase, since loading skips it, so saving an emptied
    // phrase deletes it.
    if (text.IsEmpty()) {
        DeletePhrase();
        return TRUE;
    }
    const QByteArray bytes = Cp932::EncodeLenient(text.q());
    const int at = m_offsets[size_t(m_nPhrase)], oldLength = PhraseBytes(m_nPhrase);
    const int newLength = int(bytes.size()), delta = newLength - oldLength;
    // Replacing "ab" by "abcd" in a block of "ab" and "cd", each with its NUL, gives a delta of 2:
    // used bytes go from 6 to 8 and the second offset from 3 to 5.
    const int used = m_nUsed + delta;
    if (used >= kMaxFileBytes) return FALSE;
    if (!GrowBlock(used)) return FALSE;
    // Fetched after GrowBlock, because resizing may move the bytes.
    char* block = m_block.data();
    // The tail, from the old phrase's NUL onwards, moves before the new bytes go in; a longer
    // phrase would otherwise overwrite its neighbour. The two ranges can overlap, hence memmove.
    std::memmove(block + at + newLength, block + at + oldLength,
                 size_t(m_nUsed - (at + oldLength)));
    std::memcpy(block + at, bytes.constData(), size_t(newLength));
    for (size_t i = size_t(m_nPhrase) + 1; i < m_offsets.size(); ++i)
        m_offsets[i] += delta;
    m_nUsed = used;
    if (m_phrases.GetSafeHwnd()) {
        m_phrases.DeleteString(m_nPhrase);
        m_phrases.InsertString(m_nPhrase, text);
        m_phrases.SetItemData(m_nPhrase, at);
    }
    SelectPhrase(m_nPhrase);
    return TRUE;
}

// Adds the phrase behind the last used byte, which is a NUL unless the block is empty, so the new
// phrase starts a string of its own. Empty text is refused.
BOOL CFixedPhraseDlg::AppendPhrase(const CString& text) {
    if (text.IsEmpty() || !m_bHasBlock) return FALSE;
    const QByteArray bytes = Cp932::EncodeLenient(text.q());
    const int at = m_nUsed, used = m_nUsed + int(bytes.size()) + 1;
    if (used >= kMaxFileBytes) return FALSE;
    if (!GrowBlock(used)) return FALSE;
    std::memcpy(m_block.data() + at, bytes.constData(), size_t(bytes.size()));
    m_block.data()[used - 1] = '\0';
    m_nUsed = used;
    m_offsets.push_back(at);
    if (m_phrases.GetSafeHwnd()) {
        m_phrases.AddString(text);
        m_phrases.SetItemData(GetPhraseCount() - 1, at);
    }
    SelectPhrase(GetPhraseCount() - 1);
    return TRUE;
}

void CFixedPhraseDlg::DeletePhrase() {
    if (m_nPhrase < 0 || m_nPhrase >= GetPhraseCount()) return;
    const int index = m_nPhrase;
    // The NUL goes with the phrase. Deleting "ab" before "cd" removes 3 bytes, and the offset of
    // "cd" drops from 3 to 0.
    const int at = m_offsets[size_t(index)], length = PhraseBytes(index) + 1;
    char* block = m_block.data();
    std::memmove(block + at, block + at + length, size_t(m_nUsed - (at + length)));
    m_nUsed -= length;
    m_offsets.erase(m_offsets.begin() + index);
    for (size_t i = size_t(index); i < m_offsets.size(); ++i)
        m_offsets[i] -= length;
    if (m_phrases.GetSafeHwnd()) m_phrases.DeleteString(index);
    // Deleting changes memory alone; the file follows with the next save, a change of category or
    // OK. Cancel ends the dialog without writing.
    m_bDirty = TRUE;
    // The phrase that moved up is selected, or the new last one if the end was deleted. With none
    // left the index is -1.
    SelectPhrase(std::min(index, GetPhraseCount() - 1));
}

// Keeps the index, the phrase text and the highlighted row in step. An index out of range becomes
// -1 with an empty text, so callers may pass -1 for no selection.
void CFixedPhraseDlg::SelectPhrase(int nIndex) {
    m_nPhrase = nIndex >= 0 && nIndex < GetPhraseCount() ? nIndex : -1;
    m_strPhrase = GetPhraseText(m_nPhrase);
    if (m_phrases.GetSafeHwnd()) {
        if (auto* list = dynamic_cast<KstListBoxCtrl*>(m_phrases.GetWidget()))
            list->Select(m_nPhrase);
        m_phrases.Refresh();
    }
}

// ---------------------------------------------------------------- the dialog

void CFixedPhraseDlg::DoDataExchange(CDataExchange* pDX) {
    CDialogCommon::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_CATEGORIES, m_categories);
    DDX_Control(pDX, IDC_PHRASES, m_phrases);
    DDX_Control(pDX, IDC_EDITOR, m_editor);
}

BOOL CFixedPhraseDlg::OnInitDialog() {
    CDialogCommon::OnInitDialog();
    LoadCategories();
    // Both rectangles are taken before SetMode runs, as it moves the help button between them.
    if (CWnd* help = GetDlgItem(IDC_HELP_BUTTON)) {
        help->GetWindowRect(&m_rcHelp);
        ScreenToClient(&m_rcHelp);
    }
    if (CWnd* edit = GetDlgItem(IDC_EDIT)) {
        edit->GetWindowRect(&m_rcEditButton);
        ScreenToClient(&m_rcEditButton);
    }
    // Four phrases show at once.
    if (CWnd* size = GetDlgItem(IDC_ITEM_SIZE)) {
        CRect rc;
        size->GetClientRect(&rc);
        // A box 164 pixels high gives items of (164 - 4) / 4 = 40; the minimum of 8 covers a very
        // small box.
        m_nItemHeight = std::max(8, (rc.Height() - 4) / 4);
    }
    if (auto* list = dynamic_cast<KstListBoxCtrl*>(m_phrases.GetWidget())) {
        list->SetOwnerDraw(true, m_nItemHeight);
        list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    }
    const int first = m_nFirstCategory < GetCategoryCount() ? m_nFirstCategory : 0;
    // Works from m_paths, so it can run before the category list is filled. It also sets
    // m_nCategory, so a selection notice for the same row changes nothing.
    LoadPhraseFile(first);
    for (int i = 0; i < GetCategoryCount(); ++i)
        m_categories.AddString(m_titles[i]);
    m_categories.SetCurSel(first);
    SetMode(kBrowsing);
    return TRUE;
}

void CFixedPhraseDlg::SetMode(int nMode) {
    m_nMode = nMode;
    const BOOL editing = nMode != kBrowsing;
    // Each loop covers a run of consecutive ids, the browsing controls here and the editing
    // controls below. A control given an id inside a run is shown and hidden with it.
    for (UINT id = IDC_PHRASES; id <= IDC_NEW; ++id)
        ShowCtrl(id, editing ? SW_HIDE : SW_SHOW);
    for (UINT id = IDC_EDITOR; id <= IDC_EDIT_CANCEL; ++id)
        ShowCtrl(id, editing ? SW_SHOW : SW_HIDE);
    if (CWnd* help = GetDlgItem(IDC_HELP_BUTTON))
        help->MoveWindow(editing ? &m_rcEditButton : &m_rcHelp);
    if (editing) {
        // The text goes in before SetSel, which then selects the whole of it, ready to be typed
        // over.
        m_editor.SetProperty(-517, VT_BSTR, LPCTSTR(m_strEdit));
        m_editor.SetFocus();
        m_editor.SetSel(0, -1, FALSE);
    } else {
        m_phrases.SetFocus();
    }
}

void CFixedPhraseDlg::ChooseCategory(int nIndex) {
    m_categories.SetCurSel(nIndex);
    // Selecting a row from code sends no LBN_SELCHANGE, so the handler is called directly.
    OnCategoryChanged();
}

void CFixedPhraseDlg::OnCategoryChanged() {
    const int index = m_categories.GetCurSel();
    if (index < 0 || index == m_nCategory) return;
    // Saving has to come first, because loading clears the block that holds the unsaved deletions.
    if (m_bDirty) SavePhraseFile();
    LoadPhraseFile(index);
}

// The list has already moved its highlight, so only the members follow; SelectPhrase would set the
// row again.
void CFixedPhraseDlg::OnPhraseSelected(long nIndex) {
    m_nPhrase = nIndex >= 0 && nIndex < GetPhraseCount() ? int(nIndex) : -1;
    m_strPhrase = GetPhraseText(m_nPhrase);
}

void CFixedPhraseDlg::OnPhraseDoubleClicked(long nIndex) {
    // A double click takes the phrase, as OK does.
    OnPhraseSelected(nIndex);
    if (m_nPhrase >= 0) OnOK();
}

void CFixedPhraseDlg::OnEditButton() {
    m_strEdit = GetPhraseText(m_nPhrase);
    // Loaded phrases have at least one byte, so an empty text here means that no phrase is
    // selected.
    if (m_strEdit.IsEmpty()) {
        ::MessageBox(this, "編集する定型文章を選択してください。", kCaption,
                     MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    m_nEditLength = PhraseBytes(m_nPhrase);
    SetMode(kEditing);
}

void CFixedPhraseDlg::OnNewButton() {
    m_strEdit.Empty();
    m_nEditLength = 0;
    SetMode(kWritingNew);
}

void CFixedPhraseDlg::OnSaveButton() {
    if (m_nMode == kBrowsing) return;
    m_strEdit = m_editor.GetText();
    const BOOL done = m_nMode == kEditing ? ReplacePhrase(m_strEdit) : AppendPhrase(m_strEdit);
    // A refused text, such as an empty new phrase or one that would bring the file to the size
    // limit, leaves the editor open with what was typed.
    if (!done) return;
    m_strPhrase = GetPhraseText(m_nPhrase);
    SavePhraseFile();
    SetMode(kBrowsing);
}

void CFixedPhraseDlg::OnEditCancelButton() {
    SetMode(kBrowsing);
}

void CFixedPhraseDlg::OnDeleteButton() {
    DeletePhrase();
}

void CFixedPhraseDlg::OnOKButton() {
    OnOK();
}

void CFixedPhraseDlg::OnCancelButton() {
    OnCancel();
}

void CFixedPhraseDlg::OnOK() {
    // OK does nothing while a phrase is being edited, so the dialog can't close over text still in
    // the editor.
    if (m_nMode != kBrowsing) return;
    if (m_bDirty) SavePhraseFile();
    m_strPhrase = GetPhraseText(m_nPhrase);
    EndDialog(IDOK);
}

void CFixedPhraseDlg::OnCancel() {
    // Cancel while a phrase is edited ends only the editing.
    if (m_nMode != kBrowsing) {
        SetMode(kBrowsing);
        return;
    }
    EndDialog(IDCANCEL);
}

void CFixedPhraseDlg::OnDrawItem(HDC hDC, RECT* pRect, long nIndex, long, long nState) {
    CDC* pDC = CDC::FromHandle(hDC);
    if (!pDC || !pRect) return;
    const CRect item(*pRect);
    // Bit 0 of the state is ODS_SELECTED.
    const BOOL selected = (nState & 1) != 0;
    pDC->FillSolidRect(&item, GetSysColor(selected ? COLOR_HIGHLIGHT : COLOR_WINDOW));
    const COLORREF ink = GetSysColor(selected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT);
    CPen pen;
    pen.CreatePen(PS_SOLID, 1, ink);
    CPen* oldPen = pDC->SelectObject(&pen);
    pDC->MoveTo(item.left, item.bottom - 1);
    pDC->LineTo(item.right, item.bottom - 1);
    pDC->SelectObject(oldPen);

    CRect text = item;
    text.DeflateRect(2, 2);
    const QString phrase = GetPhraseText(int(nIndex)).q();
    CFont font;
    font.CreatePointFont(90, "ＭＳ Ｐゴシック", pDC);
    CFont* oldFont = pDC->SelectObject(&font);
    TEXTMETRIC tm{};
    pDC->GetTextMetrics(&tm);
    std::vector<QString> rows = WrapRows(pDC, phrase, text.Width());
    // Declared outside the block below because it stays selected in the DC until the end of the
    // method.
    CFont smaller;
    // Three rows of 12 need 36 pixels, so in a text height of 32 the smaller font is tried.
    if (tm.tmHeight > 0 && int(rows.size()) * int(tm.tmHeight) > text.Height()) {
        // A phrase longer than the item is drawn a size smaller.
        LOGFONT lf{};
        font.GetLogFont(&lf);
        // A negative height is a character height and a positive one a cell height. Either way one
        // step towards zero is smaller: -12 becomes -11, 12 becomes 11.
        lf.lfHeight += lf.lfHeight < 0 ? 1 : -1;
        if (smaller.CreateFontIndirect(&lf)) {
            pDC->SelectObject(&smaller);
            // The metrics are read again because tmHeight is the row step below, and narrower
            // characters can also change the wrapping.
            pDC->GetTextMetrics(&tm);
            rows = WrapRows(pDC, phrase, text.Width());
        }
    }
    // Restoring undoes the clipping, background mode and text colour. The font was selected before
    // the save, so it has to be put back separately.
    const int saved = pDC->SaveDC();
    pDC->IntersectClipRect(&text);
    pDC->SetBkMode(TRANSPARENT);
    pDC->SetTextColor(ink);
    int y = text.top;
    for (const QString& row : rows) {
        // Rows that start below the item are skipped; one that starts inside and runs over is cut
        // by the clip rectangle.
        if (y >= text.bottom) break;
        pDC->TextOut(text.left, y, CString(row));
        y += std::max(1, int(tm.tmHeight));
    }
    pDC->RestoreDC(saved);
    pDC->SelectObject(oldFont);
}
