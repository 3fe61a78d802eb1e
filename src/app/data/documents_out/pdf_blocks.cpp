/*
 * Lays out and paints document content as a tree of blocks with one contract: a parent asks a
 * child for its natural width, then for its height at a chosen width, and finally has it painted
 * into a rectangle. Containers pass these calls down and work out widths and heights again while
 * painting, so measuring and painting have to use the same arithmetic. Tables, and insets around
 * them, can also be split into a part that fits the space left and a rest for later. The block
 * classes are private here; other code gets them as shared pointers from the constructor functions
 * at the end.
 */
#include "data/documents_out/pdf_builder.h"

#include "data/documents_out/qr_code.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <cmath>
#include <deque>

// The blocks a document is built of: text, gaps, rules, columns and rows, boxes, images, QR codes and tables.

namespace pdf {

namespace {

// Tolerance when a table is fitted to a page: rows adding up to 100.005 still fit a space of 100,
// so rounding alone does not push the last row to the next page.
constexpr qreal kEpsilon = 0.01;
// Room added to a text's natural width, so that a text given exactly that width never wraps on rounding.
constexpr qreal kTextSlack = 0.5;

// ---- Simple blocks ----

class TextBlock final : public Block {
public:
    TextBlock(QString text, TextStyle style, Qt::Alignment align, int maxLines)
        : _text(std::move(text)), _style(style), _align(align), _maxLines(maxLines) {}

