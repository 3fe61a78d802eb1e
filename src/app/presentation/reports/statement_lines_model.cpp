/*
 * Feeds a statement table from a held list or from a function that makes a line on demand, and
 * fits the columns to the view's width. Replacing the lines resets the model; the view answers by
 * merging the cells of headings and totals and, when some column is kept whole, by working out the
 * widths again. Resizing also recomputes the widths. With a line function the view neither merges
 * cells nor measures texts, since both would need every line made.
 */
#include "presentation/reports/statement_lines_model.h"

#include <QFont>
#include <QHeaderView>
#include <QStyle>
#include <numeric>

StatementLinesModel::StatementLinesModel(QStringList headings, int firstAmountColumn, QObject* parent)
    : QAbstractTableModel(parent), _headings(std::move(headings)), _firstAmountColumn(firstAmountColumn)
{
}

void StatementLinesModel::setLines(QList<StatementLine> lines)
{
    beginResetModel();
    _lines = std::move(lines);
    // An empty source is what marks the held list as the one in use, so it must be cleared here.
    _source = {};
    _sourceCount = 0;
    _madeRow = -1;
    endResetModel();
}

void StatementLinesModel::setLineSource(int count, std::function<StatementLine(int row)> line)
{
    beginResetModel();
    _lines.clear();
    _source = std::move(line);
    // An empty function falls back to the list just cleared, so the table shows no rows.
    // Forgetting the made row matters as well: the same row number would otherwise return the old
    // source's line.
    _sourceCount = _source ? count : 0;
    _madeRow = -1;
    endResetModel();
}

QList<StatementLine> StatementLinesModel::lines() const
{
    if (!_source)
        return _lines;
    QList<StatementLine> all;
    all.reserve(_sourceCount);
    for (int row = 0; row < _sourceCount; ++row)
        all << _source(row);
    return all;
}

const StatementLine& StatementLinesModel::lineAt(int row) const
{
    // The row must be in range; data() checks that first. With a source, the returned reference
    // points at the single cached line, so asking for another row overwrites it: use one line
    // before fetching the next.
    if (!_source)
        return _lines.at(row);
    if (row != _madeRow) { // the view asks for every role of every cell of a row in turn
        _made = _source(row);
        _madeRow = row;
    }
    return _made;
}

int StatementLinesModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : _source ? _sourceCount : int(_lines.size());
}

int StatementLinesModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(_headings.size());
}

QVariant StatementLinesModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    const StatementLine& line = lineAt(index.row());
    const int column = index.column();
    // A heading's text covers the whole row, so its cells count as text even in the amount
    // columns: aligned left and in the label colour.
    const bool amount = column >= _firstAmountColumn && line.span != StatementLine::Span::all;
    switch (role) {
    case Qt::DisplayRole:
        // The last column takes the last cell, however few there are. In a table of six columns a
        // total can hold just "Total" and "500": column 0 shows the label, column 5 shows "500",
        // and the merged cells hide columns 1 to 4.
        if (line.span == StatementLine::Span::label && column == columnCount() - 1)
            return line.cells.value(line.cells.size() - 1);
        return line.cells.value(column);
    case Qt::ForegroundRole: {
        if (const QColor own = line.cellForeground.value(column); own.isValid())
            return own;
        const QColor colour = !amount && line.labelForeground.isValid() ? line.labelForeground : line.foreground;
        return colour.isValid() ? QVariant(colour) : QVariant();
    }
    case Qt::ToolTipRole:
        // A text cut to its column reads whole in the tooltip (a long party or account name).
        if (!amount && line.span == StatementLine::Span::none)
            return line.cells.value(column);
        return {};
    case Qt::DecorationRole:
        return column == 0 && !line.icon.isNull() ? QVariant(line.icon) : QVariant();
    case Qt::BackgroundRole:
        return line.background.isValid() ? QVariant(line.background) : QVariant();
    case Qt::FontRole:
        if (line.bold || column == line.boldColumn) {
            // Only the weight is set, so family and size still come from the view's font when the
            // two are resolved.
            QFont font;
            font.setBold(true);
            return font;
        }
        return {};
    case Qt::TextAlignmentRole:
        return int(Qt::AlignVCenter | (amount ? Qt::AlignRight : Qt::AlignLeft));
    default:
        return {};
    }
}

void StatementLinesModel::setHeading(int column, const QString& heading)
{
    if (column < 0 || column >= _headings.size() || _headings.at(column) == heading)
        return;
    _headings[column] = heading;
    emit headerDataChanged(Qt::Horizontal, column, column);
}

QVariant StatementLinesModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal)
        return {};
    if (role == Qt::DisplayRole)
        return _headings.value(section);
    if (role == Qt::TextAlignmentRole)
        return int(Qt::AlignVCenter | (section >= _firstAmountColumn ? Qt::AlignRight : Qt::AlignLeft));
    return {};
}

