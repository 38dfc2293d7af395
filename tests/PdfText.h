#pragma once
// The text of each page of a PDF file as pdftotext reads it, spaces and line
// breaks taken out; empty when pdftotext does not answer.
#include <QProcess>
#include <QString>
#include <QStringList>

inline QStringList PdfPageTexts(const QString& pdf) {
    QProcess p;
    p.start("pdftotext", {"-enc", "UTF-8", pdf, "-"});
    if (!p.waitForFinished(60000)) return {};
    QStringList pages = QString::fromUtf8(p.readAllStandardOutput()).split(u'\f');
    if (!pages.isEmpty() && pages.back().trimmed().isEmpty()) pages.pop_back();
    for (QString& page : pages)
        page = page.simplified().remove(u' ');
    return pages;
}
