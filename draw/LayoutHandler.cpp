/*
 * Creates the layout handler through its run-time class name, then sets owner and kind before
 * handing it out.
 */
#include "draw/LayoutHandler.h"

#include "platform/core/Exception.h"

IMPLEMENT_DYNAMIC(CLayoutHandler, CObject)

CLayoutHandler* CLayoutHandler::Create(CZaveveDoc* pOwner, int nKind) {
    const CRuntimeClass* rc = CRuntimeClass::FromName("CVavezHandler");
    CObject* ob = rc ? rc->CreateObject() : nullptr;
    auto* handler = dynamic_cast<CLayoutHandler*>(ob);
    if (!handler) {
        // An object of another class is still owned here.
        delete ob;
        AfxThrowNotSupportedException();
    }
    handler->SetOwner(pOwner);
    handler->SetKind(nKind);
    return handler;
}
