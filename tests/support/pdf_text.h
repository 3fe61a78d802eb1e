#pragma once

#include <QByteArray>
#include <QStringList>

// The text of each page of a PDF, as QtPdf extracts it (empty list when the bytes are not a PDF).
QStringList pdfPageTexts(const QByteArray& pdf);
