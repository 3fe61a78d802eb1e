#pragma once

#include "data/reads/report_rows.h"

#include <QAbstractTableModel>
#include <QColor>
#include <functional>
#include <map>
#include <optional>

// The lines of one ledger statement (DATE, VOUCHER NO., PARTICULARS / NARRATION, DEBIT (Dr), CREDIT (Cr)), read
// in pages as rows are first shown: the row count is the statement's, so an account of any size opens at once.
// A page is read on from the nearest page before it that is held, or back from the end for the last pages.
class LedgerLinesModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column { DateColumn, VoucherColumn, NarrationColumn, DebitColumn, CreditColumn, ColumnCount };
    static constexpr int pageRows = 256;

    explicit LedgerLinesModel(QObject* parent = nullptr);

    // Shows the statement's lines (none without a statement); drops every page held.
    void setStatement(const std::optional<LedgerSummary>& statement, const QString& currencySymbol, int decimalPlaces);
    // A failed page read hands its error text here; the page shows empty.
    void setReadFailure(std::function<void(const QString&)> failure) { _failure = std::move(failure); }
    // The line of a row, its page read when not held; nullptr outside the statement or after a failed read.
    const LedgerPosting* posting(int row) const;
    int heldPages() const { return int(_pages.size()); }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    static const QColor green; // #2E7D32
    static const QColor red;   // #C62828

private:
    const QList<LedgerPosting>& page(int index) const;

    std::optional<LedgerSummary> _statement;
    QString _currencySymbol;
    int _decimalPlaces = 2;
    std::function<void(const QString&)> _failure;
    mutable std::map<int, QList<LedgerPosting>> _pages;
};