StatementTableView::StatementTableView(QAbstractItemModel* model, QList<double> shares, QWidget* parent)
    : QTableView(parent), _shares(std::move(shares))
{
    setModel(model);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setShowGrid(false);
    setWordWrap(false);
    verticalHeader()->hide();
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->setStyleSheet(QStringLiteral("QHeaderView::section { font-weight: bold; color: #475569; "
                                                     "background: #f1f5f9; border: none; padding: 6px; }"));
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Connected after setModel, so the view has done its own reset before the spans are set. Lines
    // already in the model at this point get their spans at the next reset.
    connect(model, &QAbstractItemModel::modelReset, this, &StatementTableView::applySpans);
    connect(model, &QAbstractItemModel::modelReset, this, [this] {
        if (!_whole.isEmpty())
            applyShares();
    });
    bool headed = false;
    for (int c = 0; c < model->columnCount(); ++c)
        headed = headed || !model->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString().isEmpty();
    horizontalHeader()->setVisible(headed);
}

void StatementTableView::keepWhole(int column)
{
    if (!_whole.contains(column))
        _whole << column;
    applyShares();
}

int StatementTableView::wholeWidth(int column) const
{
    const auto* statement = qobject_cast<const StatementLinesModel*>(model());
    if (!statement || statement->hasLineSource()) // lines made on demand are not measured whole
        return 0;
    // The cell's text with the margins the style draws around it, and a little room.
    const int margins = 2 * (style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, this) + 1) + 8;
    int widest = 0;
    // This walks every held line, and applyShares() runs it on each resize for each column kept
    // whole. A result of 0 sets no minimum.
    for (int row = 0; row < statement->rowCount(); ++row) {
        const QModelIndex index = statement->index(row, column);
        const QVariant font = index.data(Qt::FontRole);
        // Bold lines are measured in bold, which runs wider than the view's plain font.
        const QFontMetrics metrics(font.isValid() ? font.value<QFont>().resolve(this->font()) : this->font());
        const int iconWidth = iconSize().isValid() ? iconSize().width() : style()->pixelMetric(QStyle::PM_SmallIconSize, nullptr, this);
        const int icon = index.data(Qt::DecorationRole).isNull() ? 0 : iconWidth + 4;
        widest = qMax(widest, metrics.horizontalAdvance(index.data(Qt::DisplayRole).toString()) + icon);
    }
    return widest > 0 ? widest + margins : 0;
}

void StatementTableView::resizeEvent(QResizeEvent* event)
{
    QTableView::resizeEvent(event);
    applyShares();
}

void StatementTableView::applySpans()
{
    // Spans belong to row numbers, so old ones would merge cells of the new lines.
    clearSpans();
    const auto* statement = qobject_cast<const StatementLinesModel*>(model());
    if (!statement || statement->hasLineSource()) // lines made on demand span nothing
        return;
    const int columns = statement->columnCount();
    const QList<StatementLine> lines = statement->lines();
    for (int row = 0; row < lines.size(); ++row) {
        switch (lines.at(row).span) {
        case StatementLine::Span::all: setSpan(row, 0, 1, columns); break;
        case StatementLine::Span::label: setSpan(row, 0, 1, columns - 1); break;
        case StatementLine::Span::none: break;
        }
    }
}

// Each column takes its share of the width, but never less than its heading needs: a column whose share is too
// narrow for its heading gets the heading's width, and the others share what is left. When the headings together
// need more than the whole width, the shares alone decide.
void StatementTableView::applyShares()
{
    const int width = viewport()->width();
    const int count = int(_shares.size());
    QList<int> least(count, 0);
    // isHidden() tells whether the header was switched off; isVisible() would also be false before
    // the window is shown.
    if (!horizontalHeader()->isHidden())
        for (int c = 0; c < count; ++c)
            least[c] = qMax(0, horizontalHeader()->sectionSizeHint(c));
    for (const int c : _whole)
        if (c < count)
            least[c] = qMax(least[c], wholeWidth(c));
    QList<bool> atLeast(count, false);
    int free = width;
    double shared = 0;
    // Fixing one column shrinks what the others share, so the test repeats until a pass fixes
    // none. With width 600, shares 4, 1, 1 and minimums 60, 130, 95: the first pass gives 400,
    // 100, 100 and fixes the second column at 130. The remaining 470 give the third 94, so it is
    // fixed at 95, and the first gets 375. Each repeat fixes at least one more column, so the loop
    // ends.
    for (bool changed = true; changed;) {
        changed = false;
        free = width;
        shared = 0;
        for (int c = 0; c < count; ++c) {
            if (atLeast[c])
                free -= least[c];
            else
                shared += _shares[c];
        }
        if (free <= 0 || shared <= 0)
            break;
        for (int c = 0; c < count; ++c)
            if (!atLeast[c] && free * _shares[c] / shared < least[c])
                atLeast[c] = changed = true;
    }
    // Three equal columns needing 120 each in a width of 300 leave free at -60, so each gets 100
    // instead. An exact fit with every column fixed has shared at 0 and is kept.
    if (free < 0 || (free == 0 && shared > 0)) { // the headings cannot all fit: plain shares
        atLeast.fill(false);
        free = width;
        shared = std::accumulate(_shares.begin(), _shares.end(), 0.0);
    }
    int used = 0;
    for (int c = 0; c < count; ++c) {
        // The last column takes the remainder, so pixels lost to rounding down leave no gap: three
        // equal shares of 100 give 33, 33 and 34.
        const int w = c + 1 == count ? width - used : atLeast[c] ? least[c] : int(free * _shares[c] / shared);
        setColumnWidth(c, w);
        used += w;
    }
}
