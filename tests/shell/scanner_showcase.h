#pragma once

#include <QSqlDatabase>

class QWidget;

// The showcase as the real-window scan check drives it (tests/realwindow). QUARVO_SHOWCASE_SCANNER=1 stocks the
// company with what a scanner reads: twenty products with 13-digit barcodes, the first ten also with part codes
// typed with Shift ("WB-24", "BF-DOT4", ...), each with plenty in stock. The counter then starts with an empty
// basket and the purchase bill desk with its supplier's bill number filled in, so that only the scans and keys the
// check sends through the window system make the documents.
namespace ScannerShowcase {

bool enabled();
// Adds the scanner's products to the open company (after the showcase has given its own products their codes).
void stock(QSqlDatabase db);
// Fills in what a screen needs before its first document can be saved.
void prepare(QWidget* window);
// Where QUARVO_SHOWCASE_STATUS names a file, writes there ten times a second what the check cannot read from the
// company file: the focused field, the counter's scan field, basket and waiting receipts, the open windows and the
// page each shows, the desks' line counts, the toasts and the buttons with their places on the screen.
void startStatus();

} // namespace ScannerShowcase
