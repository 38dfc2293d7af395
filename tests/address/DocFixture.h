/*
 * Gives each test a new book and one log in which view hints and broadcast messages land in the
 * order they occur. SetUp installs the services before it builds the book and clears the log last,
 * so a test starts without the entries of its own setup. TearDown detaches the view, destroys the
 * book and only then puts default services back, since the broadcast function holds a pointer to
 * the fixture.
 */
#pragma once
// A book on its own: services of a test application, a view and a main frame
// that write down every hint and message, scripted message boxes.
#include "address/AddressAppServices.h"
#include "address/VavezDoc.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/View.h"
#include "tests/TestSupport.h"

#include <QString>
#include <QStringList>
#include <gtest/gtest.h>
#include <memory>

class CHintView : public CView {
public:
    QStringList* log = nullptr;
    void OnDraw(CDC*) override {}
    void OnUpdate(CView*, LPARAM lHint, CObject*) override {
        if (log) *log << QString("hint %1").arg(qulonglong(lHint), 8, 16, QChar('0'));
    }
};

class DocTest : public ::testing::Test {
protected:
    void SetUp() override {
        AddressAppServices s;
        s.strDefaultHonorific = "様";
        s.broadcast = [this](UINT m, WPARAM w, LPARAM l) {
            log << QString("msg %1 %2 %3").arg(m).arg(qulonglong(w)).arg(qlonglong(l));
        };
        SetAddressAppServices(s);
        doc = std::make_unique<CVavezDoc>();
        // The unique_ptr owns the book. By MFC's rule a document with this flag set deletes itself
        // when its last view goes, which TearDown does before the reset.
        doc->m_bAutoDelete = FALSE;
        view.log = &log;
        doc->AddView(&view);
        ASSERT_TRUE(doc->OnNewDocument());
        log.clear();
    }
    void TearDown() override {
        doc->RemoveView(&view);
        doc.reset();
        SetAddressAppServices(AddressAppServices());
    }
    AddressAppServices& App() { return GetAddressAppServices(); }
    std::string Text(int item, int record = CKstDBase::recCurrent) {
        CString s;
        doc->GetItemData(s, item, record);
        return s.ToStdString();
    }
    std::string Stored(int item, int record) {
        const CKstDBRecord* r = doc->GetRecordObj(record);
        return r ? CKstAddrDB::ItemText(*r, item).ToStdString() : std::string("<none>");
    }
    // A card with the given items, at the end.
    int AddCard(std::initializer_list<std::pair<int, const char*>> items) {
        const int pos = doc->InsertEmptyRecord(CKstDBase::recNew);
        for (const auto& [item, text] : items)
            doc->SetItemText(text, item, pos, FALSE);
        return pos;
    }

    ScriptedMessageBoxes boxes;
    QStringList log;
    CHintView view;
    std::unique_ptr<CVavezDoc> doc;
};
