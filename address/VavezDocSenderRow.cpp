// The sender row of JADDRESS files: the current sender written beside the
// cards when the user wants it, and a file's sender row added to the senders.
#include "address/Sender.h"
#include "address/VavezDoc.h"
#include "platform/kst/StringFuncs.h"
#include "platform/ui/MessageBox.h"

namespace {
// Carries one sender in a JADDRESS file by treating it as a row with the same columns as the
// cards. ItemToSenderField translates a card item to a sender field for both directions. On export
// the current sender's fields replace the row's values, one per column; on import the row's values
// are written into a new sender, which is then named and saved. Both directions call the base
// class first and ask the user before they go on. A line break inside a value travels as the two
// characters of kLineBreak.
constexpr int kNoField = 22;
constexpr const char* kLineBreak = "\\n"; // a backslash and n
} // namespace

// Home and office items share one sender field, so 26 and 39 both give the first address line.
// Items with no counterpart give kNoField, which callers must test before using the result as an
// index.
int CVavezDoc::ItemToSenderField(int nItem) {
    switch (nItem) {
    case 2:
        return CSender::fieldName;
    case 6:
    case 8:
    case 10:
    case 12:
    case 14:
        // Only the even items from 6 to 14 get here, so the offset is 0, 2, 4, 6 or 8.
        return CSender::fieldJointFirst + (nItem - 6);
    case 25:
    case 38:
        return CSender::fieldZipSource;
    case 26:
    case 39:
        return CSender::fieldAddress1;
    case 27:
    case 40:
        return CSender::fieldAddress2;
    case 28:
    case 41:
        return CSender::fieldPhone;
    case 29:
    case 42:
        return CSender::fieldFax;
    case 32:
    case 45:
        return CSender::fieldMail;
    case 34:
        return CSender::fieldCompany;
    case 35:
        return CSender::fieldDepartment;
    case 36:
        return CSender::fieldPosition;
    default:
        return kNoField;
    }
}

void CVavezDoc::OnExportSenderData(CStringArray& values, CWordArray& items, DWORD nTotal) {
    CKstAddrDB::OnExportSenderData(values, items, nTotal);
    CSender* senders = App().pSender;
    if (!senders || !senders->Load() || senders->GetSenderCount() == 0) return;
    CStringArray fields;
    senders->GetSenderFields(fields, CSender::currentIndex);
    // The loop below indexes fields by field number, so a shorter array is refused before the user
    // is asked.
    if (fields.GetSize() < CSender::fieldCount) return;
    if (MessageBoxes::Show(nullptr, "差出人ﾃﾞｰﾀを登録しますか？", "Jｱﾄﾞﾚｽ形式ﾌｧｲﾙで保存",
                           MB_YESNO | MB_ICONQUESTION) != IDYES)
        return;
    values.RemoveAll();
    for (int c = 0; c < items.GetSize(); ++c) {
        const int field = ItemToSenderField(items[c]);
        CString value;
        if (field == CSender::fieldZipSource) {
            // The zip source field stands for two stored codes; the print setting decides which of
            // them is exported.
            value = fields[App().bPrZip7Dst ? CSender::fieldZip7 : CSender::fieldZip5];
        } else if (field == CSender::fieldAddress1) {
            value = fields[CSender::fieldAddress1];
            // Both address lines share one column, joined by the marker that the import splits at.
            if (!fields[CSender::fieldAddress2].IsEmpty())
                value += CString(kLineBreak) + fields[CSender::fieldAddress2];
        } else if (field == CSender::fieldMail) {
            value = ConvertCR(fields[CSender::fieldMail], 1);
        } else if (field != kNoField) {
            value = fields[field];
        }
        // Added even when empty, because values must stay in step with items.
        values.Add(value);
    }
}

void CVavezDoc::OnImportSenderData(CStringArray& values, CWordArray& items, DWORD nDone,
                                   DWORD nTotal) {
    CKstAddrDB::OnImportSenderData(values, items, nDone, nTotal);
    CSender* senders = App().pSender;
    // Nothing happens until the last record is done, and a sender list that is already full never
    // raises the question.
    if (nDone < nTotal || values.GetSize() == 0 || IsAux() || !senders || !senders->Load() ||
        senders->GetSenderCount() >= CSender::maxSenders)
        return;
    if (MessageBoxes::Show(nullptr,
                           "このﾌｧｲﾙには、差出人ﾃﾞｰﾀが登録されています\n"
                           "現在の差出人ﾃﾞｰﾀに追加しますか？",
                           "Jｱﾄﾞﾚｽ形式ﾌｧｲﾙの読み込み", MB_YESNO | MB_ICONQUESTION) != IDYES)
        return;
    const int index = senders->GetSenderCount();
    const CString name = senders->GetSenderName(index);
    // The first text that is not empty goes to newSender, and the index returned for it receives
    // all later fields. Blank text is skipped, so an empty office column does not wipe what the
    // home column wrote.
    int written = CSender::newSender;
    auto write = [&](int field, const CString& text) {
        if (text.IsEmpty()) return;
        const int at = senders->SetSenderField(field, text, written);
        if (at >= 0) written = at;
    };
    for (int c = 0; c < values.GetSize() && c < items.GetSize(); ++c) {
        const int item = items[c];
        const int field = ItemToSenderField(item);
        if (field == kNoField) continue;
        CString value = values[c];
        static constexpr int kHalfWidth[] = {25, 28, 29, 32, 38, 41, 42, 45};
        if (std::find(std::begin(kHalfWidth), std::end(kHalfWidth), item) != std::end(kHalfWidth))
            value = StringToHan(value);
        QStringList parts = value.q().split(QString::fromLatin1(kLineBreak));
        if (field == CSender::fieldAddress1 && parts.size() > 1) {
            // The last piece becomes the second address line and those before it are run together:
            // pieces A, B and C give "AB" and "C".
            const QString last = parts.takeLast();
            write(CSender::fieldAddress1, CString(parts.join(QString())));
            write(CSender::fieldAddress2, CString(last));
            continue;
        }
        // Mail addresses get real CR LF breaks back, the separator SplitMailAddresses expects;
        // pieces of other fields are joined directly.
        const CString joined(
            parts.join(field == CSender::fieldMail ? QStringLiteral("\r\n") : QString()));
        if (field == CSender::fieldZipSource) {
            if (joined.IsEmpty()) continue;
            senders->SetPendingConversion(TRUE);
            // The length picks the field: "123-45" has 6 characters and goes to the five-digit
            // field, "1234567" and "123-4567" to the seven-digit one.
            write(joined.GetLength() < 7 ? CSender::fieldZip5 : CSender::fieldZip7, joined);
            continue;
        }
        write(field, joined);
    }
    // No field was stored, so there is no sender to name or save.
    if (written < 0) return;
    senders->SetSenderName(written, name);
    senders->Save();
}
