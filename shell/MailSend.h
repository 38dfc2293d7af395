#pragma once
// Sending cards and designs by e-mail. The maker's mail program and its
// wizard have no counterpart here: the user's own mail program is opened
// through xdg-email with the recipients of the address book and, for a
// design, the design drawn as a PNG attached. Without xdg-email the commands
// say that no mail program is installed; the recipients are collected either way.
#include "address/MailRecipients.h"
#include "platform/core/String.h"

#include <QStringList>

class CDocument;
class CVavezDoc;
class CZaveveDoc;
class QImage;

class CMailSend {
public:
    // What one send holds: the book whose cards get the mail (or none for a
    // design), the recipients and the picture attached.
    struct Plan {
        CVavezDoc* book = nullptr;
        CZaveveDoc* design = nullptr;
        MailRecipientList recipients;
        // The entries of marked cards, or the book's marked cards when the
        // current card's addresses are taken.
        int nMarked = 0;
        // TRUE when only the current card's addresses are offered.
        BOOL bCurrentOnly = FALSE;
    };

    // The absolute path of xdg-email on the search path; empty when missing.
    static CString FindMailProgram();
    // Plans the send of a document: a book's cards (the current card, else
    // every card), the cards of the book an address window shows, or a
    // design. FALSE (after telling the user) when no card has an address.
    static BOOL MakePlan(CDocument* pDoc, CVavezDoc* pAddressWindowBook, Plan& plan);
    // The addresses a plan sends to: those of the current card, else those of
    // the marked cards when any card is marked, else every address; each once.
    static QStringList Addresses(const Plan& plan);
    // The design drawn into a PNG file of an exclusive name in the program's
    // own temporary folder (readable by the user only); empty on failure.
    static CString WriteAttachment(const QImage& picture);
    // xdg-email's arguments for the addresses and the attachment.
    static QStringList Arguments(const QStringList& addresses, const CString& subject,
                                 const CString& attachment);
    // The whole command 33851: plan, picture, mail program or its absence.
    static BOOL Send(CDocument* pDoc, CVavezDoc* pAddressWindowBook);
    // The mail history and the mail settings of the maker's mail program.
    static void ShowNotInstalled(LPCTSTR lpszCaption);
};
