#pragma once

#include "data/reads/document_archive.h"
#include "core/company_currency.h"
#include "presentation/framework/user_report.h"

#include <QDate>
#include <QList>
#include <QObject>
#include <optional>

// State of the document history viewer: the stored documents of a period, newest first, read a page at a time,
// and the selected one with its lines, party account and job card.
class DocumentViewerScreenState : public QObject, public ReportsToUser {
    Q_OBJECT
public:
    // The period runs from 30 days before `today` to `today`.
    explicit DocumentViewerScreenState(const QDate& today = QDate::currentDate(), QObject* parent = nullptr);

    static constexpr int pageSize = 200;

    QDate periodStart() const { return _start; }
    QDate periodEnd() const { return _end; }
    bool isLoading() const { return _isLoading; }
    const QList<DocumentArchive::Document>& shownDocuments() const { return _shown; }
    bool hasMore() const { return _hasMore; }
    const DocumentArchive::Document* selectedDocument() const { return _selected ? &*_selected : nullptr; }
    const DocumentArchive::Details& details() const { return _details; }
    const CompanyCurrency& currency() const { return _currency; }
    // The company's tax regime, name and state, read with the currency.
    QString taxRegime() const { return _taxRegime; }

    // Reads the currency and the period's first page, then selects the newest document. A failed read is reported
    // with its reason and shows no documents (never those of another period).
    void _loadDocumentHistory();
    // The period's first page again (the bounds may have changed), the newest document selected; a failed read as
    // in _loadDocumentHistory.
    void _applyTimelineChronologicalRangeFilters();
    // The next page of the period, when there is one; a failed read is reported and ends the list.
    void fetchMore();
    // A picked From or To; one that would put the From after the To is refused with the reason and changes nothing.
    void setPeriodStart(const QDate& day);
    void setPeriodEnd(const QDate& day);
    // The document shown with its lines, party account (none for a walk-in sale) and job card; a failed read is
    // reported and leaves it without lines.
    void _handleSelectDocument(const DocumentArchive::Document& document);

    static bool _isServiceDocument(const QString& voucherType) { return DocumentArchive::isServiceDocument(voucherType); }
    // The title of a type; empty for a type of no title of its own.
    static QString _documentTitle(const QString& voucherType);
    // The opening stock of products (an inventory voucher of no type, "IV-OP-…" for one product, "IV-BLK-…" for a
    // bulk import): listed and titled as "OPENING STOCK", never as a sale to a walk-in customer.
    static bool isOpeningStock(const DocumentArchive::Document& document);
    // The title of a document: its type's, "OPENING STOCK", or the company's own name for a type of no title.
    QString documentTitle(const DocumentArchive::Document& document) const;

    // Whose the party of a document is: the customer of a sale, the supplier of a purchase document ("PURCHASE_…",
    // "GRN_…"), none on an opening stock, a stock adjustment or a labour voucher.
    enum class PartyKind { customer, supplier, none };
    static PartyKind partyKind(const DocumentArchive::Document& document);
    // A sale to no customer account: without a party, or paid into the cash or a bank account at once.
    static bool isWalkInSale(const DocumentArchive::Document& document);
    // The party as the list and the sheet name it, in capitals: the account's name, else "WALK-IN CUSTOMER" (a
    // walk-in sale) or "SUPPLIER"; "OPENING STOCK", "STOCK ADJUSTMENT" or "JOB LABOUR" for a document of no party.
    static QString listedParty(const DocumentArchive::Document& document);
    // How the money of a document moved: its payment mode as stored, in capitals ("—" when none).
    static QString paymentShown(const DocumentArchive::Document& document);
    // The sheet's caption over the party: "BILL TO:" for a customer, "BILL FROM:" for a supplier.
    static QString partyCaption(PartyKind kind);
    // The place of supply of a document shown with its party account (or none): the party's state by name, else
    // the company's own (always for a walk-in sale); empty when neither names one.
    QString placeOfSupply(const DocumentArchive::Document& document, const DocumentArchive::Details& details) const;
    // "<symbol> <value>" with the company's decimals, a minus sign kept; nothing until the currency is read.
    // "—" for a figure that cannot be read.
    QString amount(const std::optional<double>& value) const;
    // A line's rate as it is held: the company's decimals, more where the rate has them; nothing until the currency
    // is read; "—" for one that cannot be read.
    QString rate(const std::optional<double>& value) const;
    // A line's quantity as people write it; "—" for one that cannot be read.
    static QString quantity(const std::optional<double>& value);

signals:
    void changed();

private:
    void readFirstPage();
    // A first page that could not be read: reported, and no document shown.
    void failedFirstPage(const std::exception& error);
    // Says once, until the next first page, that a figure shown could not be read.
    void sayUnread(bool unread);

    QDate _start;
    QDate _end;
    bool _isLoading = true;
    QList<DocumentArchive::Document> _shown;
    bool _hasMore = false;
    std::optional<DocumentArchive::Document> _selected;
    DocumentArchive::Details _details;
    CompanyCurrency _currency;
    QString _taxRegime;
    QString _companyName;
    QString _companyState;
    bool _unreadSaid = false;
};
