#pragma once

#include "data/reads/report_rows.h"
#include "data/reads/tax_return_figures.h"
#include "presentation/framework/user_report.h"
#include "core/company_currency.h"

#include <QByteArray>
#include <QDate>
#include <QList>
#include <QObject>
#include <optional>

// State of the daily sales report: the sales documents of the days from..to (newest first: sales and service
// invoices, and the credit notes that take their total away), their value by payment group (net of the credit
// notes refunded or credited that way), the selected document, and the load and print operations.
class DailySalesReportScreenState : public QObject, public ReportsToUser {
    Q_OBJECT
public:
    enum class PaymentGroup { cash, bank, credit, other };

    explicit DailySalesReportScreenState(QObject* parent = nullptr);

    QDate fromDate() const { return _from; }
    QDate toDate() const { return _to; }
    bool isLoading() const { return _isLoading; }
    bool isPrinting() const { return _isPrinting; }
    const QList<SalesDocumentRow>& rows() const { return _rows; }
    // The selected document (by id), or nothing.
    const SalesDocumentRow* selectedRow() const;
    void selectRow(int index);
    // Sales less credit notes of the group.
    double total(PaymentGroup group) const;
    // Net sales: the four groups together, the sales less the credit notes.
    double grandTotal() const;
    // The sales alone, and the credit notes alone (a positive amount, taken away from the sales).
    double salesTotal() const;
    double creditNoteTotal() const;
    // Every listed document, credit notes included, and the credit notes among them.
    int documentCount() const { return int(_rows.size()); }
    int creditNoteCount() const { return _creditNoteCount; }
    const CompanyCurrency& currency() const { return _currency; }

    // Rows and totals of the held days, replaced together; the selection kept by id, else the newest document.
    // A failed load says "Unable to load sales report: <error>" and holds nothing: no rows, no totals, nothing
    // to print, until a load works.
    void _loadReport();
    // Why the last load failed ("" when it worked).
    const QString& loadFailure() const { return _loadFailure; }
    // A picked day: the other bound follows it when they would cross; then reloads.
    void setFromDate(const QDate& day);
    void setToDate(const QDate& day);

    struct PrintOut {
        QByteArray bytes;
        QString fileName;
    };
    // The held rows and totals as a PDF, "Daily_Sales_Report_<from>_<to>.pdf"; nothing after reporting why.
    std::optional<PrintOut> _printPdf();
    void setPrinting(bool printing);

    // Credit, bank / UPI (BANK, UPI, CARD, ONLINE), cash, or other, by the shown payment mode.
    static PaymentGroup paymentGroup(const QString& mode);
    // "dd-MM-yyyy", or "<from>  →  <to>" for two days.
    QString _rangeText() const;
    // "<symbol> <value>" with the company's decimals, a credit note's or any figure below nothing in brackets
    // ("₹ (672.00)"), as the printed report shows it.
    QString _money(double value) const;
    static QString _party(const SalesReportRow& row);

signals:
    void changed();

private:
    QDate _from;
    QDate _to;
    bool _isLoading = true;
    bool _isPrinting = false;
    QList<SalesDocumentRow> _rows;
    std::optional<qint64> _selectedId;
    qint64 _totals[4] = {0, 0, 0, 0}; // minor units, by PaymentGroup
    qint64 _creditNotes = 0;          // minor units
    int _creditNoteCount = 0;
    CompanyCurrency _currency;
    QString _loadFailure;
};
