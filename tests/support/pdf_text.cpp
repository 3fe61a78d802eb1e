#include "support/pdf_text.h"

#include <QBuffer>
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
