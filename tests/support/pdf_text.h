#pragma once

#include <QByteArray>
#include <QStringList>

// The text of each page of a PDF, as QtPdf extracts it (empty list when the bytes are not a PDF).
QStringList pdfPageTexts(const QByteArray& pdf);

// The text of a PDF as poppler's pdftotext lays it out (-layout: a table row stays on one line); empty when it
// cannot be read.
QString pdfLaidOutText(const QByteArray& pdf);
// The line of a laid-out text that holds `needle` (empty when none does).
QString laidOutLine(const QString& text, const QString& needle);
