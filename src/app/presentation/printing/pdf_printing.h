#pragma once

#include <QByteArray>

class QPrinter;

// Prints the pages of a PDF as they are: each page rendered and scaled to fit the printer's page. Throws AppException
// when the bytes are not a PDF or the printer fails.
void printPdfPages(const QByteArray& pdf, QPrinter& printer);
