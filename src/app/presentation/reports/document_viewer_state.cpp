/*
 * Keeps the documents of one period and the selected one with its details, and derives from them
 * the texts a view shows. A first-page read replaces the list and selects its first document;
 * fetchMore appends after the last id held. A std::exception from the archive is caught here,
 * logged and reported, and the reads then announce the new state through changed(). Currency,
 * company name and state come from _loadDocumentHistory, so it has to run before money texts and
 * company fallbacks mean anything. The static helpers sort a document by voucher type, number and
 * party, and titles, party names and place of supply rest on that sorting.
 */
#include "presentation/reports/document_viewer_state.h"

#include "core/app_date.h"
#include "data/company_file/database_helper.h"
#include "presentation/framework/app_utils.h"
#include "core/number_text.h"
#include "core/stored_figure.h"
#include "core/stored_text.h"

#include <QDebug>
#include <QHash>
#include <algorithm>

// Reads nothing yet: with today at 31 March the period starts on 1 March, and the loading flag
// stays true until _loadDocumentHistory has run.
DocumentViewerScreenState::DocumentViewerScreenState(const QDate& today, QObject* parent)
    : QObject(parent), _start(today.addDays(-30)), _end(today)
{
}

void DocumentViewerScreenState::_loadDocumentHistory()
{
    _isLoading = true;
    emit changed();
    try {
        // The profile goes into a copy first, so a take() that throws leaves the currency held so
        // far untouched.
        CompanyCurrency currency = _currency;
        const std::optional<QVariantMap> profile = DatabaseHelper::instance().getCompanyProfile();
        currency.take(profile);
        _currency = currency;
        // Without a profile the tax regime, name and state keep their earlier values.
        if (profile) {
            _taxRegime = profile->value(QStringLiteral("tax_regime")).toString();
            _companyName = textOr(*profile, "company_name").trimmed();
            _companyState = textOr(*profile, "state_region").trimmed();
        }
        // In the same try as the profile: a profile that cannot be read empties the list too.
        readFirstPage();
    } catch (const std::exception& error) {
        failedFirstPage(error);
    }
    _isLoading = false;
    emit changed();
}

// Leaves the company profile and the loading flag alone; a changed period needs neither.
void DocumentViewerScreenState::_applyTimelineChronologicalRangeFilters()
{
    try {
        readFirstPage();
    } catch (const std::exception& error) {
        failedFirstPage(error);
    }
    emit changed();
}

// The bounds stay as they are, so a reload asks for the same period. Clearing _hasMore makes
// fetchMore return at once.
void DocumentViewerScreenState::failedFirstPage(const std::exception& error)
{
    const QString reason = AppUtils::errorText(error);
    qWarning().noquote() << "Error loading document history:" << reason;
    _shown.clear();
    _hasMore = false;
    _selected.reset();
    _details = {};
    userReport().error(QStringLiteral("Unable to load the document history.\n") + reason);
}

void DocumentViewerScreenState::readFirstPage()
{
    // No id to continue from means the start of the period; the old list is replaced after this
    // call has returned, not before.
    const QList<DocumentArchive::Document> page = DocumentArchive::documents(_start, _end, std::nullopt, pageSize);
    _shown = page;
    // A full page is taken to mean more may follow. With exactly 200 documents the next read
    // brings none, and 0 against 200 ends the list.
    _hasMore = page.size() == pageSize;
    // Reset before the selection below, which may itself give the warning.
    _unreadSaid = false;
    if (_shown.isEmpty()) {
        _selected.reset();
        _details = {};
    } else {
        // Handles its own failure, so unreadable details cost the lines of the sheet but not the
        // list.
        _handleSelectDocument(_shown.first());
    }
    // Looks at the whole page, as a figure may be unread in a document that is not selected; it
    // stays silent if the selection has already warned.
    sayUnread(std::any_of(page.begin(), page.end(), [](const auto& document) { return document.hasUnreadFigure(); }));
}

void DocumentViewerScreenState::sayUnread(bool unread)
{
    if (!unread || _unreadSaid)
        return;
    _unreadSaid = true;
    userReport().warning(StoredFigure::shownUnread());
}

