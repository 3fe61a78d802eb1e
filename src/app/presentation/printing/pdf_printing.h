#pragma once

#include <QByteArray>

class QPrinter;

// Prints the pages of a PDF as they are: each page rendered and scaled to fit the printer's page. A printer that
// writes PDF to a file (QPrinter::PdfFormat with an output file) gets the document's own bytes, text and all.
// Throws AppException when the bytes are not a PDF, the file cannot be written or the printer fails.
void printPdfPages(const QByteArray& pdf, QPrinter& printer);
