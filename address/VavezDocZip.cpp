// Postal codes of cards through the conversion sheet: one card's code and
// address converted, and the bulk update of renamed towns and of every card's
// codes.
#include "address/VavezDoc.h"
#include "address/ZipCheckDlg.h"
#include "platform/core/Cp932.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/WinApp.h"
#include "postal/AddressParse.h"
#include "postal/ZipCnvPst.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

namespace {
// The item numbers and attribute bits of one half of a card, so that the same conversion code
// serves home and office. A company of -1 means that the half has none. The four bits are distinct
// because both halves keep theirs in attribute word 0.
struct Side {
    int zip7, zipOld, address1, address2, phone, company;
    WORD bit7, bitOld;
};
constexpr Side kHome{25, 62, 26, 27, 28, -1, 0x100, 0x200};
constexpr Side kOffice{38, 63, 39, 40, 41, 34, 0x400, 0x800};

// Keeps the digits only and turns full-width ones into ASCII, so that codes written differently
// compare equal: "１００-0001" and "1000001" both give 1000001.
CString Digits(const CString& text) {
    CString out;
    for (QChar c : text.q())
        if (c.isDigit()) out += CString(QString(QChar(u'0' + c.digitValue())));
    return out;
}

// Characters that end a unit of an address before a town name.
bool EndsUnit(QChar c) {
    static const QString units = QString::fromUtf8("都道府県市区町村郡 　");
    return units.contains(c);
}
bool IsNumberStart(QChar c) {
    return c.isDigit() || IsNumeralChar(c.unicode()) || c == u' ' || c == u'　' || c == u'-' ||
           c == u'－';
}
} // namespace

// Splitting at the line feed and dropping a trailing carriage return copes with both kinds of line
// end. Lines with fewer than three fields or without an old name yield no row, and further fields
// are ignored.
std::vector<CVavezDoc::TownRename> CVavezDoc::ParseRenameTable(const QByteArray& bytes) {
    std::vector<TownRename> rows;
    const QString text = Cp932::DecodeLenient(bytes);
    for (QString line : text.split(u'\n')) {
        if (line.endsWith(u'\r')) line.chop(1);
        const QStringList f = line.split(u',');
        if (f.size() < 3) continue;
        TownRename r{CString(f[0].trimmed()), CString(f[1].trimmed()), CString(f[2].trimmed())};
        if (!r.oldName.IsEmpty()) rows.push_back(r);
    }
    return rows;
}

int CVavezDoc::RenameTown(CString& address, const TownRename& row) {
    // Only a whole town name: it starts the text or follows the end of a unit
    // (prefecture, city, ward ...), and it ends the text, ends with a unit
    // itself or is followed by the block numbers.
    const QString a = address.q(), oldName = row.oldName.q();
    if (oldName.isEmpty()) return 0;
    CString prefecture, p2, p3, p4, p5, p6;
    SplitAddress(address, &prefecture, &p2, &p3, &p4, &p5, &p6);
    // A prefecture rules the row out only when the address and the row both name one.
    if (!prefecture.IsEmpty() && !row.prefecture.IsEmpty() && prefecture != row.prefecture)
        return 0;
    // The first occurrence that passes both tests is replaced and ends the search. With 大宮市 as the
    // old name, 埼玉県大宮市1 matches at 3, since 県 stands before the name and the name ends in 市; in
    // 北大宮市 the 北 before it makes the search go on.
    for (qsizetype at = a.indexOf(oldName); at >= 0; at = a.indexOf(oldName, at + 1)) {
        const qsizetype end = at + oldName.size();
        const bool startOk = at == 0 || EndsUnit(a.at(at - 1));
        const bool endOk = end == a.size() || EndsUnit(oldName.back()) || IsNumberStart(a.at(end));
        if (!startOk || !endOk) continue;
        address = CString(a.left(at) + row.newName.q() + a.mid(end));
        return 1;
    }
    return 0;
}

