/*
 * Feeds a list of voucher headers and, for the voucher picked in it, its lines with debit and
 * credit totals. The model reads headers in pages: the first comes with a count, and each later
 * one is asked for by the id of the last row held. The state object owns the model, hands it the
 * search text and turns failed reads into error texts followed by a change signal. The bootstrap
 * call belongs before any selection, because the decimal places it reads decide the minor units in
 * which the totals are added.
 */
#include "presentation/accounting/voucher_audit_screen_state.h"

#include "core/app_exception.h"
#include "core/company_currency.h"
#include "data/company_file/database_helper.h"
#include "core/money.h"
#include "core/number_text.h"

#include <QDebug>

void VoucherAuditHeaderModel::reload(const QString& search)
{
    _search = search;
    // Clearing first lifts _pageFailed, so paging can resume after a failed page, and leaves no
    // rows of the former search behind if a read below throws.
    clear();
    const int count = VoucherAudit::countHeaders(search);
    // No id to continue from means the first page. Both reads are done before the reset begins, so
    // an exception cannot leave the views between beginResetModel and endResetModel.
    const QList<VoucherAudit::Header> first = VoucherAudit::headers(search, std::nullopt, kPage);
    beginResetModel();
    _count = count;
    _rows = first;
    endResetModel();
}

void VoucherAuditHeaderModel::clear()
{
    beginResetModel();
    _rows.clear();
    _count = 0;
    _pageFailed = false;
    endResetModel();
}

int VoucherAuditHeaderModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(_rows.size());
}

QVariant VoucherAuditHeaderModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= _rows.size())
        return {};
    const VoucherAudit::Header& h = _rows.at(index.row());
    switch (role) {
    case Qt::DisplayRole:
    case NumberRole:
        return h.voucherNumber.isNull() ? QStringLiteral("N/A") : h.voucherNumber.toString();
    case IdRole:
        return h.id;
    case TypeRole:
        return h.voucherType.isNull() ? QStringLiteral("JOURNAL") : h.voucherType.toString();
    case DateRole:
        // Keeps the date part of a longer stamp: 2024-03-31T10:15:00 shows as 2024-03-31.
        return h.voucherDate.left(10);
    case NarrationRole:
        return h.narration;
    default:
        return {};
    }
}

bool VoucherAuditHeaderModel::canFetchMore(const QModelIndex& parent) const
{
    // With a count of 450 a view may ask again at 200 and at 400 rows, and is told to stop at 450.
    return !parent.isValid() && !_pageFailed && _rows.size() < _count;
}

void VoucherAuditHeaderModel::fetchMore(const QModelIndex& parent)
{
    // The check for no rows protects _rows.last() below, which needs at least one.
    if (!canFetchMore(parent) || _rows.isEmpty())
        return;
    QList<VoucherAudit::Header> page;
    try {
        page = VoucherAudit::headers(_search, _rows.last().id, kPage);
    } catch (const AppException& e) {
        qWarning().noquote() << "Voucher audit page error:" << e.message();
        // Set before the signal goes out, so a view that asks again meanwhile is refused instead
        // of repeating the failed read.
        _pageFailed = true;
        emit pageFailed(e.message());
        return;
    }
    if (page.isEmpty()) {
        // Lowering the count to the rows held makes canFetchMore false; otherwise the view would
        // keep asking for rows that no longer come.
        _count = int(_rows.size()); // the books changed under the list
        return;
    }
    // The last row is inclusive: with 200 rows held, a page of 50 announces rows 200 to 249.
    beginInsertRows({}, int(_rows.size()), int(_rows.size() + page.size()) - 1);
    _rows += page;
    endInsertRows();
}

VoucherAuditScreenState::VoucherAuditScreenState(QObject* parent)
    : QObject(parent), _headers(new VoucherAuditHeaderModel(this))
{
    // The rows already read stay in the model; only the error text changes.
    connect(_headers, &VoucherAuditHeaderModel::pageFailed, this, [this](const QString& reason) {
        _headerError = QStringLiteral("Unable to read more vouchers: ") + reason;
        emit headersChanged();
    });
}