    qreal naturalWidth(const Context& ctx) const override
    {
        if (_natural < 0)
            _natural = ctx.textWidth(_text, _style) + kTextSlack;
        return _natural;
    }
    qreal height(const Context& ctx, qreal width) const override
    {
        // Width and scale are rounded to hundredths to form the key, so widths that differ only by
        // floating-point noise, such as 120.0001 and 120.0002, share one cached layout. Containers
        // ask for the same height again while painting, which makes the cache worthwhile.
        const auto key = std::make_pair(qRound64(width * 100), qRound64(ctx.scale() * 100));
        const auto found = _heights.find(key);
        if (found != _heights.end())
            return found->second;
        const qreal h = ctx.layoutText(_text, _style, _align, width, _maxLines);
        _heights.emplace(key, h);
        return h;
    }
    void paint(const Context& ctx, const QRectF& rect) const override
    {
        // Takes the same style, alignment and line limit as the height measurement; if the two
        // differed, the drawn lines would no longer match the space reserved for them.
        ctx.drawText(_text, _style, _align, rect, _maxLines);
    }

private:
    QString _text;
    TextStyle _style;
    Qt::Alignment _align;
    int _maxLines;
    // Negative means not measured yet. The caches are mutable because measuring is const.
    mutable qreal _natural = -1;
    mutable std::map<std::pair<qint64, qint64>, qreal> _heights;
};

// Empty vertical space. A flexible gap is created with height 0 and becomes visible only when a
// column has height to spare; a fixed gap keeps its height.
class GapBlock final : public Block {
public:
    GapBlock(qreal height, bool flexible) : _height(height), _flexible(flexible) {}
    qreal naturalWidth(const Context&) const override { return 0; }
    qreal height(const Context&, qreal) const override { return _height; }
    void paint(const Context&, const QRectF&) const override {}
    bool isGap() const override { return true; }
    bool isFlex() const override { return _flexible; }

private:
    qreal _height;
    bool _flexible;
};

class RuleBlock final : public Block {
public:
    explicit RuleBlock(Line line) : _line(line) {}
    qreal naturalWidth(const Context&) const override { return 0; }
    qreal height(const Context&, qreal) const override { return _line.width; }
    void paint(const Context& ctx, const QRectF& rect) const override
    {
        // A pen stroke is centred on its coordinates, so the line is moved down by half its width
        // to fill exactly the height the block reported. A rule 2 wide at top 100 is drawn at y
        // 101 and covers 100 to 102.
        const qreal y = rect.top() + _line.width / 2;
        ctx.drawLine({rect.left(), y}, {rect.right(), y}, _line);
    }

private:
    Line _line;
};

// Stacks its children from top to bottom, each over the full width. Its height is the plain sum,
// with flexible gaps counting 0, so those gaps grow only when a parent paints the column into a
// taller rectangle, for example through a fixed-height sized block.
class ColumnBlock final : public Block {
public:
    explicit ColumnBlock(QList<BlockPtr> children) : _children(std::move(children)) {}
    qreal naturalWidth(const Context& ctx) const override
    {
        qreal w = 0;
        for (const BlockPtr& child : _children)
            w = std::max(w, child->naturalWidth(ctx));
        return w;
    }
    qreal height(const Context& ctx, qreal width) const override
    {
        qreal h = 0;
        for (const BlockPtr& child : _children)
            h += child->height(ctx, width);
        return h;
    }
    void paint(const Context& ctx, const QRectF& rect) const override
    {
        int flexCount = 0;
        for (const BlockPtr& child : _children)
            flexCount += child->isFlex() ? 1 : 0;
        // Height left after all children are placed. With children of 20 and 30 in a rectangle of
        // 100, 50 is spare: one flexible gap takes it all, two take 25 each. When the children
        // need more than the rectangle, spare is 0 and they run on below it.
        const qreal spare = std::max<qreal>(0, rect.height() - height(ctx, rect.width()));
        qreal y = rect.top();
        for (const BlockPtr& child : _children) {
            qreal h = child->height(ctx, rect.width());
            // The division is reached only for a flexible child, so flexCount is at least 1 here.
            if (child->isFlex())
                h += spare / flexCount;
            child->paint(ctx, QRectF(rect.left(), y, rect.width(), h));
            y += h;
        }
    }

private:
    QList<BlockPtr> _children;
};

// Where a thing of `size` starts in `space`: at the start, centred (`center` set) or at the end (`end` set).
qreal alignedOffset(qreal space, qreal size, bool center, bool end)
{
    // Clamped at 0, so a thing larger than its space starts at the edge instead of before it. With
    // space 100 and size 40 the free 60 gives offset 60 at the end, 30 centred and 0 at the start;
    // `end` wins when both flags are set.
    const qreal free = std::max<qreal>(0, space - size);
    return end ? free : (center ? free / 2 : 0);
}
qreal horizontalOffset(qreal space, qreal size, Qt::Alignment align)
{
    return alignedOffset(space, size, align & Qt::AlignHCenter, align & Qt::AlignRight);
}
qreal verticalOffset(qreal space, qreal size, Qt::Alignment align)
{
    return alignedOffset(space, size, align & Qt::AlignVCenter, align & Qt::AlignBottom);
}

// Shrinks the child to its natural width, or to the available width if that is less, and then
// places it by the alignment flags. Without the shrinking the child would fill the whole width and
// leave nothing to align. A child of natural width 0, such as a rule, gets no width here.
class AlignBlock final : public Block {
public:
    AlignBlock(BlockPtr child, Qt::Alignment align) : _child(std::move(child)), _align(align) {}
    qreal naturalWidth(const Context& ctx) const override { return _child->naturalWidth(ctx); }
    qreal height(const Context& ctx, qreal width) const override { return _child->height(ctx, childWidth(ctx, width)); }
    void paint(const Context& ctx, const QRectF& rect) const override
    {
        const qreal w = childWidth(ctx, rect.width());
        // The height is measured at the shrunken width, the same one height() uses, so the child
        // gets the rectangle it was measured for.
        const qreal h = _child->height(ctx, w);
        _child->paint(ctx, QRectF(rect.left() + horizontalOffset(rect.width(), w, _align),
                                  rect.top() + verticalOffset(rect.height(), h, _align), w, h));
    }

private:
    qreal childWidth(const Context& ctx, qreal width) const { return std::min(width, _child->naturalWidth(ctx)); }
    BlockPtr _child;
    Qt::Alignment _align;
};

// Replaces the child's width, height or both with fixed values and leaves the other to the child.
// The fixed width counts as the natural width, so an align block around this one can position it.
class SizedBlock final : public Block {
public:
    SizedBlock(BlockPtr child, std::optional<qreal> width, std::optional<qreal> height)
        : _child(std::move(child)), _width(width), _height(height) {}
    qreal naturalWidth(const Context& ctx) const override { return _width ? *_width : _child->naturalWidth(ctx); }
    qreal height(const Context& ctx, qreal width) const override
    {
        return _height ? *_height : _child->height(ctx, _width ? *_width : width);
    }
    void paint(const Context& ctx, const QRectF& rect) const override
    {
        const qreal w = _width ? *_width : rect.width();
        // A fixed height is handed on to the child, which lets a column inside spread its flexible
        // gaps over it. The child starts at the left edge even when the rectangle is wider than
        // the fixed width.
        _child->paint(ctx, QRectF(rect.left(), rect.top(), w, height(ctx, w)));
    }

private:
    BlockPtr _child;
    std::optional<qreal> _width;
    std::optional<qreal> _height;
};

// Draws a filled or bordered frame around a padded child. Only the padding makes room for the
// border: its width is not added to the block's size, so a thick border needs padding at least as
// large to stay clear of the content.
class BoxBlock final : public Block {
public:
    BoxBlock(BlockPtr child, BoxStyle style) : _child(std::move(child)), _style(style) {}
    qreal naturalWidth(const Context& ctx) const override
    {
        return _child->naturalWidth(ctx) + _style.padding.left() + _style.padding.right();
    }
    qreal height(const Context& ctx, qreal width) const override
    {
        return _child->height(ctx, innerWidth(width)) + _style.padding.top() + _style.padding.bottom();
    }
    void paint(const Context& ctx, const QRectF& rect) const override
    {
        QPainter& p = ctx.painter();
        if (_style.fill.alpha() > 0 || _style.border.visible()) {
            p.save();
            p.setBrush(_style.fill.alpha() > 0 ? QBrush(_style.fill) : Qt::NoBrush);
            p.setPen(_style.border.visible() ? QPen(_style.border.color, _style.border.width) : Qt::NoPen);
            // The stroke is centred on the frame's edge, so the frame moves in by half the border
            // width to keep it inside the rectangle: a border of 2 is drawn 1 in from each side
            // and covers the outermost 2.
            const qreal inset = _style.border.visible() ? _style.border.width / 2 : 0;
            const QRectF frame = rect.adjusted(inset, inset, -inset, -inset);
            if (_style.radius > 0)
                p.drawRoundedRect(frame, _style.radius, _style.radius);
            else
                p.drawRect(frame);
            p.restore();
        }
        const QRectF inner = rect.marginsRemoved(_style.padding);
        // The child gets its own height, not the whole inner height, so flexible gaps directly
        // inside a boxed column do not stretch, even though the frame itself fills the rectangle.
        _child->paint(ctx, QRectF(inner.topLeft(), QSizeF(inner.width(), _child->height(ctx, inner.width()))));
    }

private:
    qreal innerWidth(qreal width) const
    {
        // Padding wider than the box leaves the child a width of 0 instead of a negative one.
        return std::max<qreal>(0, width - _style.padding.left() - _style.padding.right());
    }
    BlockPtr _child;
    BoxStyle _style;
};

// A child set in from the left and right edges (or in a fixed width after the left inset) that still
// breaks between pages where the child does.
class InsetBlock final : public Block {
public:
    InsetBlock(BlockPtr child, qreal left, qreal right, std::optional<qreal> width)
        : _child(std::move(child)), _left(left), _right(right), _width(width) {}
    qreal naturalWidth(const Context& ctx) const override
    {
        return _left + (_width ? *_width : _child->naturalWidth(ctx)) + _right;
    }
    qreal height(const Context& ctx, qreal width) const override { return _child->height(ctx, innerWidth(width)); }
    void paint(const Context& ctx, const QRectF& rect) const override
    {
        const qreal w = innerWidth(rect.width());
        _child->paint(ctx, QRectF(rect.left() + _left, rect.top(), w, _child->height(ctx, w)));
    }
    std::optional<Split> split(const Context& ctx, qreal width, qreal available, bool pageIsEmpty) const override
    {
        // The child decides where to break, at the inner width it will be painted with. No answer
        // from the child means this block cannot be split either.
        const auto parts = _child->split(ctx, innerWidth(width), available, pageIsEmpty);
        if (!parts)
            return std::nullopt;
        // Both parts get the same insets, so the rest lines up with the first part on the next
        // page. A null part must stay null, as it tells the caller that nothing goes on that side
        // of the break.
        const auto wrap = [this](const BlockPtr& part) -> BlockPtr {
            return part ? std::make_shared<InsetBlock>(part, _left, _right, _width) : nullptr;
        };
        return Split{wrap(parts->first), wrap(parts->rest)};
    }

private:
    qreal innerWidth(qreal width) const
    {
        const qreal room = std::max<qreal>(0, width - _left - _right);
        // A fixed width gives way when the room is smaller. In a width of 500 with insets 50 and
        // 30 the room is 420, so a fixed 200 stays 200 and a fixed 450 becomes 420.
        return _width ? std::min(*_width, room) : room;
    }
    BlockPtr _child;
    qreal _left;
    qreal _right;
    std::optional<qreal> _width;
};

class ImageBlock final : public Block {
public:
    ImageBlock(QImage image, QSizeF size, Qt::Alignment align) : _image(std::move(image)), _size(size), _align(align) {}
    qreal naturalWidth(const Context&) const override { return _size.width(); }
    qreal height(const Context&, qreal) const override { return _size.height(); }
    void paint(const Context& ctx, const QRectF& rect) const override
    {
        // A null image draws nothing but still takes up its full size, so the layout around it
        // does not move.
        if (_image.isNull())
            return;
        // Scaled to the largest size that fits without distortion, then aligned within the block's
        // own size, not within the rectangle. An image of 200 × 100 in a size of 50 × 50 becomes
        // 50 × 25 and, centred vertically, starts 12.5 down.
        const QSizeF fitted = QSizeF(_image.size()).scaled(_size, Qt::KeepAspectRatio);
        const QRectF target(rect.left() + horizontalOffset(_size.width(), fitted.width(), _align),
                            rect.top() + verticalOffset(_size.height(), fitted.height(), _align), fitted.width(),
                            fitted.height());
        QPainter& p = ctx.painter();
        p.save();
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        p.drawImage(target, _image);
        p.restore();
    }

private:
    QImage _image;
    QSizeF _size;
    Qt::Alignment _align;
};

// Paints a QR code as vector rectangles, so it stays sharp at any print resolution.
class QrBlock final : public Block {
public:
    QrBlock(QrCode code, qreal size) : _code(std::move(code)), _size(size) {}
    qreal naturalWidth(const Context&) const override { return _size; }
    qreal height(const Context&, qreal) const override { return _size; }
    void paint(const Context& ctx, const QRectF& rect) const override
    {
        const int n = _code.size();
        // The modules divide the full size evenly: 25 modules in a size of 100 are 4 wide each. No
        // quiet zone is added here.
        const qreal module = _size / n;
        QPainterPath path;
        // With the winding rule, areas where neighbouring rectangles overlap through rounding stay
        // filled; the default odd-even rule would leave them blank.
        path.setFillRule(Qt::WindingFill);
        for (int y = 0; y < n; ++y) {
            for (int x = 0; x < n;) {
                if (!_code.isDark(x, y)) {
                    ++x;
                    continue;
                }
                int end = x;
                // Joins neighbouring dark modules of a line into one rectangle, which avoids
                // hairline seams between them. Seven dark modules of size 4 starting at x 0 become
                // one rectangle 28 wide, and the scan goes on at x 7.
                while (end < n && _code.isDark(end, y))
                    ++end;
                path.addRect(QRectF(rect.left() + x * module, rect.top() + y * module, (end - x) * module, module));
                x = end;
            }
        }
        ctx.painter().fillPath(path, Qt::black);
    }

private:
    QrCode _code;
    qreal _size;
};

// Places cells side by side with spacing between them. Each cell has a fixed width, its natural
// width or a share of what is left, and height() and paint() both take the widths from cellWidths
// so that they agree.
class RowBlock final : public Block {
public:
    RowBlock(QList<Cell> cells, qreal spacing, Qt::Alignment align)
        : _cells(std::move(cells)), _spacing(spacing), _align(align) {}

