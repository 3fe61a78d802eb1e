#pragma once

#include "data/document_archive.h"
#include "core/company_currency.h"

#include <QDate>
#include <QList>
#include <QObject>
#include <optional>

// State of the document history viewer: the stored documents of a period, newest first, read a page at a time,
// and the selected one with its lines, party account and job card.
class DocumentViewerScreenState : public QObject {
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
    // The company's tax regime, read with the currency.
    QString taxRegime() const { return _taxRegime; }

    // Reads the currency and the period's first page, then selects the newest document. A failed read is
    // written to the console and keeps what was shown.
    void _loadDocumentHistory();
    // The period's first page again (the bounds may have changed), the newest document selected.
    void _applyTimelineChronologicalRangeFilters();
    // The next page of the period, when there is one.
    void fetchMore();
    void setPeriodStart(const QDate& day);
    void setPeriodEnd(const QDate& day);
    // The document shown with its lines, party account and job card; a failed read leaves it without lines.
    void _handleSelectDocument(const DocumentArchive::Document& document);

    static bool _isServiceDocument(const QString& voucherType) { return DocumentArchive::isServiceDocument(voucherType); }
    static QString _documentTitle(const QString& voucherType);
    // The opening stock of a product (an inventory voucher "IV-OP-…" of no type): listed and titled as
    // "OPENING STOCK", never as a sale to a walk-in customer.
    static bool isOpeningStock(const DocumentArchive::Document& document);
    // The title of a document: its type's, or "OPENING STOCK".
    static QString documentTitle(const DocumentArchive::Document& document);
    // "<symbol> <value>" with the company's decimals, a minus sign kept.
    QString amount(double value) const;

signals:
    void changed();

private:
    void readFirstPage();

    QDate _start;
    QDate _end;
    bool _isLoading = true;
    QList<DocumentArchive::Document> _shown;
    bool _hasMore = false;
    std::optional<DocumentArchive::Document> _selected;
    DocumentArchive::Details _details;
    CompanyCurrency _currency;
    QString _taxRegime = QStringLiteral("INDIAN_GST");
};
