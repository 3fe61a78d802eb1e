/*
 * Reads text back out of PDF bytes by two independent routes: page by page inside the process
 * through QtPdf, or as one text laid out by the external pdftotext, in which laidOutLine then
 * finds a row.
 */
#include "support/pdf_text.h"

#include <QBuffer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QPdfDocument>
#include <QPdfSelection>

QStringList pdfPageTexts(const QByteArray& pdf)
{
    QByteArray bytes = pdf;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QPdfDocument document;
    document.load(&buffer);
    QStringList pages;
    if (document.status() != QPdfDocument::Status::Ready)
        return pages;
    for (int i = 0; i < document.pageCount(); ++i)
        pages << document.getAllText(i).text();
    return pages;
}

QString pdfLaidOutText(const QByteArray& pdf)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("document.pdf"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return {};
    file.write(pdf);
    file.close();
    QProcess run;
    // The last argument "-" sends the text to standard output, read below. A pdftotext that cannot
    // start, runs over 30 seconds or exits non-zero gives an empty string.
    run.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path, QStringLiteral("-")});
    if (!run.waitForFinished(30000) || run.exitCode() != 0)
        return {};
    return QString::fromUtf8(run.readAllStandardOutput());
}

QString laidOutLine(const QString& text, const QString& needle)
{
    for (const QString& line : text.split(QLatin1Char('\n')))
        if (line.contains(needle))
            return line;
    return {};
}