void DocumentViewerScreenState::fetchMore()
{
    if (!_hasMore || _shown.isEmpty())
        return;
    try {
        const QList<DocumentArchive::Document> page = DocumentArchive::documents(_start, _end, _shown.last().id, pageSize);
        _shown += page;
        _hasMore = page.size() == pageSize;
        sayUnread(std::any_of(page.begin(), page.end(), [](const auto& document) { return document.hasUnreadFigure(); }));
    } catch (const std::exception& error) {
        const QString reason = AppUtils::errorText(error);
        qWarning().noquote() << "Error loading document history:" << reason;
        // Stops the same failing read from being repeated as the list is scrolled; the pages
        // already held stay, and a new first page sets the flag afresh.
        _hasMore = false;
        userReport().error(QStringLiteral("Unable to read more documents of this period.\n") + reason);
    }
    emit changed();
}

void DocumentViewerScreenState::setPeriodStart(const QDate& day)
{
    // Checked against the end held now, so moving from March to May needs the end set first: 1 May
    // would lie after 31 March.
    if (const std::optional<QString> refusal = periodRefusal(day, _end)) {
        userReport().error(*refusal);
        return;
    }
    _start = day;
    _applyTimelineChronologicalRangeFilters();
}

void DocumentViewerScreenState::setPeriodEnd(const QDate& day)
{
    // The mirror case: moving to an earlier period needs the start set first.
    if (const std::optional<QString> refusal = periodRefusal(_start, day)) {
        userReport().error(*refusal);
        return;
    }
    _end = day;
    _applyTimelineChronologicalRangeFilters();
}

void DocumentViewerScreenState::_handleSelectDocument(const DocumentArchive::Document& document)
{
    // Set before the read, so a document whose lines fail still has its heading.
    _selected = document;
    try {
        _details = DocumentArchive::details(document);
        if (isWalkInSale(document))
            _details.party.reset(); // the ledger that took the money is no buyer
        sayUnread(document.hasUnreadFigure() || _details.hasUnreadFigure());
    } catch (const std::exception& error) {
        const QString reason = AppUtils::errorText(error);
        qWarning().noquote() << "Error loading document details:" << reason;
        // Otherwise the lines of the document selected before would stand under this one's
        // heading.
        _details = {};
        userReport().error(QStringLiteral("Unable to read the lines of this document.\n") + reason);
    }
    emit changed();
}

QString DocumentViewerScreenState::_documentTitle(const QString& voucherType)
{
    static const QHash<QString, QString> titles{
        {QStringLiteral("SERVICE_QUOTATION"), QStringLiteral("SERVICE QUOTATION")},
        {QStringLiteral("SERVICE_DELIVERY_ORDER"), QStringLiteral("SERVICE DELIVERY ORDER")},
        {QStringLiteral("SERVICE_INVOICE"), QStringLiteral("SERVICE INVOICE")},
        {QStringLiteral("PURCHASE_ORDER"), QStringLiteral("PURCHASE ORDER")},
        {QStringLiteral("PURCHASE_BILL"), QStringLiteral("PURCHASE")},
        {QStringLiteral("PURCHASE_REQUISITION"), QStringLiteral("PURCHASE REQUISITION")},
        {QStringLiteral("GRN_LOCAL"), QStringLiteral("GOODS RECEIVED NOTE")},
        {QStringLiteral("GRN_IMPORT"), QStringLiteral("GOODS RECEIVED NOTE — IMPORT")},
        {QStringLiteral("SALES_INVOICE"), QStringLiteral("SALES INVOICE")},
        {QStringLiteral("CASH_INVOICE"), QStringLiteral("SALES INVOICE")},
        {QStringLiteral("CREDIT_INVOICE"), QStringLiteral("SALES INVOICE")},
        {QStringLiteral("SALES_RETURN"), QStringLiteral("SALES RETURN")},
        {QStringLiteral("CASH_INVOICE_RETURN"), QStringLiteral("SALES RETURN")},
        {QStringLiteral("CREDIT_INVOICE_RETURN"), QStringLiteral("SALES RETURN")},
        {QStringLiteral("PURCHASE_RETURN"), QStringLiteral("PURCHASE RETURN")},
        {QStringLiteral("STOCK_ADJUSTMENT"), QStringLiteral("STOCK ADJUSTMENT")},
        {QStringLiteral("STOCK_TRANSFER"), QStringLiteral("STOCK TRANSFER")},
    };
    // A type not in the table gives an empty string, which documentTitle takes as its cue to fall
    // back.
    return titles.value(voucherType.toUpper());
}

