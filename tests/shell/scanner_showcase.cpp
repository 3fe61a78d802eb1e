#include "scanner_showcase.h"

#include "data/company_file/sql.h"
#include "presentation/accounting/cash_voucher_screen.h"
#include "presentation/framework/desktop_toast.h"
#include "presentation/framework/lookup/lookup_window.h"
#include "presentation/framework/window_close.h"
#include "presentation/masters/bill_allocation_dialog.h"
#include "presentation/masters/parties_screen.h"
#include "presentation/jobs/material_issue_screen.h"
#include "presentation/purchasing/purchase_order_screen.h"
#include "presentation/purchasing/purchase_screen.h"
#include "presentation/sales/billing_screen.h"
#include "presentation/sales/billing_screen_auto.h"
#include "presentation/sales/fast_pos_billing_screen.h"
#include "presentation/service_billing/service_entry_desk_panel.h"
#include "presentation/service_billing/service_document_state.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QSaveFile>
#include <QStackedWidget>
#include <QTableView>
#include <QTimer>

namespace ScannerShowcase {

namespace {

// A 13-digit code with its check digit (weights 1 and 3 from the left).
QString ean13(const QString& twelve)
{
    int sum = 0;
    for (int i = 0; i < 12; ++i)
        sum += twelve.at(i).digitValue() * (i % 2 ? 3 : 1);
    return twelve + QString::number((10 - sum % 10) % 10);
}

// Tabs and line breaks would split the status file's fields.
QString flat(QString text)
{
    return text.replace(QLatin1Char('\t'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
}

bool prepared = false;

// The keys the window system delivered last, as "<ms since the one before>:<text>", for a failure to show how a scan
// came (a key seen again on its way to the parents is counted once).
class KeyTimes : public QObject {
public:
    QStringList recent;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() != QEvent::KeyPress || !event->spontaneous())
            return false;
        const auto* key = static_cast<const QKeyEvent*>(event);
        if (key->timestamp() == _last && key->key() == _lastKey)
            return false;
        const QString text = key->key() == Qt::Key_Return ? QStringLiteral("⏎") : key->text();
        if (text.isEmpty())
            return false;
        recent << QStringLiteral("%1:%2").arg(_last ? qint64(key->timestamp() - _last) : 0).arg(text);
        if (recent.size() > 40)
            recent.removeFirst();
        _last = key->timestamp();
        _lastKey = key->key();
        return false;
    }

private:
    quint64 _last = 0;
    int _lastKey = 0;
};
KeyTimes* keyTimes = nullptr;

// A document's lines: their count, then each with its name and quantity.
void writeLines(QStringList& out, const QList<DocumentLine>& lines)
{
    out << QStringLiteral("lines\t%1").arg(lines.size());
    for (const DocumentLine& line : lines)
        out << QStringLiteral("line\t%1\t%2").arg(flat(line.name)).arg(line.quantity);
}

void writeStatus(const QString& path)
{
    QStringList out;
    const QWidget* focus = QApplication::focusWidget();
    const auto* focusedField = qobject_cast<const QLineEdit*>(focus);
    const auto* focusedButton = qobject_cast<const QAbstractButton*>(focus);
    out << QStringLiteral("focus\t%1\t%2").arg(focus ? QString::fromLatin1(focus->metaObject()->className()) : QStringLiteral("-"),
                                                focusedField    ? flat(focusedField->text())
                                                : focusedButton ? flat(focusedButton->text())
                                                                : QString());
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (!window->isVisible())
            continue;
        out << QStringLiteral("window\t%1\t%2").arg(QString::fromLatin1(window->metaObject()->className()), flat(window->windowTitle()));
        // The window's pages: the window itself, or the stack it holds above its toast strip.
        const auto* pages = qobject_cast<const QStackedWidget*>(window);
        if (!pages)
            pages = window->findChild<QStackedWidget*>(QString(), Qt::FindDirectChildrenOnly);
        if (pages && pages->currentWidget())
            out << QStringLiteral("page\t") + QString::fromLatin1(pages->currentWidget()->metaObject()->className());
        for (FastPosBillingScreen* counter : window->findChildren<FastPosBillingScreen*>()) {
            if (!counter->isVisible())
                continue;
            out << QStringLiteral("scan\t") + flat(counter->scanField()->text());
            out << QStringLiteral("basket\t%1").arg(counter->state().lines().size());
            out << QStringLiteral("choices\t%1").arg(counter->receiptChoices().size());
            out << QStringLiteral("loading\t%1").arg(counter->state().isLoading() ? 1 : 0);
        }
        // Dialogs shown as sheets inside the window.
        for (QDialog* sheet : window->findChildren<QDialog*>())
            if (sheet->isVisible() && !sheet->isWindow())
                out << QStringLiteral("sheet\t%1\t%2").arg(QString::fromLatin1(sheet->metaObject()->className()), flat(sheet->windowTitle()));
        for (BillingScreen* desk : window->findChildren<BillingScreen*>())
            if (desk->isVisible())
                writeLines(out, desk->state().lines());
        for (BillingScreenAuto* desk : window->findChildren<BillingScreenAuto*>())
            if (desk->isVisible())
                writeLines(out, desk->state().lines());
        for (PurchaseScreen* desk : window->findChildren<PurchaseScreen*>())
            if (desk->isVisible())
                writeLines(out, desk->state().lines());
        for (PurchaseOrderScreen* desk : window->findChildren<PurchaseOrderScreen*>())
            if (desk->isVisible())
                writeLines(out, desk->state().lines());
        // The supplier card of the buying desks, where a person clicks to pick the supplier.
        for (PurchaseDeskScreen* desk : window->findChildren<PurchaseDeskScreen*>())
            if (desk->isVisible()) {
                const QPoint card = desk->supplierCard()->mapToGlobal(desk->supplierCard()->rect().center());
                out << QStringLiteral("card\t%1\t%2").arg(card.x()).arg(card.y());
            }
        // The first rows of a lookup (Import Purchase Order), each with its place on the screen.
        for (LookupWindow* lookup : window->findChildren<LookupWindow*>()) {
            if (!lookup->isVisible())
                continue;
            QTableView* table = lookup->table();
            for (int row = 0; row < std::min(table->model()->rowCount(), 5); ++row) {
                const QRect cell = table->visualRect(table->model()->index(row, 0));
                const QPoint at = table->viewport()->mapToGlobal(QPoint(cell.center().x(), cell.center().y()));
                out << QStringLiteral("row\t%1\t%2\t%3").arg(row).arg(at.x()).arg(at.y());
            }
        }
        // The receipt's or payment's amount, with its place on the screen.
        for (CashVoucherScreen* voucher : window->findChildren<CashVoucherScreen*>())
            if (voucher->isVisible()) {
                const QPoint at = voucher->amountEdit()->mapToGlobal(voucher->amountEdit()->rect().center());
                out << QStringLiteral("amount\t%1\t%2\t%3").arg(flat(voucher->amountEdit()->text())).arg(at.x()).arg(at.y());
            }
        // The bills of an open MAP BILLS.
        if (auto* bills = qobject_cast<BillAllocationDialog*>(window))
            out << QStringLiteral("bills\t%1").arg(bills->state().entries.size());
        for (MaterialIssueScreen* issue : window->findChildren<MaterialIssueScreen*>()) {
            if (!issue->isVisible())
                continue;
            out << QStringLiteral("lines\t%1").arg(issue->state().tray().size());
            for (const IssueLine& line : issue->state().tray())
                out << QStringLiteral("line\t%1\t%2").arg(flat(line.name)).arg(line.qty);
            // The alternates listed, each with its place on the screen and its product's name.
            if (auto* alternates = issue->findChild<QListWidget*>(); alternates && alternates->isVisible())
                for (int row = 0; row < alternates->count(); ++row) {
                    const QPoint at = alternates->viewport()->mapToGlobal(alternates->visualItemRect(alternates->item(row)).center());
                    out << QStringLiteral("alt\t%1\t%2\t%3\t%4")
                               .arg(row)
                               .arg(at.x())
                               .arg(at.y())
                               .arg(flat(issue->state().alternateGroup().value(row).value(QStringLiteral("name")).toString()));
                }
        }
        // The service desk's line being entered (what Import Parts put there).
        for (ServiceEntryDeskPanel* desk : window->findChildren<ServiceEntryDeskPanel*>())
            if (desk->isVisible())
                out << QStringLiteral("part\t%1\t%2").arg(flat(desk->descriptionField()->toPlainText()), desk->rateField()->text());
        for (QAbstractButton* button : window->findChildren<QAbstractButton*>()) {
            if (!button->isVisible() || !button->isEnabled() || button->text().isEmpty())
                continue;
            const QPoint centre = button->mapToGlobal(button->rect().center());
            out << QStringLiteral("button\t%1\t%2\t%3").arg(flat(button->text())).arg(centre.x()).arg(centre.y());
        }
    }
    for (const ToastView* toast : DesktopToast::shown())
        out << QStringLiteral("toast\t") + flat(toast->message());
    out << QStringLiteral("ready\t%1").arg(prepared ? 1 : 0);
    if (keyTimes)
        out << QStringLiteral("keys\t") + keyTimes->recent.join(QLatin1Char(' '));
    out << QStringLiteral("end");
    QSaveFile file(path);
    if (file.open(QIODevice::WriteOnly)) {
        file.write(out.join(QLatin1Char('\n')).toUtf8() + '\n');
        file.commit();
    }
}

} // namespace

