/*
 * Checks the run-time class records behind CObject. A small tree of shapes is declared with the
 * dynamic macros, then looked up, created and cast through those records; CTestCircle can be made
 * by name, while its base and its sibling can only be identified. The exception tests rely on the
 * same records to choose a handler. They also cover who deletes a thrown exception and how its
 * text is cut to fit a buffer.
 */
#include "platform/core/Object.h"
#include "platform/core/Exception.h"

#include <gtest/gtest.h>

#include <memory>

class CTestShape : public CObject {
    DECLARE_DYNAMIC(CTestShape)
};
IMPLEMENT_DYNAMIC(CTestShape, CObject)

class CTestCircle : public CTestShape {
    DECLARE_DYNCREATE(CTestCircle)
public:
    // The initialiser runs only when a circle is constructed, so reading 7 after a creation by
    // name shows that a real CTestCircle was built.
    int m_radius = 7;
};
IMPLEMENT_DYNCREATE(CTestCircle, CTestShape)

class CTestSquare : public CTestShape {
    DECLARE_DYNAMIC(CTestSquare)
};
IMPLEMENT_DYNAMIC(CTestSquare, CTestShape)

TEST(CRuntimeClass, RecordsNameSizeSchemaAndBase) {
    const CRuntimeClass* c = RUNTIME_CLASS(CTestSquare);
    EXPECT_STREQ(c->m_lpszClassName, "CTestSquare");
    EXPECT_EQ(c->m_nObjectSize, int(sizeof(CTestSquare)));
    EXPECT_EQ(c->m_pBaseClass, RUNTIME_CLASS(CTestShape));
    // A class declared as dynamic only carries this marker where a serializable one has its
    // version number.
    EXPECT_EQ(RUNTIME_CLASS(CTestShape)->m_wSchema, NOT_SERIAL_SCHEMA);
    EXPECT_TRUE(c->IsDerivedFrom(RUNTIME_CLASS(CObject)));
    EXPECT_FALSE(RUNTIME_CLASS(CTestShape)->IsDerivedFrom(c));
}

TEST(CRuntimeClass, CreatesRegisteredClassesByName) {
    EXPECT_EQ(CRuntimeClass::FromName("CTestCircle"), RUNTIME_CLASS(CTestCircle));
    EXPECT_EQ(CRuntimeClass::FromName("CObject"), RUNTIME_CLASS(CObject));
    EXPECT_EQ(CRuntimeClass::FromName("CFileException"), RUNTIME_CLASS(CFileException));
    EXPECT_EQ(CRuntimeClass::FromName("CNoSuchClass"), nullptr);
    EXPECT_EQ(CRuntimeClass::FromName(nullptr), nullptr);

    // The caller owns the object that CreateObject returns, so it goes straight into a unique_ptr.
    std::unique_ptr<CObject> o(CRuntimeClass::CreateObject("CTestCircle"));
    ASSERT_NE(o, nullptr);
    EXPECT_EQ(o->GetRuntimeClass(), RUNTIME_CLASS(CTestCircle));
    EXPECT_EQ(static_cast<CTestCircle*>(o.get())->m_radius, 7);
    // Dynamic-only classes cannot be made by name.
    EXPECT_EQ(CRuntimeClass::CreateObject("CTestShape"), nullptr);
}

TEST(CObject, KindsAndDowncasts) {
    CTestSquare square;
    CObject* o = &square;
    EXPECT_TRUE(o->IsKindOf(RUNTIME_CLASS(CTestShape)));
    // IsKindOf climbs from the object's own class through its bases, here square, shape, CObject.
    // The circle is a sibling and is not on that path.
    EXPECT_FALSE(o->IsKindOf(RUNTIME_CLASS(CTestCircle)));
    EXPECT_FALSE(o->IsSerializable());
    EXPECT_EQ(DYNAMIC_DOWNCAST(CTestShape, o), &square);
    EXPECT_EQ(DYNAMIC_DOWNCAST(CTestCircle, o), nullptr);
    // The cast gives the macro a typed null pointer. No object means a null result, and no class
    // is asked for.
    EXPECT_EQ(DYNAMIC_DOWNCAST(CTestCircle, static_cast<CObject*>(nullptr)), nullptr);
    const CObject* co = &square;
    EXPECT_EQ(DYNAMIC_DOWNCAST(CTestSquare, co), &square);
}

TEST(CException, ThrownAsPointersAndDeleted) {
    try {
        AfxThrowFileException(CFileException::diskFull, 28, "a.dat");
    } catch (CException* e) {
        // The static_cast below checks nothing, so the class is confirmed first and a wrong one
        // ends the test here.
        ASSERT_TRUE(e->IsKindOf(RUNTIME_CLASS(CFileException)));
        auto* fe = static_cast<CFileException*>(e);
        EXPECT_EQ(fe->m_cause, 13);
        EXPECT_EQ(fe->m_strFileName, "a.dat");
        EXPECT_NE(e->ErrorText().Find("a.dat"), -1);
        e->Delete();
    }
    // The memory exception is shared and survives Delete.
    for (int i = 0; i < 2; ++i) {
        TRY {
            AfxThrowMemoryException();
        }
        CATCH(CMemoryException, e) {
            EXPECT_FALSE(e->ErrorText().IsEmpty());
        }
        END_CATCH
    }
    bool rethrown = false;
    try {
        TRY {
            AfxThrowArchiveException(CArchiveException::badSchema);
        }
        CATCH(CFileException, e) {
            FAIL() << "wrong handler";
        }
        AND_CATCH(CArchiveException, e) {
            EXPECT_EQ(e->m_cause, 7);
            // The exception has to outlive this macro block, because the outer handler receives
            // the same pointer and deletes it.
            THROW_LAST();
        }
        END_CATCH
    } catch (CArchiveException* e) {
        rethrown = true;
        e->Delete();
    }
    EXPECT_TRUE(rethrown);
}

TEST(CException, ErrorMessageIsCutWithoutSplittingACharacter) {
    CFileException e(CFileException::fileNotFound, 2, "住所録.dat");
    char buffer[8];
    // One of the eight bytes is for the terminating NUL, which leaves seven for text. A cut
    // message still counts as success.
    EXPECT_TRUE(e.GetErrorMessage(buffer, sizeof buffer));
    EXPECT_STREQ(buffer, "住所"); // 6 bytes; the third character would need 9
    EXPECT_TRUE(CUserException().ErrorText().IsEmpty());
    EXPECT_FALSE(CNotSupportedException().ErrorText().IsEmpty());
    EXPECT_TRUE(RUNTIME_CLASS(CMemoryException)->IsDerivedFrom(RUNTIME_CLASS(CSimpleException)));
    EXPECT_EQ(CFileException::OsErrorToException(2), CFileException::fileNotFound);
    EXPECT_EQ(CFileException::OsErrorToException(0), CFileException::none);
    // A system error without a cause of its own becomes generic, while 0 means no error.
    EXPECT_EQ(CFileException::OsErrorToException(99999), CFileException::generic);
}
