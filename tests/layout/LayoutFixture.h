#pragma once
// What the layout tests share: a book and an address-side design whose handler
// reads the standard layouts of the build, and the ink counted in a picture.
#include "address/AddressAppServices.h"
#include "address/VavezDoc.h"
#include "draw/ZaveveDoc.h"
#include "layout/VavezAppServices.h"
#include "layout/VavezHandler.h"
#include "tests/TestSupport.h"

#include <QDir>
#include <QImage>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

class LayoutFixture : public ::testing::Test {
protected:
    void SetUp() override {
        VavezAppServices v;
        v.strLayoutFolder = POSTCARD_LAYOUT_DIR;
        SetVavezAppServices(v);
        AddressAppServices a;
        a.broadcast = [](UINT, WPARAM, LPARAM) {};
        SetAddressAppServices(a);
        book = std::make_unique<CVavezDoc>();
        book->m_bAutoDelete = FALSE;
        ASSERT_TRUE(book->OnNewDocument());
        design = std::make_unique<CZaveveDoc>(CLayoutHandler::kindAddress);
        design->m_bAutoDelete = FALSE;
        handler = static_cast<CVavezHandler*>(design->GetVavezHandler());
    }
    void TearDown() override {
        handler = nullptr;
        design.reset();
        book.reset();
        SetAddressAppServices(AddressAppServices());
        SetVavezAppServices(VavezAppServices());
    }
    // A standard layout of the build by its file name.
    bool Load(const char* file) {
        return handler->LoadLayout(CString(QDir(POSTCARD_LAYOUT_DIR).filePath(file)), 0) != FALSE;
    }

    std::unique_ptr<CVavezDoc> book;
    std::unique_ptr<CZaveveDoc> design;
    CVavezHandler* handler = nullptr;
};

// Kept where a person can look at it: $POSTCARD_PNG_DIR, else the run's folder.
inline void KeepPng(const QImage& image, const char* name) {
    const QString dir = qEnvironmentVariable("POSTCARD_PNG_DIR", TestSupport::TempDir());
    image.save(QDir(dir).filePath(QString::fromUtf8(name)), "PNG");
}

// Dark pixels of the picture inside the rectangle.
inline int InkIn(const QImage& image, const CRect& r) {
    int ink = 0;
    for (int y = std::max(0, int(r.top)); y < std::min(image.height(), int(r.bottom)); ++y)
        for (int x = std::max(0, int(r.left)); x < std::min(image.width(), int(r.right)); ++x)
            if (qGray(image.pixel(x, y)) < 128) ++ink;
    return ink;
}
