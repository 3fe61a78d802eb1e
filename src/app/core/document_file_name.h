#pragma once

#include <QString>

// The name under which a printed document is previewed, saved and printed: the document-kind prefix, the
// voucher number with every character that a file name cannot hold (path separators, the characters
// Windows reserves, control characters) replaced by "_", and ".pdf". "SalesInvoice_" with INV/26-27/0007
// gives SalesInvoice_INV_26-27_0007.pdf.
QString documentFileName(const QString& prefix, const QString& voucherNumber);