// Feeds one half of a card to the shared sheet and writes the result back. Items 39 and 41 pick
// the office, anything else the home; 28 and 41 ask for a conversion from the phone number.
// bCheckOnly judges the shown code without rewriting it. Returns 1 when the sheet reports a
// result, otherwise 0.
int CVavezDoc::ConvertZipAddress(int nItem, int nRecord, BOOL bInteractive, BOOL bCheckOnly) {
    if (bInteractive) NotifyViews(HINT_COMMIT);
    const int pos = FixRecordNo(nRecord);
    CZipCnvPst* sheet = App().pZipSheet;
    if (!sheet) {
        // No dictionary: nothing converts, and the user is told so when asking.
        if (bInteractive)
            MessageBoxes::Show(nullptr, "辞書ﾌｧｲﾙが見つかりません", "郵便番号変換",
                               MB_OK | MB_ICONEXCLAMATION);
        return 0;
    }
    const Side& s = (nItem == 39 || nItem == 41) ? kOffice : kHome;
    const BOOL fromPhone = nItem == 28 || nItem == 41;
    CString stored, address1, address2, company, phone;
    GetItemData(stored, s.zip7, pos);
    GetItemData(address1, s.address1, pos);
    GetItemData(address2, s.address2, pos);
    GetItemData(phone, s.phone, pos);
    if (s.company >= 0) GetItemData(company, s.company, pos);
    sheet->Reset();
    // Outside interactive use the stored code and the phone number are withheld, so that the
    // result rests on the address and the company alone.
    sheet->SetItem(bInteractive ? LPCTSTR(stored) : "", CZipCnvPst::itemZip7);
    sheet->SetItem(bInteractive ? LPCTSTR(phone) : "", CZipCnvPst::itemPhone);
    sheet->SetItem(address1, CZipCnvPst::itemAddress1);
    sheet->SetItem(address2, CZipCnvPst::itemAddress2);
    sheet->SetItem(company, CZipCnvPst::itemCompany);
    if (!bInteractive && address1.IsEmpty() && company.IsEmpty()) return 0;
    if (bCheckOnly && (stored.IsEmpty() || Cp932::Length(address1.q()) <= 3)) return 0;
    // Set after the last early return, because only the end of the method clears it.
    m_bNoAutoConvert = 1;
    const int result = sheet->Convert(App().bAddCity, App().bPrZip7Dst, bInteractive, fromPhone);
    if (bInteractive) App().bAddCity = sheet->GetWithPrefecture();
    if (result == 1) {
        const Side* side = &s;
        CString text;
        sheet->GetItem(text, CZipCnvPst::itemCompany);
        // Only the office half hands a company in, so for the home half any company in the result
        // differs from the empty one. It is then written to item 34, and the codes go to the
        // office half.
        if (!text.IsEmpty() && text != company) {
            SetItemText(text, 34, pos, bInteractive);
            // What is written after this joins the same undo set, so that one undo takes back the
            // whole conversion.
            m_nUndoGroup = -1;
            side = &kOffice;
        } else if (bInteractive) {
            sheet->GetItem(text, CZipCnvPst::itemAddress1);
            SetItemText(text, side->address1, pos, TRUE);
            m_nUndoGroup = -1;
            sheet->GetItem(text, CZipCnvPst::itemAddress2);
            SetItemText(text, side->address2, pos, TRUE);
            sheet->GetItem(text, CZipCnvPst::itemPhone);
            if (!text.IsEmpty()) SetItemText(text, side->phone, pos, TRUE);
        }
        CString seven, shortCode;
        sheet->GetItem(seven, CZipCnvPst::itemZip7);
        sheet->GetItem(shortCode, CZipCnvPst::itemZipOld);
        const CString& current = App().bPrZip7Dst ? seven : shortCode;
        BOOL valid = TRUE;
        if (bCheckOnly) {
            valid = Digits(stored) == Digits(current);
        } else if (!current.IsEmpty()) {
            SetItemText(current, side->zip7, pos, bInteractive);
            m_nUndoGroup = -1;
        }
        WORD attr = GetRecordAttr(pos, 0);
        if (valid) {
            // The other form is kept beside the one shown.
            const BOOL seventh = App().bPrZip7Dst;
            CKstAddrDB::SetItemData(seventh ? shortCode : seven,
                                    seventh ? side->zipOld : side->zip7, pos, TRUE);
            m_nUndoGroup = -1;
            attr |= seventh ? side->bitOld : side->bit7;
        }
        const WORD bit = App().bPrZip7Dst ? side->bit7 : side->bitOld;
        // The bit of the shown form follows the verdict, while the other form's bit was set above
        // only if valid. For the home half showing seven digits, 0 becomes 0x300 when valid, and
        // 0x300 falls to 0x200 when the check fails.
        attr = valid ? WORD(attr | bit) : WORD(attr & ~bit);
        if (attr != GetRecordAttr(pos, 0)) SetRecordAttr(pos, 0, attr, TRUE);
        m_nUndoGroup = 0;
    }
    m_bNoAutoConvert = 0;
    return result == 1 ? 1 : 0;
}