    qreal naturalWidth(const Context& ctx) const override
    {
        // Spacing lies only between cells, one less than their number; the max keeps an empty row
        // from counting -1 gaps.
        qreal w = _spacing * std::max<qsizetype>(0, _cells.size() - 1);
        for (const Cell& cell : _cells)
            w += cell.width > 0 ? cell.width : cell.block->naturalWidth(ctx);
        return w;
    }
    qreal height(const Context& ctx, qreal width) const override
    {
        const std::vector<qreal> widths = cellWidths(ctx, width);
        qreal h = 0;
        for (qsizetype i = 0; i < _cells.size(); ++i)
            h = std::max(h, _cells[i].block->height(ctx, widths[i]));
        return h;
    }
    void paint(const Context& ctx, const QRectF& rect) const override
    {
        const std::vector<qreal> widths = cellWidths(ctx, rect.width());
        // Cells are aligned in the taller of the given rectangle and the row's own height, and
        // keep their own height. In a row of 60 a bottom-aligned cell of 20 starts 40 down.
        const qreal rowHeight = std::max(rect.height(), height(ctx, rect.width()));
        qreal x = rect.left();
        for (qsizetype i = 0; i < _cells.size(); ++i) {
            const qreal h = _cells[i].block->height(ctx, widths[i]);
            _cells[i].block->paint(ctx, QRectF(x, rect.top() + verticalOffset(rowHeight, h, _align), widths[i], h));
            x += widths[i] + _spacing;
        }
    }

private:
    // Shares out the width in three passes, and the order matters: fixed cells first, then
    // natural-width cells from left to right, each capped at what remains, and last the flexible
    // cells in proportion to their flex. With width 300, spacing 10 and cells of fixed 80, natural
    // 50 and flex 1, there are 280 to share; 200 remain after the first pass and 150 after the
    // second, which the flexible cell takes.
    std::vector<qreal> cellWidths(const Context& ctx, qreal width) const
    {
        std::vector<qreal> widths(_cells.size(), 0);
        qreal remaining = width - _spacing * std::max<qsizetype>(0, _cells.size() - 1);
        qreal flexTotal = 0;
        for (qsizetype i = 0; i < _cells.size(); ++i) {
            if (_cells[i].width > 0) {
                widths[i] = _cells[i].width;
                remaining -= widths[i];
            }
            // A fixed width takes precedence over flex, so such a cell must not count towards the
            // total the flexible cells are divided by.
            flexTotal += _cells[i].width > 0 ? 0 : _cells[i].flex;
        }
        for (qsizetype i = 0; i < _cells.size(); ++i) {
            if (_cells[i].width <= 0 && _cells[i].flex <= 0) {
                widths[i] = std::min(std::max<qreal>(0, remaining), _cells[i].block->naturalWidth(ctx));
                remaining -= widths[i];
            }
        }
        for (qsizetype i = 0; i < _cells.size(); ++i) {
            if (_cells[i].width <= 0 && _cells[i].flex > 0)
                widths[i] = std::max<qreal>(0, remaining) * _cells[i].flex / flexTotal;
        }
        return widths;
    }

