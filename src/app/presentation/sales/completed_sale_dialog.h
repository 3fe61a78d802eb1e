#pragma once

#include "presentation/sales/sales_invoice_save_workflow.h"

#include <QDialog>
#include <QList>
#include <QPointer>
#include <QString>

class QLabel;
class QPushButton;

// One tax row of the completed-sale dialog.
struct SaleTaxRow {
    QString label; // "CGST", "SGST", "IGST" or "VAT"
    double amount = 0;
};

// The figures of the completed-sale dialog, worked out once from the posted sale and kept at full precision.
class CompletedSaleSummary {
public:
    explicit CompletedSaleSummary(const PostedSale& sale);

    const PostedSale& sale() const { return _sale; }
    QString regime() const { return _regime; }
    double grandTotal() const { return _grandTotal; }
    double subTotal() const { return _subTotal; }
    double taxes() const { return _taxes; }
    double profit() const { return _profit; }
    double margin() const { return _margin; }
    bool inProfit() const { return _profit >= 0; }
    QString voucherNumber() const;
    QString customerName() const;
    QString paymentMode() const;
    // The tax rows shown (none while the invoice's tax flag is off).
    QList<SaleTaxRow> taxRows() const;
    // "<symbol> <amount with the company's decimals>".
    QString money(double amount) const;
    // The margin with one decimal and "%".
    QString marginText() const;

    // The tax rows of a regime: "VAT" under the Gulf regimes; "IGST" alone, else "CGST" and "SGST", under Indian
    // GST; an amount counts only above 0.000001.
    static QList<SaleTaxRow> _buildInvoiceTaxRows(const QString& regime, double central, double integrated, double state,
                                                  double vat);
    // The print record of "Print Invoice": the sale as posted, a cash sale printed for "CASH CUSTOMER".
    SalesInvoice printRecord() const;
    QString fileName() const;

private:
    PostedSale _sale;
    QString _regime;
    double _grandTotal = 0;
    double _subTotal = 0;
    double _taxes = 0;
    double _profit = 0;
    double _margin = 0;
};

// "SALE COMPLETED": confirms a saved sales invoice with its profit, its totals and taxes, and prints it. It
// changes nothing; "Close" leaves the saved invoice on the screen. It shows as a sheet inside the window of the
// screen that saved the sale, so it takes no scanner's keys: a scan typed while it is up goes to that screen. Closing
// the main window while it is up and the invoice was not printed asks first.
class CompletedSaleDialog : public QDialog {
    Q_OBJECT
public:
    CompletedSaleDialog(const PostedSale& sale, QWidget* parent);

    // Opens the dialog as a sheet over the screen `context` and returns at once.
    static CompletedSaleDialog* _showInvoicePreviewWithProfitModal(QWidget* context, const PostedSale& sale);

    const CompletedSaleSummary& summary() const { return _summary; }
    // "Print Invoice": renders the invoice and opens the PDF preview as a page; the dialog waits hidden beneath
    // it and comes back when the preview closes. Nothing happens when the print service yields nothing.
    void printInvoice();
    QPushButton* printButton() const { return _print; }
    QPushButton* closeButton() const { return _close; }

private:
    // One label/value row; the value in bold (and larger) or in a colour when asked.
    static QWidget* _summaryRow(const QString& label, const QString& value, bool bold = false,
                                const QString& valueColor = QString());

    CompletedSaleSummary _summary;
    QPointer<QWidget> _screen; // the screen the sheet shows over
    QPushButton* _print = nullptr;
    QPushButton* _close = nullptr;
    bool _printed = false; // its preview was opened
};