void CVavezDoc::OnZipCheck() {
    NotifyViews(HINT_COMMIT);
    if (!App().pZipSheet) {
        // Without the dictionary no code can be compared.
        MessageBoxes::Show(nullptr, "辞書ﾌｧｲﾙが見つかりません", "郵便番号ﾁｪｯｸ",
                           MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    CZipCheckDlg dlg(this, AfxGetMainWnd());
    dlg.DoModal();
}

void CVavezDoc::OnBulkZipUpdate() {
    NotifyViews(HINT_COMMIT);
    if (MessageBoxes::Show(nullptr,
                           "全ｶｰﾄﾞの郵便番号を調べ、古いものや間違っているものを更新します\n"
                           "また、変更された都市名で、古いままのものがあれば、これも更新します",
                           "郵便番号と住所の一括更新", MB_YESNO) != IDYES)
        return;
    CString name;
    name.LoadString(24875);
    QFile file(QDir(QCoreApplication::applicationDirPath()).filePath(name.q()));
    std::vector<TownRename> rows;
    // A missing table leaves rows empty, and BulkZipUpdate then goes straight to the codes.
    if (file.open(QIODevice::ReadOnly)) rows = ParseRenameTable(file.readAll());
    BulkZipUpdate(rows);
}

void CVavezDoc::BulkZipUpdate(const std::vector<TownRename>& rows) {
    // Info 8 at 0 switches the extraction off, so that the record numbers cover the whole book;
    // the old value goes back in at the end.
    const int extract = SetInfo(8, 0, FALSE);
    const int count = GetRecordCount();
    // The whole update is one undo step.
    BOOL first = TRUE;
    // Called right before each write. The first change keeps group 0 and opens a set of its own;
    // joining already there would tie it to whatever was done before the update.
    auto joined = [&] {
        if (!first) m_nUndoGroup = -1;
        first = FALSE;
    };
    BOOL cancelled = FALSE;
    if (!rows.empty()) {
        OnBeginHardWork(19, DWORD(rows.size()));
        DWORD done = 0;
        for (const TownRename& row : rows) {
            for (int i = 0; i < count; ++i) {
                for (int item : {26, 39}) {
                    CString text;
                    GetItemData(text, item, i);
                    if (text.Find(row.oldName) < 0 || !RenameTown(text, row)) continue;
                    joined();
                    SetItemText(text, item, i, FALSE);
                    break; // the next card
                }
            }
            if (!OnDuringHardWork(done++)) {
                cancelled = TRUE;
                break;
            }
        }
        OnEndHardWork(19, done, DWORD(rows.size()));
    }
    if (!cancelled && App().pZipSheet) {
        OnBeginHardWork(18, DWORD(count));
        const BOOL notify = m_bViewNotify;
        // Views are kept quiet during the pass and told once at the end through HINT_ALL.
        m_bViewNotify = 0;
        DWORD done = 0;
        for (int i = 0; i < count; ++i) {
            // Set anew for each card, since a conversion such as ConvertZipAddress ends by putting
            // the group back to 0.
            m_nUndoGroup = first ? 0 : -1;
            auto codes = [this, i] {
                CString all;
                for (int item : {25, 62, 38, 63}) {
                    CString t;
                    CKstAddrDB::GetItemData(t, item, i);
                    // The separator keeps neighbouring codes apart: 12 and 3 must not compare
                    // equal to 1 and 23.
                    all += t + "\x01";
                }
                return all + CString(QString::number(GetRecordAttr(i, 0)));
            };
            const CString before = codes();
            LookUpCardPostalCodes(i, -1, -1);
            // Comparing the codes and the attribute word before and after shows whether the card
            // changed. As long as none has, first stays TRUE and the next card may still open the
            // set.
            if (codes() != before) first = FALSE;
            if (!OnDuringHardWork(done++)) break;
        }
        m_bViewNotify = notify;
        OnEndHardWork(18, done, DWORD(count));
    }
    m_nUndoGroup = 0;
    SetInfo(8, extract, FALSE);
    BroadcastUpdate(nullptr, HINT_ALL);
}
