/*
 * Works out what a posted sale earned and shows it in a sheet with the customer, the totals and
 * the taxes, from which the invoice can be printed. CompletedSaleSummary copies the sale and
 * derives its figures in the constructor, so the dialog only formats numbers that no longer
 * change. Printing turns the summary into a print record, has it rendered to PDF bytes and pushes
 * a preview page, with the dialog hidden until that page closes. The printed flag, set once the
 * preview is about to open, decides whether leaving the window asks first.
 */
#include "presentation/widgets/icons.h"
#include "presentation/sales/completed_sale_dialog.h"
#include "presentation/widgets/elided_label.h"

#include "presentation/framework/leave_guard.h"
#include "presentation/framework/user_report.h"
#include "presentation/framework/window_sheet.h"
#include "core/document_file_name.h"
#include "core/number_text.h"
#include "services/trading_print_services.h"
#include "presentation/framework/app_navigator.h"
#include "presentation/printing/invoice_printing.h"
#include "presentation/printing/pdf_preview_screen.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

namespace {

// The comparisons against this are strict, so zero, a rounding remnant and a negative amount all
// give no tax row.
constexpr double kCounts = 0.000001;

double amount(const QVariantMap& data, const char* key)
{
    return NumberText::lenient(data.value(QLatin1String(key)));
}

// Points `rows` at the new panel's own layout, so a caller reusing one variable adds to the panel
// it built last. The style names the frame by its id, which keeps the background and the rounded
// corners off the labels inside it.
QFrame* panel(const QString& background, QVBoxLayout*& rows)
{
    auto* frame = new QFrame;
    frame->setObjectName(QStringLiteral("panel"));
    frame->setStyleSheet(QStringLiteral("#panel { background: %1; border-radius: 8px; }").arg(background));
    rows = new QVBoxLayout(frame);
    rows->setContentsMargins(14, 10, 14, 10);
    rows->setSpacing(6);
    return frame;
}

} // namespace

CompletedSaleSummary::CompletedSaleSummary(const PostedSale& sale) : _sale(sale)
{
    const QVariantMap& data = _sale.completedSale;
    // The regime is compared letter by letter from here on, so it is trimmed and put in capitals
    // once: " uae_vat " becomes "UAE_VAT".
    _regime = _sale.invoice.taxRegime.trimmed().toUpper();
    _grandTotal = amount(data, "total_amount");
    _subTotal = amount(data, "subtotal");
    // With the tax flag off, or under a regime not named here, the taxes stay 0 and the whole
    // grand total counts as income in the profit.
    if (_sale.invoice.taxEnabled) {
        if (_regime == QLatin1String("UAE_VAT") || _regime == QLatin1String("OMAN_VAT"))
            _taxes = amount(data, "vat_total");
        else if (_regime == QLatin1String("INDIAN_GST"))
            _taxes = amount(data, "cgst_total") + amount(data, "sgst_total") + amount(data, "igst_total");
    }
    // Tax collected is not income, so it comes off before the cost, and the taxes must be known by
    // this line. A total of 118 with 9 CGST and 9 SGST on goods that cost 80 gives 118 - 18 - 80 =
    // 20.
    _profit = _grandTotal - _taxes - _sale.totalCost;
    // The margin is measured against the cost, not the selling price: a profit of 20 on a cost of
    // 80 is 25. A sale without a cost shows 0 instead of dividing by zero.
    _margin = _sale.totalCost > 0 ? _profit / _sale.totalCost * 100 : 0;
}

QString CompletedSaleSummary::voucherNumber() const
{
    return _sale.completedSale.value(QStringLiteral("voucher_number")).toString();
}

QString CompletedSaleSummary::customerName() const
{
    // A sale without a party row and a party with an empty name both end up as the walk-in
    // customer.
    const QString name = _sale.partyRow ? _sale.partyRow->value(QStringLiteral("name")).toString() : QString();
    return name.isEmpty() ? QStringLiteral("Walk-In Customer") : name;
}

QString CompletedSaleSummary::paymentMode() const
{
    return _sale.completedSale.value(QStringLiteral("payment_mode")).toString();
}

QList<SaleTaxRow> CompletedSaleSummary::taxRows() const
{
    // The same flag as in the constructor, so no tax is listed that the profit did not take off.
    if (!_sale.invoice.taxEnabled)
        return {};
    const QVariantMap& data = _sale.completedSale;
    return _buildInvoiceTaxRows(_regime, amount(data, "cgst_total"), amount(data, "igst_total"), amount(data, "sgst_total"),
                                amount(data, "vat_total"));
}