// Both parts must hold: "IV-OP-7" with a blank type is opening stock, the same number with a type
// is not.
bool DocumentViewerScreenState::isOpeningStock(const DocumentArchive::Document& document)
{
    const QString number = document.voucherNumber.toString();
    return document.voucherType.trimmed().isEmpty()
           && (number.startsWith(QLatin1String("IV-OP-")) || number.startsWith(QLatin1String("IV-BLK-")));
}

QString DocumentViewerScreenState::documentTitle(const DocumentArchive::Document& document) const
{
    if (isOpeningStock(document))
        return QStringLiteral("OPENING STOCK");
    const QString title = _documentTitle(document.voucherType);
    if (!title.isEmpty())
        return title;
    return _companyName.isEmpty() ? QStringLiteral("DOCUMENT") : _companyName.toUpper();
}

DocumentViewerScreenState::PartyKind DocumentViewerScreenState::partyKind(const DocumentArchive::Document& document)
{
    // Tested first because opening stock has a blank type and would otherwise end as a customer
    // document.
    if (isOpeningStock(document) || DocumentArchive::isStockAdjustment(document.voucherType)
        || DocumentArchive::isLabourVoucher(document.voucherType))
        return PartyKind::none;
    const QString type = document.voucherType.trimmed().toUpper();
    if (type.startsWith(QLatin1String("PURCHASE_")) || type.startsWith(QLatin1String("GRN_")))
        return PartyKind::supplier;
    // The fallback: a type not recognised above counts as a customer's.
    return PartyKind::customer;
}

QString DocumentViewerScreenState::listedParty(const DocumentArchive::Document& document)
{
    switch (partyKind(document)) {
    case PartyKind::none:
        if (isOpeningStock(document))
            return QStringLiteral("OPENING STOCK");
        return DocumentArchive::isLabourVoucher(document.voucherType) ? QStringLiteral("JOB LABOUR")
                                                                       : QStringLiteral("STOCK ADJUSTMENT");
    case PartyKind::supplier:
        return textOr(document.partyName, QStringLiteral("SUPPLIER")).toUpper();
    case PartyKind::customer:
        break;
    }
    // The name is not null in the second branch, since a customer document without one is a
    // walk-in sale.
    return isWalkInSale(document) ? QStringLiteral("WALK-IN CUSTOMER") : document.partyName.toString().toUpper();
}

bool DocumentViewerScreenState::isWalkInSale(const DocumentArchive::Document& document)
{
    return partyKind(document) == PartyKind::customer && (document.partyName.isNull() || document.partyHoldsMoney());
}

QString DocumentViewerScreenState::paymentShown(const DocumentArchive::Document& document)
{
    // As the document stored it: a counter sale billed to the cash account and settled by UPI shows UPI. A document
    // that stores no mode shows a dash, never a mode it may not have been paid by.
    const QString mode = textOr(document.paymentMode, QString()).trimmed().toUpper();
    return mode.isEmpty() ? QStringLiteral("—") : mode;
}

QString DocumentViewerScreenState::partyCaption(PartyKind kind)
{
    return kind == PartyKind::supplier ? QStringLiteral("BILL FROM:") : QStringLiteral("BILL TO:");
}

QString DocumentViewerScreenState::placeOfSupply(const DocumentArchive::Document& document,
                                                 const DocumentArchive::Details& details) const
{
    QString state = details.party ? textOr(*details.party, "state_region").trimmed() : QString();
    // Skipped for a walk-in sale, whose party is no buyer; _handleSelectDocument drops the party
    // from the details for the same reason, which leaves the company's state.
    if (state.isEmpty() && !isWalkInSale(document))
        state = textOr(document.partyState).trimmed();
    if (state.isEmpty())
        state = _companyState;
    return state.toUpper();
}

QString DocumentViewerScreenState::amount(const std::optional<double>& value) const
{
    // A missing value gives the unread mark once the currency is known, and an empty text before
    // that.
    return value ? _currency.amount(*value) : _currency.known() ? CompanyCurrency::notRead() : QString();
}

QString DocumentViewerScreenState::rate(const std::optional<double>& value) const
{
    return _currency.cost(value);
}

QString DocumentViewerScreenState::quantity(const std::optional<double>& value)
{
    return value ? NumberText::quantity(*value) : CompanyCurrency::notRead();
}
