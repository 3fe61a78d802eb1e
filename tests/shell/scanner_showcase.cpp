#include "scanner_showcase.h"

#include "data/sql.h"
#include "presentation/framework/desktop_toast.h"
#include "presentation/purchasing/purchase_screen.h"
#include "presentation/sales/billing_screen.h"
#include "presentation/sales/fast_pos_billing_screen.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QLineEdit>
#include <QSaveFile>
#include <QStackedWidget>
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

void writeStatus(const QString& path)
{
    QStringList out;
    const QWidget* focus = QApplication::focusWidget();
    const auto* focusedField = qobject_cast<const QLineEdit*>(focus);
    out << QStringLiteral("focus\t%1\t%2").arg(focus ? QString::fromLatin1(focus->metaObject()->className()) : QStringLiteral("-"),
                                                focusedField ? flat(focusedField->text()) : QString());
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
                out << QStringLiteral("lines\t%1").arg(desk->state().lines().size());
        for (PurchaseScreen* desk : window->findChildren<PurchaseScreen*>())
            if (desk->isVisible())
                out << QStringLiteral("lines\t%1").arg(desk->state().lines().size());
        for (QAbstractButton* button : window->findChildren<QAbstractButton*>()) {
            if (!button->isVisible() || !button->isEnabled() || button->text().isEmpty())
                continue;
            const QPoint centre = button->mapToGlobal(button->rect().center());
            out << QStringLiteral("button\t%1\t%2\t%3").arg(flat(button->text())).arg(centre.x()).arg(centre.y());
        }
    }
    for (const ToastView* toast : DesktopToast::shown())
        out << QStringLiteral("toast\t") + flat(toast->message());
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
    // Their stock came in on a day before the sales (a line checks the stock as of the invoice date).
    const qint64 receipt = sql::insert(db, "inventory_vouchers", {{"voucher_type", "PURCHASE"}, {"voucher_date", "2026-01-02T09:00:00.000"},
                                                                  {"total_amount", 0.0}, {"payment_mode", "CASH"},
                                                                  {"voucher_direction", "INWARD"}, {"tax_regime", "INDIAN_GST"}});
    sql::exec(db, "INSERT INTO inventory_voucher_items (voucher_id, product_id, item_name, quantity, rate, stock_multiplier) "
                  "SELECT ?, id, name, stock_quantity, 0, 1 FROM products WHERE name LIKE 'Scanned Item %'",
              {receipt});
}

void prepare(QWidget* window)
{
    for (PurchaseScreen* purchase : window->findChildren<PurchaseScreen*>())
        purchase->state().setReferenceNumber(QStringLiteral("SCAN-BILL-1"));
}

void startStatus()
{
    const QString path = qEnvironmentVariable("QUARVO_SHOWCASE_STATUS");
    if (path.isEmpty())
        return;
    auto* timer = new QTimer(qApp);
    QObject::connect(timer, &QTimer::timeout, qApp, [path] { writeStatus(path); });
    timer->start(100);
}

} // namespace ScannerShowcase