// Expects the regime already trimmed and in capitals, as the constructor leaves it; any other
// spelling gives an empty list.
QList<SaleTaxRow> CompletedSaleSummary::_buildInvoiceTaxRows(const QString& regime, double central, double integrated,
                                                             double state, double vat)
{
    QList<SaleTaxRow> rows;
    if (regime == QLatin1String("UAE_VAT") || regime == QLatin1String("OMAN_VAT")) {
        if (vat > kCounts)
            rows.append({QStringLiteral("VAT"), vat});
    } else if (regime == QLatin1String("INDIAN_GST")) {
        // An integrated amount hides the central and state rows. With IGST 18 the list is that one
        // row; with IGST 0, CGST 9 and SGST 9 it is two.
        if (integrated > kCounts) {
            rows.append({QStringLiteral("IGST"), integrated});
        } else {
            if (central > kCounts)
                rows.append({QStringLiteral("CGST"), central});
            if (state > kCounts)
                rows.append({QStringLiteral("SGST"), state});
        }
    }
    return rows;
}

QString CompletedSaleSummary::money(double value) const
{
    // Symbol and decimals come from the invoice itself, so the dialog shows amounts in the terms
    // the sale was made in.
    return NumberText::money(_sale.invoice.currencySymbol, value, _sale.invoice.decimalPlaces);
}

QString CompletedSaleSummary::marginText() const
{
    return NumberText::fixed(_margin, 1) + QLatin1Char('%');
}

SalesInvoice CompletedSaleSummary::printRecord() const
{
    // Starts from the invoice and then overrides the buyer, the place of supply and the discount;
    // the discount is taken from the posted figures.
    SalesInvoice invoice = salesInvoicePrintRecord(_sale.invoice);
    // Without a party the empty map leaves both the name and the place of supply empty, and the
    // name then falls back to the walk-in buyer of the print.
    const QVariantMap party = SalesInvoiceSaveWorkflow::partyRow(_sale.invoice).value_or(QVariantMap());
    const QString name = party.value(QStringLiteral("name")).toString();
    invoice.customerName = name.isEmpty() ? walkInBuyer : name;
    invoice.placeOfSupply = party.value(QStringLiteral("state_region")).toString();
    invoice.discountAmount = amount(_sale.completedSale, "discount_amount");
    return invoice;
}

QString CompletedSaleSummary::fileName() const
{
    return documentFileName(QStringLiteral("SalesInvoice_"), voucherNumber());
}

CompletedSaleDialog::CompletedSaleDialog(const PostedSale& sale, QWidget* parent) : QDialog(parent), _summary(sale)
{
    setWindowTitle(QStringLiteral("SALE COMPLETED"));
    setModal(true);
    setFixedWidth(620);
    auto* column = new QVBoxLayout(this);
    column->setSpacing(12);

    // Both values go in through one arg() call, so a "%2" inside a voucher number is not taken for
    // the icon's place. The number is escaped because the label reads its text as HTML.
    auto* banner = new QLabel(QStringLiteral("<div style='font-size:22px; font-weight:900;'>%2 SALE COMPLETED</div>"
                                             "<div style='font-weight:300;'>Invoice: %1</div>")
                                  .arg(_summary.voucherNumber().toHtmlEscaped(), Icons::html(Icons::checkCircle, 24)));
    banner->setObjectName(QStringLiteral("banner"));
    banner->setStyleSheet(QStringLiteral("background: #2e7d32; color: white; padding: 16px; border-radius: 8px;"));
    column->addWidget(banner);

    // Breaking even counts as a profit, so a result of exactly 0 gets the green colours and the
    // rising arrow.
    const bool up = _summary.inProfit();
    QVBoxLayout* rows = nullptr;
    QFrame* profit = panel(up ? QStringLiteral("#e8f5e9") : QStringLiteral("#ffebee"), rows);
    auto* profitRow = new QHBoxLayout;
    auto* trend = new QLabel(Icons::text(up ? Icons::trendingUp : Icons::trendingDown));
    trend->setStyleSheet(QStringLiteral("color: %1; ").arg(up ? QStringLiteral("#2e7d32") : QStringLiteral("#c62828")) + Icons::style(32));
    trend->setObjectName(QStringLiteral("trend"));
    auto* figure = new QLabel(QStringLiteral("<div style='color:#757575; font-size:11px;'>Profit On This Sale</div>"
                                             "<div style='font-size:22px; font-weight:bold; color:%1;'>%2</div>")
                                  .arg(up ? QStringLiteral("#1b5e20") : QStringLiteral("#b71c1c"),
                                       _summary.money(_summary.profit()).toHtmlEscaped()));
    figure->setObjectName(QStringLiteral("profit"));
    auto* margin = new QLabel(_summary.marginText());
    margin->setObjectName(QStringLiteral("margin"));
    margin->setStyleSheet(QStringLiteral("font-weight: bold; color: %1;").arg(up ? QStringLiteral("#1b5e20") : QStringLiteral("#b71c1c")));
    profitRow->addWidget(trend);
    profitRow->addWidget(figure, 1);
    profitRow->addWidget(margin);
    rows->addLayout(profitRow);
    column->addWidget(profit);

    // panel() runs before addWidget() and moves `rows` on to the new panel, so the rows added
    // below land in this one and not in the profit panel.
    column->addWidget(panel(QStringLiteral("#f5f5f5"), rows));
    rows->addWidget(_summaryRow(QStringLiteral("Customer"), _summary.customerName()));
    rows->addWidget(_summaryRow(QStringLiteral("Payment Mode"), _summary.paymentMode()));

    column->addWidget(panel(QStringLiteral("#e8eaf6"), rows));
    rows->addWidget(_summaryRow(QStringLiteral("Sub Total"), _summary.money(_summary.subTotal())));
    for (const SaleTaxRow& tax : _summary.taxRows())
        rows->addWidget(_summaryRow(tax.label, _summary.money(tax.amount)));
    auto* divider = new QFrame;
    divider->setFrameShape(QFrame::HLine);
    rows->addWidget(divider);
    rows->addWidget(_summaryRow(QStringLiteral("GRAND TOTAL"), _summary.money(_summary.grandTotal()), true,
                                QStringLiteral("#283593")));

    auto* buttons = new QHBoxLayout;
    _print = new QPushButton(style()->standardIcon(QStyle::SP_FileDialogDetailedView), QStringLiteral("Print Invoice"));
    _print->setStyleSheet(QStringLiteral("background: #3949ab; color: white; padding: 8px;"));
    // Enter prints, since this is the dialog's default button.
    _print->setDefault(true);
    _close = new QPushButton(style()->standardIcon(QStyle::SP_DialogCloseButton), QStringLiteral("Close"));
    _close->setStyleSheet(QStringLiteral("padding: 8px;"));
    buttons->addWidget(_print, 1);
    buttons->addWidget(_close, 1);
    column->addLayout(buttons);

    connect(_print, &QPushButton::clicked, this, &CompletedSaleDialog::printInvoice);
    connect(_close, &QPushButton::clicked, this, &QDialog::accept);
    // Closing the window over an invoice not printed asks first, as the counter asks over its receipts; Close and
    // Escape are the person's own choice and ask nothing.
    LeaveGuard::set(this, [this] {
        // Once the preview has been opened the first test is true and nothing is asked.
        return _printed || LeaveGuard::askToLose(this, QStringLiteral("the print of Sales Invoice %1").arg(_summary.voucherNumber()));
    });
}