bool enabled()
{
    return qEnvironmentVariableIntValue("QUARVO_SHOWCASE_SCANNER") == 1;
}

void stock(QSqlDatabase db)
{
    static const char* const partCodes[] = {"WB-24", "BF-DOT4", "OF-118", "SP-7K", "AF-33", "CL-90", "HB-12", "FB-8X", "TB-55", "RB-61"};
    for (int i = 1; i <= 20; ++i) {
        const QString barcode = ean13(QStringLiteral("8906001%1").arg(i * 7, 5, 10, QLatin1Char('0')));
        const QString itemCode = i <= 10 ? QString::fromLatin1(partCodes[i - 1]) : QStringLiteral("SCN%1").arg(i);
        sql::insert(db, "products", {{"name", QStringLiteral("Scanned Item %1").arg(i, 2, 10, QLatin1Char('0'))}, {"barcode", barcode},
                                     {"item_code", itemCode}, {"purchase_price", 40.0 + i}, {"selling_price", 60.0 + i},
                                     {"stock_quantity", 100000.0}, {"tax_percent", 18.0}});
    }
    // Codes of which one holds the other (a scan names the one whose code it is), stocked as the others.
    for (const auto& [name, code, price] : {std::tuple("Oil Filter Genuine", "OF-TY01", 36.0), std::tuple("Oil Filter Aftermarket", "OF-TY01A", 21.6),
                                            std::tuple("MCB 16A", "MCB-16", 120.0), std::tuple("MCB 32A", "MCB-32", 140.0)})
        sql::insert(db, "products", {{"name", QString::fromLatin1(name)}, {"item_code", QString::fromLatin1(code)},
                                     {"purchase_price", price / 2}, {"selling_price", price}, {"stock_quantity", 100000.0},
                                     {"tax_percent", 18.0}});
    // Their stock came in on a day before the sales (a line checks the stock as of the invoice date).
    const qint64 receipt = sql::insert(db, "inventory_vouchers", {{"voucher_type", "PURCHASE"}, {"voucher_date", "2026-01-02T09:00:00.000"},
                                                                  {"total_amount", 0.0}, {"payment_mode", "CASH"},
                                                                  {"voucher_direction", "INWARD"}, {"tax_regime", "INDIAN_GST"}});
    sql::exec(db, "INSERT INTO inventory_voucher_items (voucher_id, product_id, item_name, quantity, rate, stock_multiplier) "
                  "SELECT ?, id, name, stock_quantity, 0, 1 FROM products WHERE name LIKE 'Scanned Item %' "
                  "OR item_code IN ('OF-TY01', 'OF-TY01A', 'MCB-16', 'MCB-32')",
              {receipt});
    // An open purchase order of the showcase's supplier, for Import Purchase Order.
    const qint64 order = sql::insert(db, "document_vouchers", {{"voucher_number", "PO/26-27/0101"}, {"voucher_type", "PURCHASE_ORDER"},
                                                               {"party_code", 200001}, {"voucher_date", "2026-01-03T10:00:00.000"},
                                                               {"total_amount", 96.76}, {"payment_mode", "CREDIT"},
                                                               {"voucher_direction", "INWARD"}, {"tax_regime", "INDIAN_GST"}});
    sql::exec(db, "INSERT INTO document_voucher_items (voucher_id, product_id, item_name, quantity, rate, stock_multiplier, tax_rate) "
                  "SELECT ?, id, name, 2, purchase_price, 0, 18 FROM products WHERE name = 'Scanned Item 01'",
              {order});
    // Codes that two products share, as a file from before codes were kept apart holds them: an item code in another
    // letter case, and an item code that is another product's barcode. A scan of either names both and bills neither.
    for (const auto& [name, itemCode, barcode] : {std::tuple("ZETA GENUINE", "BR-7", "BR-7"), std::tuple("ALPHA COPY", "br-7", "br-7"),
                                                  std::tuple("AAA BOLT", "5000", ""), std::tuple("BETA NUT", "BN-1", "5000")}) {
        const QString code = QString::fromLatin1(barcode);
        const qint64 id = sql::insert(db, "products", {{"name", QString::fromLatin1(name)}, {"item_code", QString::fromLatin1(itemCode)},
                                                       {"barcode", code.isEmpty() ? QVariant() : QVariant(code)}, {"purchase_price", 5.0},
                                                       {"selling_price", 10.0}, {"stock_quantity", 100.0}, {"tax_percent", 18.0}});
        sql::exec(db, "INSERT INTO inventory_voucher_items (voucher_id, product_id, item_name, quantity, rate, stock_multiplier) "
                      "VALUES (?, ?, ?, 100, 0, 1)",
                  {receipt, id, QString::fromLatin1(name)});
    }
}

