#pragma once

#include <QAbstractTableModel>
#include <QColor>
#include <QIcon>
#include <QList>
#include <QStringList>
#include <QTableView>
#include <functional>

// One line of a statement as the cockpit shows it: its cell texts, colours and weight. A heading spans every
// column; a total spans its label over every column but the last.
struct StatementLine {
    enum class Span { none, label, all };
    QStringList cells;
    QColor foreground = {};       // invalid: the view's text colour
    QColor labelForeground = {};  // the first cells' colour when it differs from the amount's; invalid: foreground
    QColor background = {};       // invalid: none
    bool bold = false;
    Span span = Span::none;
    QList<QColor> cellForeground = {}; // per column; a valid colour overrides the line's
    int boldColumn = -1;               // one column in bold on a line that is not
    QIcon icon = {};                   // before the first cell's text
};

// The lines of one statement table; the columns from `firstAmountColumn` on are amounts, aligned right.
class StatementLinesModel : public QAbstractTableModel {
    Q_OBJECT
public:
    StatementLinesModel(QStringList headings, int firstAmountColumn, QObject* parent = nullptr);

    void setLines(QList<StatementLine> lines);
    // `count` lines, each made by `line` only when the view shows its row: a list of a hundred thousand lines is not
    // formatted whole. Replaces the lines held.
    void setLineSource(int count, std::function<StatementLine(int row)> line);
    void setHeading(int column, const QString& heading);
    // Every line (made from the source, when there is one).
    QList<StatementLine> lines() const;
    bool hasLineSource() const { return bool(_source); }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    const StatementLine& lineAt(int row) const;

    QStringList _headings;
    int _firstAmountColumn;
    QList<StatementLine> _lines;
    int _sourceCount = 0;
    std::function<StatementLine(int row)> _source;
    mutable int _madeRow = -1; // the row of the line last made from the source
    mutable StatementLine _made;
};

// A read-only report table whose columns share its width in fixed proportions; over statement lines it spans
// their headings and totals.
class StatementTableView : public QTableView {
    Q_OBJECT
public:
    StatementTableView(QAbstractItemModel* model, QList<double> shares, QWidget* parent = nullptr);
    // The column is never narrower than its widest text (over the lines held, measured as they are drawn): an amount
    // is never cut; the other columns share what it leaves.
    void keepWhole(int column);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void applySpans();
    void applyShares();

    // The widest text of a column kept whole, and the column.
    int wholeWidth(int column) const;

    QList<double> _shares;
    QList<int> _whole;
};