QString VoucherAuditScreenState::money(const std::optional<double>& amount) const
{
    return amount ? NumberText::money(_currencySymbol, *amount, _decimalPlaces) : QStringLiteral("—");
}

void VoucherAuditScreenState::_bootstrapServiceChargesEngine()
{
    try {
        const std::optional<QVariantMap> profile = DatabaseHelper::instance().getCompanyProfile();
        const CompanyCurrency currency = CompanyCurrency::of(profile);
        _currencySymbol = currency.symbol;
        _decimalPlaces = currency.decimals;
    } catch (const AppException& e) {
        // No list is shown that looks like "no vouchers": the pane says why there is none.
        qWarning().noquote() << "Voucher Audit bootstrap error:" << e.message();
        _currencySymbol.clear();
        clearSelection();
        _headers->clear();
        _headerError = QStringLiteral("Unable to read the company profile: ") + e.message();
        emit headersChanged();
        return;
    }
    clearSelection();
    reloadHeaders();
}

void VoucherAuditScreenState::reloadHeaders()
{
    try {
        _headers->reload(_searchQuery);
        _headerError.clear();
    } catch (const AppException& e) {
        _headers->clear();
        _headerError = QStringLiteral("SQL Error: ") + e.message();
    }
    // Sent after success as well, so that an error text from an earlier read is taken down.
    emit headersChanged();
}

void VoucherAuditScreenState::clearSelection()
{
    _selectedHeaderId.reset();
    _selectedVoucherNumber.clear();
    _selectedNarration.clear();
    _lines.clear();
    _lineError.clear();
    // Zero and not nullopt: with no voucher picked a total is a plain zero, while nullopt stands
    // for a side that cannot be read.
    _debitTotal = 0;
    _creditTotal = 0;
    emit selectionChanged();
}

void VoucherAuditScreenState::setSearchQuery(const QString& text)
{
    // The same text again reads nothing. A new text leaves the picked voucher as it is, even when
    // the search no longer lets it through.
    if (text == _searchQuery)
        return;
    _searchQuery = text;
    reloadHeaders();
}

void VoucherAuditScreenState::_onHeaderSelected(qint64 id, const QString& voucherNumber, const QVariant& narration)
{
    _selectedHeaderId = id;
    _selectedVoucherNumber = voucherNumber;
    const QString text = narration.toString();
    // A missing narration or one of blanks alone gets the fixed sentence; other text is kept
    // untrimmed.
    _selectedNarration = narration.isNull() || text.trimmed().isEmpty()
        ? QStringLiteral("No structural narration provided for this ledger entry.")
        : text;
    try {
        _lines = VoucherAudit::lines(id);
        _lineError.clear();
        // The sides are added in whole minor units to keep binary fractions from drifting: with
        // two decimals, 0.10 and 0.20 add as 10 and 20 and come back as 0.30.
        qint64 debit = 0;
        qint64 credit = 0;
        bool debitRead = true;
        bool creditRead = true;
        for (const VoucherAudit::Line& line : std::as_const(_lines)) {
            if (line.amount)
                (line.debit() ? debit : credit) += Money::minor(*line.amount, _decimalPlaces);
            else
                (line.debit() ? debitRead : creditRead) = false;
        }
        // A side with an amount that cannot be read has no total to show ("—").
        _debitTotal = debitRead ? std::optional(Money::fromMinor(debit, _decimalPlaces)) : std::nullopt;
        _creditTotal = creditRead ? std::optional(Money::fromMinor(credit, _decimalPlaces)) : std::nullopt;
    } catch (const AppException& e) {
        _lines.clear();
        _lineError = QStringLiteral("SQL Execution Error: ") + e.message();
    }
    emit selectionChanged();
}
