/*
 * Turns a document into one call of the desktop's mail program. Send plans first, then looks for
 * the program, draws a design into a PNG, and starts the program with the finished argument list.
 * A plan holds either a design, with no recipients, or a book with the addresses collected from
 * it. Each step that fails ends the send before anything is started.
 */
#include "shell/MailSend.h"

#include "address/Sender.h"
#include "address/VavezDoc.h"
#include "draw/LayoutHandler.h"
#include "draw/ZaveveDoc.h"
#include "layout/VavezHandler.h"
#include "shell/PostcardApp.h"

#include <QDir>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTemporaryFile>

#include <memory>
#include <set>

namespace {
constexpr const char* kSendCaption = "送信";
constexpr const char* kNoAddress = "有効な E-Mailｱﾄﾞﾚｽが登録されているｶｰﾄﾞがありません。";
constexpr const char* kNoProgram = "ﾒｰﾙｿﾌﾄがｲﾝｽﾄｰﾙされていません。";

// The program's own temporary folder for the pictures of one run: created
// for the user alone, removed with everything in it when the program ends.
QTemporaryDir& PictureFolder() {
    // A function static: the folder is made at the first picture, and later sends in the same run
    // share it.
    static QTemporaryDir dir(QDir::tempPath() + QStringLiteral("/postcard-mail-XXXXXX"));
    return dir;
}
} // namespace

CString CMailSend::FindMailProgram() {
    return CString(QStandardPaths::findExecutable(QStringLiteral("xdg-email")));
}

BOOL CMailSend::MakePlan(CDocument* pDoc, CVavezDoc* pAddressWindowBook, Plan& plan) {
    // Clears whatever an earlier use left, since the branches below fill only some of the fields.
    plan = Plan();
    plan.book = dynamic_cast<CVavezDoc*>(pDoc);
    if (auto* design = dynamic_cast<CZaveveDoc*>(pDoc)) {
        // The address window's design sends to the cards of its book.
        CLayoutHandler* handler = design->GetVavezHandler();
        if (handler && handler->GetKind() == CLayoutHandler::kindAddress) {
            auto* vavez = dynamic_cast<CVavezHandler*>(handler);
            // The caller's book is used only when the address handler is not a CVavezHandler;
            // otherwise the handler's own book counts, even if it is null.
            plan.book = vavez ? vavez->GetAddressBook() : pAddressWindowBook;
        } else {
            // A design is sent without recipients, so no address reaches the command line.
            plan.design = design;
            return TRUE;
        }
    }
    if (!plan.book) return FALSE;
    if (!plan.book->CollectMailRecipients(plan.recipients, &plan.nMarked, CKstDBase::recCurrent))
        return FALSE;
    // An address on the current card settles the matter and the other cards are not collected. The
    // count stored below does not filter anything then, because Addresses ignores marks when
    // bCurrentOnly is set.
    if (!plan.recipients.empty()) {
        plan.bCurrentOnly = TRUE;
        plan.nMarked = plan.book->GetDBInfo(3);
        return TRUE;
    }
    if (!plan.book->CollectMailRecipients(plan.recipients, &plan.nMarked, -1)) return FALSE;
    // Only this case shows a message; the other FALSE returns are silent.
    if (plan.recipients.empty()) {
        AppMessageBox(kNoAddress, kSendCaption, MB_OK | MB_ICONEXCLAMATION);
        return FALSE;
    }
    return TRUE;
}

QStringList CMailSend::Addresses(const Plan& plan) {
    // With nMarked = 2 only entries flagged as marked pass; with nMarked = 0 all of them do.
    const BOOL marked = !plan.bCurrentOnly && plan.nMarked > 0;
    QStringList out;
    std::set<QString> seen;
    for (const _tagMailTo& to : plan.recipients) {
        if (marked && !(to.flags & _tagMailTo::flagMarked)) continue;
        // Insertion fails for an address already seen, so the first occurrence keeps its place in
        // the list. The comparison is exact: two spellings that differ in case both stay.
        if (seen.insert(to.address.q()).second) out << to.address.q();
    }
    return out;
}

CString CMailSend::WriteAttachment(const QImage& picture) {
    QTemporaryDir& dir = PictureFolder();
    if (!dir.isValid() || picture.isNull()) return CString();
    // An exclusive name in a folder of the user's own: nobody can put a file
    // of theirs in its place.
    QTemporaryFile file(dir.path() + QStringLiteral("/design-XXXXXX.png"));
    // The file must outlive this object, because the mail program opens it later. It goes away
    // with the folder.
    file.setAutoRemove(false);
    if (!file.open()) return CString();
    if (!picture.save(&file, "PNG")) {
        file.remove();
        return CString();
    }
    // Closing writes out buffered data before the path is handed on.
    file.close();
    return CString(file.fileName());
}

QStringList CMailSend::Arguments(const QStringList& addresses, const CString& subject,
                                 const CString& attachment) {
    QStringList args{QStringLiteral("--utf8")};
    // An empty value drops its option as well, so no option is left without its argument.
    if (!subject.IsEmpty()) args << QStringLiteral("--subject") << subject.q();
    if (!attachment.IsEmpty()) args << QStringLiteral("--attach") << attachment.q();
    // An address is never taken for an option of the program.
    for (const QString& a : addresses)
        if (!a.startsWith(u'-')) args << a;
    return args;
}

BOOL CMailSend::Send(CDocument* pDoc, CVavezDoc* pAddressWindowBook) {
    if (!pDoc) return FALSE;
    Plan plan;
    // Planning comes before the program search, so a missing address is reported before a missing
    // program.
    if (!MakePlan(pDoc, pAddressWindowBook, plan)) return FALSE;
    const CString program = FindMailProgram();
    if (program.IsEmpty()) {
        ShowNotInstalled(kSendCaption);
        return FALSE;
    }
    CString attachment;
    if (plan.design) {
        QImage picture;
        // The picture is written only if the drawing succeeded; an empty path counts as failure,
        // and no mail is opened without its picture.
        if (!plan.design->RenderToDIB(&picture, nullptr, nullptr, nullptr) ||
            (attachment = WriteAttachment(picture)).IsEmpty()) {
            AppMessageBox("ﾃﾞｻﾞｲﾝを画像にできませんでした。", kSendCaption,
                          MB_OK | MB_ICONEXCLAMATION);
            return FALSE;
        }
    }
    CString subject = plan.design ? plan.design->GetTitle() : CString();
    // A title of blanks only becomes empty here, and Arguments then leaves the subject out.
    subject.Trim();
    // The arguments go as a list, not through a shell, so spaces and quotes in a title need no
    // escaping. The call does not wait: TRUE means that the program was started, not that a mail
    // was sent.
    if (!QProcess::startDetached(program.q(), Arguments(Addresses(plan), subject, attachment))) {
        AppMessageBox(kNoProgram, kSendCaption, MB_OK | MB_ICONEXCLAMATION);
        return FALSE;
    }
    return TRUE;
}

void CMailSend::ShowNotInstalled(LPCTSTR lpszCaption) {
    AppMessageBox(kNoProgram, lpszCaption, MB_OK | MB_ICONEXCLAMATION);
}