void prepare(QWidget* window)
{
    for (PurchaseScreen* purchase : window->findChildren<PurchaseScreen*>())
        purchase->state().setReferenceNumber(QStringLiteral("SCAN-BILL-1"));
    // A new customer with an opening balance to split (MAP BILLS opens over it).
    for (PartiesScreen* parties : window->findChildren<PartiesScreen*>())
        parties->state().setOpeningBalanceText(QStringLiteral("500"));
    // The order keeps the showcase's supplier, without its lines.
    for (PurchaseOrderScreen* order : window->findChildren<PurchaseOrderScreen*>())
        order->state().setLines({});
    // The receipt and payment with the keyboard in the narration: a click into the amount is what brings it there.
    for (CashVoucherScreen* voucher : window->findChildren<CashVoucherScreen*>())
        voucher->narrationEdit()->setFocus();
    // The window of the pages closes as the program's main window does: its ✕ asks, a dialog over it first.
    if (window->findChild<QStackedWidget*>(QString(), Qt::FindDirectChildrenOnly))
        WindowClose::guard(window);
    prepared = true;
}

void startStatus()
{
    const QString path = qEnvironmentVariable("QUARVO_SHOWCASE_STATUS");
    if (path.isEmpty())
        return;
    keyTimes = new KeyTimes;
    keyTimes->setParent(qApp);
    qApp->installEventFilter(keyTimes);
    auto* timer = new QTimer(qApp);
    QObject::connect(timer, &QTimer::timeout, qApp, [path] { writeStatus(path); });
    timer->start(100);
}

} // namespace ScannerShowcase
