/*
 * Pumps Qt events for a set number of passes and counts nested calls, so that m_bCanClose turns
 * back to 1 only when the outermost pump ends.
 */
#include "platform/ui/KsclMessageLoop.h"

#include "platform/ui/MessageQueue.h"

#include <QCoreApplication>
#include <QEvent>

BOOL CKsclMessageLoop::ML_PreTranslateMessage(MSG*) {
    return FALSE;
}

int CKsclMessageLoop::MessageLoop(int nCount, int) {
    ++m_nDepth;
    m_bCanClose = 0;
    // A count of 0 or less still gives one pass, and a pending quit ends the passes early.
    for (int i = 0; i < std::max(nCount, 1) && !MessageQueue::QuitPending(); ++i)
        QCoreApplication::processEvents(QEventLoop::AllEvents);
    if (--m_nDepth == 0) m_bCanClose = 1;
    return MessageQueue::QuitPending() ? 0 : 1;
}

void CKsclMessageLoop::EatPaintMessage() {
    QCoreApplication::removePostedEvents(nullptr, QEvent::UpdateRequest);
    QCoreApplication::removePostedEvents(nullptr, QEvent::UpdateLater);
}
