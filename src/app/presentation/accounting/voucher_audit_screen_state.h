#pragma once

#include "data/reads/voucher_audit.h"

#include <QAbstractListModel>
#include <QObject>
#include <QString>
#include <optional>

// Every voucher header of the company, newest first, filtered by a search on the voucher number, read two hundred
// at a time as the list is scrolled.
class VoucherAuditHeaderModel : public QAbstractListModel {
    Q_OBJECT
public:
    enum Role { IdRole = Qt::UserRole + 1, NumberRole, TypeRole, DateRole, NarrationRole };
    static constexpr int kPage = 200;

    using QAbstractListModel::QAbstractListModel;
    // Reads the first page for the search (and the exact count of the headers that pass it). Throws AppException.
    void reload(const QString& search);
    int count() const { return _count; }
    const VoucherAudit::Header& header(int row) const { return _rows.at(row); }

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    bool canFetchMore(const QModelIndex& parent) const override;
    // The next page; a failed read ends the list (nothing more is fetched until a reload) and is told by pageFailed.
    void fetchMore(const QModelIndex& parent) override;
    // No rows and no count, as after a read that failed.
    void clear();

signals:
    void pageFailed(const QString& reason);

private:
    QString _search;
    QList<VoucherAudit::Header> _rows;
    int _count = 0;
    bool _pageFailed = false;
};

// State of the voucher audit explorer: the company's currency, the header list and its search, the picked voucher
// with its lines and totals. It never writes.
class VoucherAuditScreenState : public QObject {
    Q_OBJECT
public:
    explicit VoucherAuditScreenState(QObject* parent = nullptr);

    VoucherAuditHeaderModel* headers() const { return _headers; }
    QString searchQuery() const { return _searchQuery; }
    // Empty, or "SQL Error: ..." when the header list could not be read ("Unable to read the company profile: ...",
    // "Unable to read more vouchers: ..." when the load or a further page failed; the list is then not shown).
    QString headerError() const { return _headerError; }
    std::optional<qint64> selectedHeaderId() const { return _selectedHeaderId; }
    QString selectedVoucherNumber() const { return _selectedVoucherNumber; }
    QString selectedNarration() const { return _selectedNarration; }
    const QList<VoucherAudit::Line>& lines() const { return _lines; }
    // Empty, or "SQL Execution Error: ..." when the picked voucher's lines could not be read.
    QString lineError() const { return _lineError; }
    // Nothing when a line's amount cannot be read (shown as "—").
    std::optional<double> debitTotal() const { return _debitTotal; }
    std::optional<double> creditTotal() const { return _creditTotal; }
    QString currencySymbol() const { return _currencySymbol; }
    int decimalPlaces() const { return _decimalPlaces; }
    // "—" for an amount that cannot be read.
    QString money(const std::optional<double>& amount) const;

    // Opening and the reload button: the company's currency, the header list read anew, no voucher picked (the
    // search stays).
    void _bootstrapServiceChargesEngine();
    void setSearchQuery(const QString& text);
    void _onHeaderSelected(qint64 id, const QString& voucherNumber, const QVariant& narration);

signals:
    void headersChanged();
    void selectionChanged();

private:
    void reloadHeaders();
    void clearSelection();

    VoucherAuditHeaderModel* _headers;
    QString _searchQuery;
    QString _headerError;
    std::optional<qint64> _selectedHeaderId;
    QString _selectedVoucherNumber;
    QString _selectedNarration;
    QList<VoucherAudit::Line> _lines;
    QString _lineError;
    std::optional<double> _debitTotal = 0.0;
    std::optional<double> _creditTotal = 0.0;
    QString _currencySymbol;
    int _decimalPlaces = 2;
};
