#pragma once

#include <QColor>
#include <QVariantMap>
#include <functional>
#include <optional>

class CatalogueListModel;
class InvoiceDeskActions;
class InvoiceDeskState;
class QTableView;
class InvoiceDeskPane;
class QDialog;
class QLabel;
class QLineEdit;
class QStackedWidget;
class QVBoxLayout;
class QWidget;

// What the two sales invoice desks (general and spare-parts forms) share around their catalogue pane.
namespace InvoiceDeskFrame {

// The top bar: "Dashboard" (back arrow), which closes `screen`, and the path "Dashboard › SALES INVOICE".
QWidget* topBar(QWidget* screen);
// The body: a progress indicator on page 0; the caller adds the form as page 1.
QStackedWidget* body(QWidget* screen);
// The catalogue pane: "PRODUCT CATALOG" with the count badge, the search field (every change of its text, and a
// move of the cursor within it, runs the desk's search), and a stack showing "No matching products" (page 0) or
// the catalogue list (page 1: ITEM with stock dot, name, item code and bin; PRICE; STOCK "<stock> <unit>",
// stock-coloured), added to the pane's layout with `stretch`.
struct CataloguePane {
    QWidget* pane;
    QVBoxLayout* layout;
    QLabel* badge;
    QLineEdit* search;
    QStackedWidget* stack;
    CatalogueListModel* model;
    QTableView* table;
};
CataloguePane cataloguePane(InvoiceDeskState& state, QWidget* parent, int stretch);
// Puts the state's search text into the field when the state changed it (NEW empties it), without a new search.
void showSearchText(QLineEdit* search, const InvoiceDeskState& state);
// The colour of a stock level: red at 0 or below, orange below 10, green from 10.
QColor stockColour(double stock);
// OPEN, PRINT and IMPORT DELIVERY ORDER(S) of the pane, carried out by the desk's actions.
void connectActions(InvoiceDeskPane* pane, InvoiceDeskActions* actions);
// A scan came while "SALE COMPLETED" is up: the dialog closes as its Close closes it (it presses nothing).
void closeCompletedSale(InvoiceDeskActions* actions);
// A product is to become a line while the desk shows a stored invoice (the sale just saved, or one reopened): the
// next invoice is started, as NEW starts it, so the product becomes its first line. False (nothing changed) while the
// desk is loading.
bool startNextInvoiceIfStored(InvoiceDeskState& state);
// The product row a scanned code, or a code typed in full, names: its exact barcode or item code, in any letter case.
// A code no product carries is refused naming it ("Barcode not found") where `refuseUnknown`; a code several products
// carry is always refused naming every one (`refused` set); a failed read is told with its reason; then nothing.
std::optional<QVariantMap> productByCode(QWidget* desk, const InvoiceDeskState& state, const QString& code, bool refuseUnknown,
                                         bool* refused = nullptr);
// Opens the quantity and price dialog of `product` as a sheet in the desk's window (after starting the next invoice
// where the desk shows a stored one) and calls `answered` with whether a line was added. Nullptr where the desk is
// loading, or where the product's stored price cannot be billed (InvoiceDeskState::pickRefusal, told).
QDialog* openLineDialog(QWidget* desk, InvoiceDeskState& state, const QVariantMap& product,
                        std::function<void(bool lineAdded)> answered);

} // namespace InvoiceDeskFrame