    QList<Cell> _cells;
    qreal _spacing;
    Qt::Alignment _align;
};

// ---- Tables ----

class TableBlock final : public Block {
public:
    // The rows [from, to) of a table, with or without its caption row; `end`: the last part of the table.
    TableBlock(std::shared_ptr<const Table> table, qsizetype from, qsizetype to, bool withHeader, bool end)
        : _table(std::move(table)), _from(from), _to(to), _withHeader(withHeader && _table->header), _end(end) {}

    qreal naturalWidth(const Context& ctx) const override
    {
        const TableStyle& s = _table->style;
        qreal w = 0;
        for (qsizetype c = 0; c < _table->columns.size(); ++c) {
            // A fixed column width already includes the cell padding, while a column measured by
            // its content needs the padding added.
            if (_table->columns[c].width > 0) {
                w += _table->columns[c].width;
                continue;
            }
            qreal widest = 0;
            forEachRow([&](const TableRow& row, qsizetype) {
                if (c < row.cells.size() && row.cells[c])
                    widest = std::max(widest, row.cells[c]->naturalWidth(ctx));
            });
            w += widest + s.cellPadding.left() + s.cellPadding.right();
        }
        return w;
    }
    qreal height(const Context& ctx, qreal width) const override
    {
        const std::vector<qreal> widths = columnWidths(width);
        qreal h = 0;
        forEachRow([&](const TableRow& row, qsizetype) { h += rowHeight(ctx, widths, row); });
        return h;
    }
    // Breaks between body rows only. With a caption row of 20, rows of 30 and 100 available, the
    // running height goes 20, 50, 80, 110, so two rows fit and the rest begins with the third.
    std::optional<Split> split(const Context& ctx, qreal width, qreal available, bool pageIsEmpty) const override
    {
        const std::vector<qreal> widths = columnWidths(width);
        qreal used = _withHeader ? rowHeight(ctx, widths, *_table->header) : 0;
        qsizetype fitting = 0;
        for (qsizetype i = _from; i < _to; ++i) {
            used += rowHeight(ctx, widths, _table->rows[i]);
            if (used > available + kEpsilon)
                break;
            ++fitting;
        }
        // Not even one row fits below other content, so the whole part moves on; this also keeps a
        // caption row from standing alone at the foot of a page.
        if (fitting == 0 && !pageIsEmpty)
            return Split{nullptr, shared_from(*this)};
        // On an empty page one row is placed even if it is too tall, since moving it to another
        // page would gain nothing and paging would never advance.
        fitting = std::max<qsizetype>(fitting, 1);
        if (_from + fitting >= _to)
            return Split{shared_from(*this), nullptr};
        const bool repeat = _table->style.repeatHeader;
        // The first part is no longer the end of the table, so it gets no bottom rule; the rest
        // inherits that role from this part. Both parts refer to the same Table, and only the row
        // range and the flags differ.
        return Split{std::make_shared<TableBlock>(_table, _from, _from + fitting, _withHeader, false),
                     std::make_shared<TableBlock>(_table, _from + fitting, _to, repeat, _end)};
    }
    void paint(const Context& ctx, const QRectF& rect) const override
    {
        const TableStyle& s = _table->style;
        const std::vector<qreal> widths = columnWidths(rect.width());
        QPainter& p = ctx.painter();
        qreal y = rect.top();
        forEachRow([&](const TableRow& row, qsizetype index) {
            const bool isHeader = index < 0;
            const qreal h = rowHeight(ctx, widths, row);
            QColor fill = row.fill;
            // A row's own fill wins over the style. Stripes follow the index in the whole table,
            // so a part that starts at row 3 begins striped, just as that row would in the
            // undivided table.
            if (fill.alpha() == 0)
                fill = isHeader ? s.headerFill : (index % 2 == 1 ? s.stripeFill : QColor(Qt::transparent));
            if (fill.alpha() > 0)
                p.fillRect(QRectF(rect.left(), y, rect.width(), h), fill);
            paintCells(ctx, widths, row, QRectF(rect.left(), y, rect.width(), h));
            // Rules are drawn inside the row's edges, half their width in from the border, and so
            // add nothing to the measured height.
            if (row.ruleAbove.visible())
                ctx.drawLine({rect.left(), y + row.ruleAbove.width / 2}, {rect.right(), y + row.ruleAbove.width / 2}, row.ruleAbove);
            y += h;
            if (row.ruleBelow.visible())
                ctx.drawLine({rect.left(), y - row.ruleBelow.width / 2}, {rect.right(), y - row.ruleBelow.width / 2}, row.ruleBelow);
            // Picks the style's rule under the row: the header rule, a row rule between body rows,
            // or the bottom rule after the last row of the table. The last row of a part that
            // continues on another page gets none.
            Line below;
            if (isHeader)
                below = s.headerRule;
            else if (index < _to - 1)
                below = s.rowRule;
            else if (_end)
                below = s.bottomRule.visible() ? s.bottomRule : Line{};
            if (below.visible())
                ctx.drawLine({rect.left(), y - below.width / 2}, {rect.right(), y - below.width / 2}, below);
        });
        if (s.columnRule.visible()) {
            qreal x = rect.left();
            // Stops before the last column, so three columns get two rules and the outer edges are
            // left to the frame. The rules run through the caption row as well.
            for (size_t c = 0; c + 1 < widths.size(); ++c) {
                x += widths[c];
                ctx.drawLine({x, rect.top()}, {x, y}, s.columnRule);
            }
        }
        if (s.frame.visible()) {
            p.save();
            p.setBrush(Qt::NoBrush);
            p.setPen(QPen(s.frame.color, s.frame.width));
            const qreal inset = s.frame.width / 2;
            // The frame ends at y, where the last row ended, and not at the rectangle's bottom, so
            // a taller rectangle does not stretch it.
            p.drawRect(QRectF(rect.left(), rect.top(), rect.width(), y - rect.top()).adjusted(inset, inset, -inset, -inset));
            p.restore();
        }
    }

private:
    // split() has only a const reference to this block, so it returns an equal new block; the rows
    // are shared, not copied.
    static BlockPtr shared_from(const TableBlock& self)
    {
        return std::make_shared<TableBlock>(self._table, self._from, self._to, self._withHeader, self._end);
    }
    // The caption row (index -1) when shown, then the body rows with their index in the whole table.
    void forEachRow(const std::function<void(const TableRow&, qsizetype)>& visit) const
    {
        if (_withHeader)
            visit(*_table->header, -1);
        for (qsizetype i = _from; i < _to; ++i)
            visit(_table->rows[i], i);
    }
    // Fixed columns keep their width and flexible ones share the remainder by flex: a width of 500
    // with a fixed 100 and flexes 1 and 3 gives 100, 100 and 300. The widths depend on the columns
    // alone, never on cell content, so the columns line up across all parts of a split table.
    std::vector<qreal> columnWidths(qreal width) const
    {
        std::vector<qreal> widths(_table->columns.size(), 0);
        qreal remaining = width;
        qreal flexTotal = 0;
        for (qsizetype c = 0; c < _table->columns.size(); ++c) {
            widths[c] = _table->columns[c].width;
            remaining -= widths[c];
            flexTotal += _table->columns[c].flex;
        }
        for (qsizetype c = 0; c < _table->columns.size(); ++c) {
            if (_table->columns[c].flex > 0)
                widths[c] = std::max<qreal>(0, remaining) * _table->columns[c].flex / flexTotal;
        }
        return widths;
    }
    // The tallest cell sets the height. A row may have fewer cells than there are columns, null
    // cells count 0, and cells beyond the last column are ignored; a row without content still
    // takes up its padding.
    qreal rowHeight(const Context& ctx, const std::vector<qreal>& widths, const TableRow& row) const
    {
        const QMarginsF& pad = _table->style.cellPadding;
        qreal h = 0;
        for (size_t c = 0; c < widths.size() && c < size_t(row.cells.size()); ++c) {
            if (row.cells[c])
                h = std::max(h, row.cells[c]->height(ctx, cellWidth(widths[c])));
        }
        return h + pad.top() + pad.bottom();
    }
    qreal cellWidth(qreal columnWidth) const
    {
        const QMarginsF& pad = _table->style.cellPadding;
        return std::max<qreal>(0, columnWidth - pad.left() - pad.right());
    }
    void paintCells(const Context& ctx, const std::vector<qreal>& widths, const TableRow& row, const QRectF& rect) const
    {
        const QMarginsF& pad = _table->style.cellPadding;
        qreal x = rect.left();
        for (size_t c = 0; c < widths.size(); ++c) {
            if (c < size_t(row.cells.size()) && row.cells[c]) {
                const qreal w = cellWidth(widths[c]);
                const qreal h = row.cells[c]->height(ctx, w);
                const qreal innerHeight = rect.height() - pad.top() - pad.bottom();
                // A cell shorter than its row is placed by the table's vertical alignment within
                // the padded height: with 40 inside the padding, a cell of 10 centred starts 15
                // below the top padding.
                const qreal top = rect.top() + pad.top() + verticalOffset(innerHeight, h, _table->style.verticalAlign);
                row.cells[c]->paint(ctx, QRectF(x + pad.left(), top, w, h));
            }
            x += widths[c];
        }
    }

