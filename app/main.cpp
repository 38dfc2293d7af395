// The program's entry point.
#include "platform/core/String.h"

#include <QApplication>
#include <QLabel>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    CString title;
    title.LoadString(1);
    QLabel window(title.q());
    window.setWindowTitle(title.q());
    window.setMinimumSize(640, 400);
    window.setAlignment(Qt::AlignCenter);
    window.show();
    return app.exec();
}
