#pragma once

#include <QStyledItemDelegate>

// Draws a cell's text with its first line of text (a name) wrapped over at most `lines` lines and each further line
// of text (a code, a reference) on one line, each cut with an ellipsis only where it does not fit. A cell cut so
// has its whole text as its tooltip. Rows sized to their contents take the height of the lines drawn.
class ClampedTextDelegate : public QStyledItemDelegate {
public:
    // As many lines as the text takes: a name read whole, never cut (a cart's product name of 100 characters).
    static constexpr int allLines = 1000;

    explicit ClampedTextDelegate(int lines, QObject* parent = nullptr);
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option, const QModelIndex& index) override;

    // The lines drawn for `text` in `font` at `width` pixels of text; `cut` tells whether anything was left out.
    QStringList shownLines(const QString& text, const QFont& font, int width, bool* cut = nullptr) const;

private:
    // The width the text of a cell of this option has.
    static int textWidth(const QStyleOptionViewItem& option);

    int _lines;
};

class QTableView;

// Draws a table's column through a ClampedTextDelegate of `lines`; a name allowed more than one line makes its rows
// as high as their lines, never lower than the table's usual row.
void clampColumnText(QTableView* table, int column, int lines);