    std::shared_ptr<const Table> _table;
    qsizetype _from;
    qsizetype _to;
    // Has to stay declared after _table: the constructor sets it from _table->header, because the
    // parameter has been moved from by then. It is false for a table without a caption row, which
    // makes dereferencing the header safe wherever it is tested.
    bool _withHeader;
    bool _end;
};

} // namespace

// ---- Block constructors ----

std::optional<Block::Split> Block::split(const Context&, qreal, qreal, bool) const
{
    // Default for blocks that cannot be broken. Only insets and tables here override it, so a
    // column, row or box gives no split even when it holds a table.
    return std::nullopt;
}

BlockPtr text(const QString& text, const TextStyle& style, Qt::Alignment align, int maxLines)
{
    return std::make_shared<TextBlock>(text, style, align, maxLines);
}
BlockPtr gap(qreal height) { return std::make_shared<GapBlock>(height, false); }
BlockPtr flexGap() { return std::make_shared<GapBlock>(0, true); }
BlockPtr rule(const Line& line) { return std::make_shared<RuleBlock>(line); }
BlockPtr column(QList<BlockPtr> children) { return std::make_shared<ColumnBlock>(std::move(children)); }
BlockPtr align(BlockPtr child, Qt::Alignment alignment) { return std::make_shared<AlignBlock>(std::move(child), alignment); }
BlockPtr sized(BlockPtr child, std::optional<qreal> width, std::optional<qreal> height)
{
    return std::make_shared<SizedBlock>(std::move(child), width, height);
}
BlockPtr box(BlockPtr child, const BoxStyle& style) { return std::make_shared<BoxBlock>(std::move(child), style); }
BlockPtr inset(BlockPtr child, qreal left, qreal right, std::optional<qreal> width)
{
    return std::make_shared<InsetBlock>(std::move(child), left, right, width);
}
BlockPtr image(const QImage& image, const QSizeF& size, Qt::Alignment alignment)
{
    return std::make_shared<ImageBlock>(image, size, alignment);
}
// The data is encoded here, when the block is created, and not at painting time.
BlockPtr qrCode(const QByteArray& data, qreal size) { return std::make_shared<QrBlock>(QrCode::encode(data), size); }
BlockPtr row(QList<Cell> cells, qreal spacing, Qt::Alignment verticalAlign)
{
    return std::make_shared<RowBlock>(std::move(cells), spacing, verticalAlign);
}
BlockPtr table(Table table)
{
    // The table becomes const once shared, because every part made by splitting reads the same
    // rows and a later change would alter them all. The first block covers all rows, shows the
    // caption row and counts as the table's end.
    auto shared = std::make_shared<const Table>(std::move(table));
    const qsizetype rows = shared->rows.size();
    return std::make_shared<TableBlock>(shared, 0, rows, true, true);
}
} // namespace pdf
