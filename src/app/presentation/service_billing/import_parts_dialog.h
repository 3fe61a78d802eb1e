#pragma once

#include "core/company_currency.h"
#include "data/reads/product_code_index.h"

#include "presentation/widgets/search_pick_dialog.h"

#include <QList>
#include <QVariantMap>
#include <optional>

class QStackedWidget;
class QStandardItemModel;
class QTableView;

// "Import Parts": every product (item code, name, cost and selling price) to take as the text and price of a
// MATERIAL service line. Typing filters by item code or name; a click (or Enter) on a row picks it, and the row whose
// item code or barcode is the typed text is the current one; "CANCEL" or Escape picks nothing. A scanner's code picks
// the product of that exact code only, or is refused naming it (and every product it fits where several carry it) and
// leaves the search empty. A product whose selling price is stored finer than prices are kept is not picked: the
// refusal names it and the product form. The dialog writes nothing.
class ImportPartsDialog : public SearchPickDialog {
    Q_OBJECT
public:
    // Costs and prices show in the company's currency with the decimals they are held with.
    ImportPartsDialog(QWidget* parent, QList<QVariantMap> products, const CompanyCurrency& currency);
    // Opens the dialog over the products and returns the row picked, if any.
    static std::optional<QVariantMap> pickPart(QWidget* parent, const QList<QVariantMap>& products, const CompanyCurrency& currency);

    // The products whose item code or name holds the query (blanks around it ignored, any case), in their order;
    // every product for a blank query.
    static QList<QVariantMap> matching(const QList<QVariantMap>& products, const QString& query);
    // The products whose item code or barcode is the code (blanks around it ignored, any case): the scan lookup every
    // desk shares (ProductCodeIndex), places in `products`.
    static ProductCodeIndex::Match withCode(const QList<QVariantMap>& products, const QString& code);
    // A row's cost and selling price as the table shows them ("₹ 99.50", "₹ 99.995", unreadable → "₹ 0.00").
    QStringList prices(int row) const;

    void pick(int row) override;
    const std::optional<QVariantMap>& picked() const { return _picked; }
    const QList<QVariantMap>& shown() const { return _shown; }

private:
    void refill();
    // Picks the product and closes, unless its stored price cannot be taken (told).
    void take(const QVariantMap& product);
    void takeScan(const QString& code);

    const QList<QVariantMap> _products;
    const CompanyCurrency _currency;
    QList<QVariantMap> _shown;
    std::optional<QVariantMap> _picked;
    QStackedWidget* _body;
    QStandardItemModel* _model;
    QTableView* _table;
};
