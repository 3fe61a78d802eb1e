#pragma once

#include "data/reads/report_rows.h"
#include "data/reads/tax_return_figures.h"
#include "presentation/framework/user_report.h"
#include "presentation/reports/tax_return_period.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>
#include <QVariantMap>
#include <optional>

// State of the GST compliance desk: the filing period, its GSTR-1 invoice list and credit notes, its GSTR-3B
// figures (output tax net of credit notes, input tax credit net of debit notes, the credit set off against the tax
// and what is left payable in cash or carried forward), and the GSTR-1 workbook and the GSTR-1 and GSTR-3B PDFs
// made from what is held. Reads only; every amount on the desk and
// in the PDFs is written in the company's currency, the workbook's in the company's decimals.
class GstComplianceDeskScreenState : public QObject, public ReportsToUser {
    Q_OBJECT
public:
    explicit GstComplianceDeskScreenState(QObject* parent = nullptr);

    const TaxReturnPeriod& period() const { return _period; }
    bool isLoading() const { return _isLoading; }
    // The period's sales and service invoices, oldest first.
    const Gstr1Invoices& gstr1Rows() const { return _gstr1Rows; }
    // The period's credit notes as stored, oldest first.
    const QList<TaxReturnRow>& creditNotes() const { return _creditNotes; }
    // Invoices or credit notes: something for the GSTR-1 list, its workbook and its PDF.
    bool hasOutwardRecords() const { return !_gstr1Rows.isEmpty() || !_creditNotes.isEmpty(); }
    const TaxReturnSummary& gstr3bSummary() const { return _gstr3bSummary; }
    // The GSTR-3B lines of the held return per head, none negative: the tax of the credit notes is taken off a
    // head's invoices only up to their tax, the excess being credit of that head; the tax of the debit notes off a
    // head's bills only up to theirs, the excess being tax of that head. Output tax and input credit are what the
    // set-off starts from.
    struct Gstr3bFigures {
        TaxComponents invoiced;
        TaxComponents creditNotes;                // up to the invoices
        TaxComponents creditReversedByDebitNotes; // the debit notes beyond the bills
        TaxComponents outputTax;
        TaxComponents billed;
        TaxComponents debitNotes;                 // up to the bills
        TaxComponents creditFromCreditNotes;      // the credit notes beyond the invoices
        TaxComponents inputCredit;
    };
    Gstr3bFigures gstr3bFigures() const;
    // The notes under the output tax and under the input credit naming what of them the other side's notes moved
    // there per head ("Includes credit reversed by debit notes beyond the bills: IGST …", "Includes credit from
    // credit notes beyond the invoices: …"); each empty when nothing moved.
    QStringList gstr3bNotes() const;
    // The held return's input tax credit set off against its output tax, as the desk and the PDF show it: the
    // headings, then per head (IGST, CGST, SGST) and for the total
    // its name and the money of its tax payable, input tax credit, IGST, CGST and SGST credit used against it, tax
    // payable in cash and credit carried forward.
    static QStringList setOffHeadings();
    // The order of the set-off, as a note under it.
    static QString setOffOrder();
    QList<QStringList> setOffRows() const;
    // The company profile as loaded (empty without one) and the decimals of its money.
    const QVariantMap& company() const { return _company; }
    int decimals() const { return _decimals; }

    // Reloads the company profile and both returns for the held period. A failure says "Unable to load GST
    // compliance data: <reason>" and clears the figures, so nothing of an earlier period stays on show or goes into
    // an export, and neither return prints until a load works.
    void _loadGstComplianceMetrics();
    // Why the last load failed ("" when it worked).
    const QString& loadFailure() const { return _loadFailure; }
    // A picked period (its days), then a reload.
    void setPeriod(const QDate& from, const QDate& to);

    // Column totals, in row order.
    struct Totals {
        double taxable = 0;
        double cgst = 0;
        double sgst = 0;
        double igst = 0;
        double gross = 0;
    };
    Totals totals() const;           // the invoices
    Totals creditNoteTotals() const; // the credit notes
    Totals netTotals() const;        // the invoices less the credit notes

    // One line of the credit note section: a note to a registered party (one with a GSTIN) on its own, with the
    // invoice it reverses; the notes to other parties summed by place of supply ("<n> note(s)", no invoice).
    struct CreditNoteLine {
        QString noteNo;
        QString originalInvoiceNo;
        QString partyName;
        QString gstinStatus;
        QString placeOfSupply;
        double taxable = 0;
        double cgst = 0;
        double sgst = 0;
        double igst = 0;
        double value = 0;
    };
    // The registered parties' notes in date order, then the summed lines by place of supply.
    QList<CreditNoteLine> creditNoteLines() const;

    // Asks for the workbook's path; the screen hands the platform's dialog, tests their own.
    void setSaveDialog(WorkbookSaveDialog dialog) { _saveDialog = std::move(dialog); }
    // Writes the held list as "Quarvo_GSTR1_<from>_<to>.xlsx" where the user chooses (replacing a file there
    // only once it is complete); reports the outcome. Nothing without invoices or credit notes, or when the dialog
    // is cancelled; after a failed load, nothing but that failure told again.
    void _exportGstr1ToExcelSpreadsheet();
    // The workbook's bytes: "GSTR-1" (the invoices), "GSTR-1 Credit Notes" and "GSTR-1 Summary" (invoices, credit
    // notes and net), each under title rows naming the company and its GSTIN, amounts rounded to the company's
    // decimals. Throws AppException when it cannot be made.
    QByteArray gstr1Workbook() const;

    struct PrintOut {
        QByteArray bytes;
        QString fileName;
    };
    // The PDF of the held list, named "Quarvo_GSTR1_<from>_<to>.pdf"; nothing after reporting why (after a failed
    // load, that failure).
    std::optional<PrintOut> _printGstr1Report();
    // Throws AppException when a font cannot be loaded or the document cannot be written.
    QByteArray _generateGstr1Pdf() const;
    // The PDF of the GSTR-3B figures, named "Quarvo_GSTR3B_<from>_<to>.pdf"; nothing after reporting why.
    std::optional<PrintOut> _printGstr3bReport();
    QByteArray _generateGstr3bPdf() const;

    // What the desk, the workbook and the PDF show of a row.
    static double taxableAmount(const Gstr1Row& row);
    // The taxable value of a document of that value and tax (the totals add it up as the rows show it).
    static double taxableAmount(double value, double cgst, double sgst, double igst);
    static QString invoiceNumber(const Gstr1Row& row);
    static QString partyName(const Gstr1Row& row);
    static QString gstinStatus(const Gstr1Row& row); // "UNREGISTERED (B2C)" without a GSTIN
    static QString placeOfSupply(const Gstr1Row& row);
    // An amount in the company's currency, as every report writes it: "₹ 1234.57", "₹ -5.00".
    QString money(double value) const;

signals:
    void changed();

private:
    TaxReturnPeriod _period;
    bool _isLoading = true;
    QString _loadFailure;
    Gstr1Invoices _gstr1Rows;
    QList<TaxReturnRow> _creditNotes;
    TaxReturnSummary _gstr3bSummary;
    QVariantMap _company;
    int _decimals = 2;
    bool _currencyRead = false;
    QString _symbol; // the company's, once read: no made-up currency
    WorkbookSaveDialog _saveDialog;
};
