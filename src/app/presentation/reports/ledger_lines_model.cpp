/*
 * Serves a ledger statement to a table view from pages of 256 lines that are read on demand.
 * setStatement fixes the row count and drops the pages; from then on data asks posting for a row,
 * posting asks page for the block it falls in, and page answers from _pages or queries the
 * database. The cache is mutable because these reads happen inside const model calls. A page that
 * could not be read is held as an empty list, so its rows show blank and are not queried again
 * until the next setStatement.
 */
#include "presentation/reports/ledger_lines_model.h"

#include "data/reads/db_finance.h"
#include "presentation/framework/app_utils.h"
#include "core/number_text.h"

#include <QFont>
#include <algorithm>

const QColor LedgerLinesModel::green(0x2E, 0x7D, 0x32);
const QColor LedgerLinesModel::red(0xC6, 0x28, 0x28);

LedgerLinesModel::LedgerLinesModel(QObject* parent) : QAbstractTableModel(parent)
{
}

void LedgerLinesModel::setStatement(const std::optional<LedgerSummary>& statement, const QString& currencySymbol,
                                    int decimalPlaces)
{
    // The pages go in the same reset as the statement they were read for, since they are keyed by
    // page number alone and would otherwise answer for the new statement's rows.
    beginResetModel();
    _statement = statement;
    _currencySymbol = currencySymbol;
    _decimalPlaces = decimalPlaces;
    _pages.clear();
    endResetModel();
}

const QList<LedgerPosting>& LedgerLinesModel::page(int index) const
{
    if (const auto held = _pages.find(index); held != _pages.end())
        return held->second;
    // The empty entry is made before the read. Adding to a std::map moves no other entry, so this
    // reference and the pointer taken below into an earlier page both stay valid.
    QList<LedgerPosting>& lines = _pages[index];
    const int count = _statement->postingCount;
    const int first = index * pageRows;
    const int size = std::min(pageRows, count - first);
    try {
        // Read on from the nearest page held before this one, or the last lines backwards when the end is nearer,
        // so a jump to the end costs no walk over the whole period.
        const LedgerPosting* after = nullptr;
        int skip = first;
        // The entry for index now exists, so lower_bound finds it and the one before it is the
        // nearest earlier page. An empty page has no last line to read on from, so the read then
        // counts from the start.
        if (const auto next = _pages.lower_bound(index); next != _pages.begin() && !std::prev(next)->second.isEmpty()) {
            after = &std::prev(next)->second.last();
            skip = first - (std::prev(next)->first + 1) * pageRows;
        }
        // With 1000 lines and only page 0 held, page 3 starts at 768 and has 232 lines: skip is
        // 512 and behind is 0, so it is read from the end. Page 1 has skip 0 and behind 488, so it
        // is read forwards.
        const int behind = count - first - size;
        if (behind < skip) {
            lines = FinanceQueries::ledgerPage(*_statement, nullptr, behind, size, true);
            // The backward read delivers the last line first; rows and the next page's starting
            // point need statement order.
            std::reverse(lines.begin(), lines.end());
        } else {
            lines = FinanceQueries::ledgerPage(*_statement, after, skip, size);
        }
    } catch (const std::exception& error) {
        lines.clear();
        if (_failure)
            _failure(AppUtils::errorText(error));
    }
    return lines;
}

const LedgerPosting* LedgerLinesModel::posting(int row) const
{
    if (!_statement || row < 0 || row >= _statement->postingCount)
        return nullptr;
    const QList<LedgerPosting>& lines = page(row / pageRows);
    const int at = row % pageRows;
    // A failed page is shorter than its row range, hence the check. The pointer holds until
    // setStatement clears the pages.
    return at < lines.size() ? &lines[at] : nullptr;
}

int LedgerLinesModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() || !_statement ? 0 : _statement->postingCount;
}

int LedgerLinesModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant LedgerLinesModel::data(const QModelIndex& index, int role) const
{
    const int column = index.column();
    const bool amount = column == DebitColumn || column == CreditColumn;
    // Alignment and unsupported roles are answered before posting is called, so they never cause a
    // page read.
    if (role == Qt::TextAlignmentRole)
        return int(Qt::AlignVCenter | (amount ? Qt::AlignRight : Qt::AlignLeft));
    if (role != Qt::DisplayRole && role != Qt::ForegroundRole && role != Qt::FontRole)
        return {};
    const LedgerPosting* line = posting(index.row());
    if (!line)
        return {};
    const bool debit = line->accountSign == 1;
    // True only for the amount cell on the line's own side; the opposite cell shows "--" without
    // colour or bold.
    const bool own = amount && debit == (column == DebitColumn);
    if (role == Qt::ForegroundRole)
        return own ? QVariant(debit ? green : red) : QVariant();
    if (role == Qt::FontRole) {
        if (!own)
            return {};
        QFont font;
        font.setBold(true);
        return font;
    }
    switch (column) {
    case DateColumn: return line->voucherDate.section(QLatin1Char('T'), 0, 0);
    case VoucherColumn: return line->voucherNumber.isEmpty() ? QStringLiteral("--") : line->voucherNumber;
    case NarrationColumn: return line->narration.isEmpty() ? QStringLiteral("General Allocation Entry.") : line->narration;
    default: return own ? NumberText::money(_currencySymbol, line->amount, _decimalPlaces) : QStringLiteral("--");
    }
}

QVariant LedgerLinesModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal)
        return {};
    static const QStringList headings{QStringLiteral("DATE"), QStringLiteral("VOUCHER NO."),
                                      QStringLiteral("PARTICULARS / NARRATION"), QStringLiteral("DEBIT (Dr)"),
                                      QStringLiteral("CREDIT (Cr)")};
    if (role == Qt::DisplayRole)
        return headings.value(section);
    if (role == Qt::TextAlignmentRole)
        return int(Qt::AlignVCenter | (section >= DebitColumn ? Qt::AlignRight : Qt::AlignLeft));
    return {};
}