CompletedSaleDialog* CompletedSaleDialog::_showInvoicePreviewWithProfitModal(QWidget* context, const PostedSale& sale)
{
    // The dialog deletes itself when it is closed, so a caller that keeps the returned pointer
    // must guard it, for example with a QPointer.
    auto* dialog = new CompletedSaleDialog(sale, context);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->_screen = context;
    openInWindow(dialog, context);
    return dialog;
}

void CompletedSaleDialog::printInvoice()
{
    InvoicePrintService service;
    const std::optional<QByteArray> bytes = service.printSalesInvoice(_summary.printRecord());
    // A dialog no longer showing at this point stops here, before the report is made, so neither a
    // message nor a preview appears for it.
    if (!isVisible())
        return;
    ToastReport report(this);
    if (!bytes) {
        report.failure(QStringLiteral("Unable to generate the invoice print document.\n") + service.failure());
        return;
    }
    // The callbacks below hold a guarded pointer rather than `this`, so a dialog deleted before
    // they run reads as null and they do nothing.
    QPointer<CompletedSaleDialog> self(this);
    InvoicePrinting::print(*bytes, _summary.fileName(), report, [self](const QByteArray& pdf, const QString& fileName) {
        if (!self)
            return;
        // Set only when a PDF has arrived here, so after a failed rendering the window still asks
        // before the invoice is lost.
        self->_printed = true;
        // Hidden and not closed: closing would delete the dialog, and there would be nothing to
        // bring back after the preview.
        self->hide();
        AppNavigator::push(new PdfPreviewScreen(pdf, fileName), [self] {
            // The screen is tested again because it may have been destroyed while the preview was
            // up. A hidden dialog is not deleted by its close attribute, hence the explicit
            // deletion below.
            if (self && self->_screen)
                openInWindow(self, self->_screen);
            else if (self)
                self->deleteLater(); // the screen it answered is gone
        });
    });
}

QWidget* CompletedSaleDialog::_summaryRow(const QString& label, const QString& value, bool bold, const QString& valueColor)
{
    auto* row = new QWidget;
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    auto* name = new QLabel(label);
    name->setStyleSheet(QStringLiteral("color: #616161;"));
    // A long value (a customer's name) is cut at its end with the whole of it as the tooltip, never at its start.
    auto* shown = new ElidedLabel(value);
    shown->setObjectName(QStringLiteral("value"));
    shown->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    QString style = bold ? QStringLiteral("font-size: 15px; font-weight: bold;") : QStringLiteral("font-size: 13px; font-weight: 600;");
    if (!valueColor.isEmpty())
        style += QStringLiteral(" color: %1;").arg(valueColor);
    shown->setStyleSheet(style);
    line->addWidget(name);
    // The value takes all the width the label leaves, and that width is where a long text is cut.
    line->addWidget(shown, 1);
    row->setProperty("label", label);
    return row;
}
