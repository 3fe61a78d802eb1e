/*
 * Lays out a tree of blocks on pages and writes the result as a PDF. Each block answers how wide
 * it would like to be and how high it gets at a given width, and paints itself into a rectangle;
 * measuring and painting must use the same widths, or text wraps differently from the room kept
 * for it. Context turns points into device units and holds the fonts, while Document stacks the
 * top-level blocks, splits or moves those that do not fit, and paints the pages. Rendering
 * paginates before it paints, because headers and footers may depend on the total number of pages.
 */
#include "data/pdf_builder.h"

#include "core/app_exception.h"
#include "data/qr_code.h"
#include "core/app_paths.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QHash>
#include <QPageLayout>
#include <QPainter>
#include <QPainterPath>
#include <QPdfWriter>
#include <QTextLayout>
#include <cmath>
#include <deque>

namespace pdf {

namespace {

// Tolerance in points for the tests whether something still fits a page, so that rounding in
// summed heights does not push out a row or block that fits exactly.
constexpr qreal kEpsilon = 0.01;
// Room added to a text's natural width, so that a text given exactly that width never wraps on rounding.
constexpr qreal kTextSlack = 0.5;

// Registers a font file of the asset folder once and returns its family name.
QString registerFont(const QString& fileName)
{
    // Kept for the life of the process, as the registered fonts are. Only successful loads are
    // stored, so a file that failed is tried again at the next call.
    static QHash<QString, QString> families;
    const auto found = families.constFind(fileName);
    if (found != families.constEnd())
        return found.value();
    QFile file(QDir(AppPaths::assetFolder()).filePath(QStringLiteral("fonts/") + fileName));
    if (!file.open(QIODevice::ReadOnly))
        throw AppException(QStringLiteral("Unable to load the font %1: %2").arg(fileName, file.errorString()));
    // The family name comes from the font data and not from the file name, because QFont looks
    // fonts up by family. A negative id means that Qt could not read the data.
    const int id = QFontDatabase::addApplicationFontFromData(file.readAll());
    const QStringList names = id < 0 ? QStringList() : QFontDatabase::applicationFontFamilies(id);
    if (names.isEmpty())
        throw AppException(QStringLiteral("Unable to load the font %1: not a usable font file").arg(fileName));
    families.insert(fileName, names.first());
    return names.first();
}

QString registerFontSet(FontSet set)
{
    struct Files {
        const char* regular;
        const char* bold;
    };
    static const QHash<int, Files> files = {
        {int(FontSet::NotoSans), {"NotoSans-Regular.ttf", "NotoSans-Bold.ttf"}},
        {int(FontSet::NotoSansArabic), {"NotoSansArabic-Regular.ttf", "NotoSansArabic-Bold.ttf"}},
        {int(FontSet::Tajawal), {"Tajawal_400Regular.ttf", "Tajawal_700Bold.ttf"}},
        {int(FontSet::Cairo), {"Cairo_400Regular.ttf", "Cairo_700Bold.ttf"}},
    };
    const Files f = files.value(int(set));
    // The bold file is loaded for its side effect alone: once it is registered, a bold QFont can
    // find a real bold face. The family returned is the regular file's.
    registerFont(QString::fromLatin1(f.bold));
    return registerFont(QString::fromLatin1(f.regular));
}

// ---- Simple blocks ----

class TextBlock final : public Block {
public:
    TextBlock(QString text, TextStyle style, Qt::Alignment align, int maxLines)
        : _text(std::move(text)), _style(style), _align(align), _maxLines(maxLines) {}

    qreal naturalWidth(const Context& ctx) const override
    {
        // A negative value marks the width as not measured yet. The text and style do not change
        // after construction, so one measurement is enough.
        if (_natural < 0)
            _natural = ctx.textWidth(_text, _style) + kTextSlack;
        return _natural;
    }
    qreal height(const Context& ctx, qreal width) const override
    {
        // Layout is costly and the same height is asked for during pagination, again for each
        // pass, and while painting. Widths are keyed in hundredths of a point, so 123.456 becomes
        // 12346, and the scale is part of the key because line heights are measured in device
        // units.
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
        ctx.drawText(_text, _style, _align, rect, _maxLines);
    }

private:
    QString _text;
    TextStyle _style;
    Qt::Alignment _align;
    int _maxLines;
    mutable qreal _natural = -1;
    mutable std::map<std::pair<qint64, qint64>, qreal> _heights;
};

// Empty space between blocks. A flexible gap has height 0 when measured and grows only when a
// column is painted into a rectangle higher than its content; the gap mark lets pagination drop it
// at page breaks.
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

// A horizontal line across the full width it is given. Its natural width is 0, so it does not
// widen a column or cell that is sized by its content.
class RuleBlock final : public Block {
public:
    explicit RuleBlock(Line line) : _line(line) {}
    qreal naturalWidth(const Context&) const override { return 0; }
    qreal height(const Context&, qreal) const override { return _line.width; }
    void paint(const Context& ctx, const QRectF& rect) const override
    {
        // A pen paints half its width on either side of the line, so the line runs through the
        // middle of the block's own height.
        const qreal y = rect.top() + _line.width / 2;
        ctx.drawLine({rect.left(), y}, {rect.right(), y}, _line);
    }

private:
    Line _line;
};

// Stacks its children from top to bottom at one common width. It does not override split, so
// inside a document a column moves to the next page as a whole.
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
        // Room beyond the measured height is shared equally by the flexible gaps: a column of
        // height 60 in a rectangle of 100 with two such gaps gives each 20. Without flexible gaps
        // the room stays empty at the bottom, and a rectangle that is too low shrinks nothing.
        const qreal spare = std::max<qreal>(0, rect.height() - height(ctx, rect.width()));
        qreal y = rect.top();
        for (const BlockPtr& child : _children) {
            qreal h = child->height(ctx, rect.width());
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
    // With a space of 100 and a size of 40 the offset is 0, 30 or 60. Something larger than its
    // space starts at 0 and runs over the far edge instead of getting a negative offset.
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

// Shrinks the child to its natural width and places it in the rectangle. The shrinking is what
// makes the alignment visible, since a child given the full width would leave no room to move in.
class AlignBlock final : public Block {
public:
    AlignBlock(BlockPtr child, Qt::Alignment align) : _child(std::move(child)), _align(align) {}
    qreal naturalWidth(const Context& ctx) const override { return _child->naturalWidth(ctx); }
    qreal height(const Context& ctx, qreal width) const override { return _child->height(ctx, childWidth(ctx, width)); }
    void paint(const Context& ctx, const QRectF& rect) const override
    {
        const qreal w = childWidth(ctx, rect.width());
        const qreal h = _child->height(ctx, w);
        _child->paint(ctx, QRectF(rect.left() + horizontalOffset(rect.width(), w, _align),
                                  rect.top() + verticalOffset(rect.height(), h, _align), w, h));
    }

private:
    // The height is measured at this same width. For a text it includes the slack in its natural
    // width, so a line that fits is not wrapped by being aligned.
    qreal childWidth(const Context& ctx, qreal width) const { return std::min(width, _child->naturalWidth(ctx)); }
    BlockPtr _child;
    Qt::Alignment _align;
};

// Overrides the child's width, height or both; a dimension that is not set comes from the child or
// from the surrounding block.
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
        // The child receives the fixed height as its rectangle, so a column in a block of fixed
        // height stretches its flexible gaps to fill it.
        _child->paint(ctx, QRectF(rect.left(), rect.top(), w, height(ctx, w)));
    }

private:
    BlockPtr _child;
    std::optional<qreal> _width;
    std::optional<qreal> _height;
};

class BoxBlock final : public Block {
public:
    BoxBlock(BlockPtr child, BoxStyle style) : _child(std::move(child)), _style(style) {}
    // The border adds nothing to the size: it is drawn inside the edge, over the padding, so a
    // thick border needs enough padding to stay clear of the content.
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
            // Half the pen's width is taken off each side so that the whole stroke stays inside
            // the block: a border of 1 point is drawn on a frame set in by 0.5.
            const qreal inset = _style.border.visible() ? _style.border.width / 2 : 0;
            const QRectF frame = rect.adjusted(inset, inset, -inset, -inset);
            if (_style.radius > 0)
                p.drawRoundedRect(frame, _style.radius, _style.radius);
            else
                p.drawRect(frame);
            p.restore();
        }
        const QRectF inner = rect.marginsRemoved(_style.padding);
        // The frame fills the whole rectangle, but the child gets only its own height at the top.
        // Flexible gaps in a boxed column therefore do not stretch.
        _child->paint(ctx, QRectF(inner.topLeft(), QSizeF(inner.width(), _child->height(ctx, inner.width()))));
    }

private:
    qreal innerWidth(qreal width) const
    {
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
    // Asks the child to split at the inner width and wraps both parts in the same insets, so the
    // continuation lines up with the first part.
    std::optional<Split> split(const Context& ctx, qreal width, qreal available, bool pageIsEmpty) const override
    {
        const auto parts = _child->split(ctx, innerWidth(width), available, pageIsEmpty);
        if (!parts)
            return std::nullopt;
        const auto wrap = [this](const BlockPtr& part) -> BlockPtr {
            // A missing part stays missing: pagination reads a null first part as nothing placed
            // here and a null rest as nothing left, and a wrapper around null would hide that.
            return part ? std::make_shared<InsetBlock>(part, _left, _right, _width) : nullptr;
        };
        return Split{wrap(parts->first), wrap(parts->rest)};
    }

private:
    qreal innerWidth(qreal width) const
    {
        // A fixed width is still limited by the room between the insets: with a width of 500,
        // insets of 20 and 30 and a fixed width of 600, the child gets 450.
        const qreal room = std::max<qreal>(0, width - _left - _right);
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
        // A null image draws nothing but still takes up its full size, so the layout around it is
        // the same with and without a picture.
        if (_image.isNull())
            return;
        // The picture keeps its proportions inside the reserved size: 200 by 100 pixels in a space
        // of 50 by 50 becomes 50 by 25, and when centred vertically it starts 12.5 below the top.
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

class QrBlock final : public Block {
public:
    QrBlock(QrCode code, qreal size) : _code(std::move(code)), _size(size) {}
    qreal naturalWidth(const Context&) const override { return _size; }
    qreal height(const Context&, qreal) const override { return _size; }
    void paint(const Context& ctx, const QRectF& rect) const override
    {
        const int n = _code.size();
        // The modules fill the square from edge to edge; no margin is added around them here.
        const qreal module = _size / n;
        QPainterPath path;
        path.setFillRule(Qt::WindingFill);
        for (int y = 0; y < n; ++y) {
            for (int x = 0; x < n;) {
                if (!_code.isDark(x, y)) {
                    ++x;
                    continue;
                }
                // Neighbouring dark modules of a row become one rectangle: dark modules 3 to 6
                // give a single one, four modules wide. That keeps the path short and avoids
                // hairline seams within a run.
                int end = x;
                while (end < n && _code.isDark(end, y))
                    ++end;
                path.addRect(QRectF(rect.left() + x * module, rect.top() + y * module, (end - x) * module, module));
                x = end;
            }
        }
        // All rectangles are filled in one go, so adjoining rows belong to one shape instead of
        // being painted edge against edge.
        ctx.painter().fillPath(path, Qt::black);
    }

private:
    QrCode _code;
    qreal _size;
};

class RowBlock final : public Block {
public:
    RowBlock(QList<Cell> cells, qreal spacing, Qt::Alignment align)
        : _cells(std::move(cells)), _spacing(spacing), _align(align) {}

    qreal naturalWidth(const Context& ctx) const override
    {
        // There is one gap fewer than there are cells; the lower bound keeps an empty row from
        // getting a negative width.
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
        // A rectangle higher than the cells gives them room to be aligned in, while one that is
        // too low is replaced by the measured height.
        const qreal rowHeight = std::max(rect.height(), height(ctx, rect.width()));
        qreal x = rect.left();
        for (qsizetype i = 0; i < _cells.size(); ++i) {
            const qreal h = _cells[i].block->height(ctx, widths[i]);
            _cells[i].block->paint(ctx, QRectF(x, rect.top() + verticalOffset(rowHeight, h, _align), widths[i], h));
            x += widths[i] + _spacing;
        }
    }

private:
    // Shares out the width in three passes: fixed cells first, then cells without a width or a
    // flex share at their natural width, then the flex cells by share. For a width of 300, spacing
    // 10 and the cells fixed 100, natural 50, flex 1 and flex 2, the gaps leave 270, the first two
    // passes leave 120, and the flex cells get 40 and 80.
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
            flexTotal += _cells[i].width > 0 ? 0 : _cells[i].flex;
        }
        for (qsizetype i = 0; i < _cells.size(); ++i) {
            if (_cells[i].width <= 0 && _cells[i].flex <= 0) {
                // Natural cells are served from left to right, so when room runs out it is the
                // later ones that become narrow, down to 0.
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

    // Measures only the rows of this part of the table. A column without a fixed width counts as
    // its widest cell plus the padding on both sides.
    qreal naturalWidth(const Context& ctx) const override
    {
        const TableStyle& s = _table->style;
        qreal w = 0;
        for (qsizetype c = 0; c < _table->columns.size(); ++c) {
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
    // Takes as many whole rows as fit below the caption row and leaves the others for the next
    // page; a row itself is never divided. Both parts refer to the same table data and differ only
    // in their range and flags.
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
        // No row fits below what already stands on the page, so the whole part goes to the next
        // one and no caption row is left behind alone.
        if (fitting == 0 && !pageIsEmpty)
            return Split{nullptr, shared_from(*this)};
        // On an empty page one row is taken even when it is too high. Otherwise the same part
        // would be handed on from one new page to the next without end.
        fitting = std::max<qsizetype>(fitting, 1);
        if (_from + fitting >= _to)
            return Split{shared_from(*this), nullptr};
        const bool repeat = _table->style.repeatHeader;
        // The first part is no longer the end of the table and so loses the bottom rule; the
        // second inherits the end mark and repeats the caption row only if the style asks for it.
        // With rows 0 to 10 and four fitting, the parts are rows 0 to 3 and 4 to 9.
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
            // A fill with alpha 0 counts as not set, and a row's own fill wins over the style. The
            // index is that of the whole table, so rows 1, 3, 5 are striped and the pattern runs
            // on across page breaks.
            if (fill.alpha() == 0)
                fill = isHeader ? s.headerFill : (index % 2 == 1 ? s.stripeFill : QColor(Qt::transparent));
            if (fill.alpha() > 0)
                p.fillRect(QRectF(rect.left(), y, rect.width(), h), fill);
            paintCells(ctx, widths, row, QRectF(rect.left(), y, rect.width(), h));
            if (row.ruleAbove.visible())
                ctx.drawLine({rect.left(), y + row.ruleAbove.width / 2}, {rect.right(), y + row.ruleAbove.width / 2}, row.ruleAbove);
            // From here y is the lower edge of the row. The rules drawn below are moved up by half
            // their width so that they stay within the row they end.
            y += h;
            if (row.ruleBelow.visible())
                ctx.drawLine({rect.left(), y - row.ruleBelow.width / 2}, {rect.right(), y - row.ruleBelow.width / 2}, row.ruleBelow);
            // The style's rule depends on the row's place: below the caption row, between body
            // rows, or below the last row of the whole table. The last row before a page break
            // gets none of these.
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
        // Drawn after the rows so that fills do not cover the lines. There is no line after the
        // last column, where the frame would run.
        if (s.columnRule.visible()) {
            qreal x = rect.left();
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
            // The frame ends at y, the sum of the painted rows, and not at the bottom of the
            // rectangle. Each part of a split table is framed on its own.
            p.drawRect(QRectF(rect.left(), rect.top(), rect.width(), y - rect.top()).adjusted(inset, inset, -inset, -inset));
            p.restore();
        }
    }

private:
    // Makes a copy that can be returned as a block, since split has only a reference to itself.
    // The copy is cheap because the rows are shared and not duplicated.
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
    // Fixed widths come off first and flex columns share what is left: for a width of 500 with
    // columns of 100, flex 1 and flex 3, the last two get 100 and 300. Cell content is not
    // measured, so a column needs a width or a flex share to get room, and the parts of a split
    // table keep the same columns.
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
    qreal rowHeight(const Context& ctx, const std::vector<qreal>& widths, const TableRow& row) const
    {
        const QMarginsF& pad = _table->style.cellPadding;
        qreal h = 0;
        // Cells beyond the last column are ignored, and a missing or null cell adds no height, so
        // a row without content is as high as its padding.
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
                // Cells lower than the row are aligned within the padding; the highest cell fills
                // that space and starts at its top.
                const qreal top = rect.top() + pad.top() + verticalOffset(innerHeight, h, _table->style.verticalAlign);
                row.cells[c]->paint(ctx, QRectF(x + pad.left(), top, w, h));
            }
            // Also moves on past a missing cell, so that the later cells stay in their own
            // columns.
            x += widths[c];
        }
    }

    std::shared_ptr<const Table> _table;
    qsizetype _from;
    qsizetype _to;
    bool _withHeader;
    bool _end;
};

} // namespace

// ---- Fonts ----

Theme theme(FontSet base)
{
    Theme t;
    t.families << registerFontSet(base);
    // The base family comes first and is therefore preferred; the two others serve characters it
    // lacks. A base that is one of them is not listed twice.
    for (FontSet fallback : {FontSet::NotoSans, FontSet::NotoSansArabic}) {
        const QString family = registerFontSet(fallback);
        if (!t.families.contains(family))
            t.families << family;
    }
    return t;
}

// ---- Context ----

Context::Context(QPaintDevice* device, Theme theme, QPainter* painter)
    : _device(device), _theme(std::move(theme)), _painter(painter), _scale(device->logicalDpiY() / 72.0)
{
}

QFont Context::font(const TextStyle& style) const
{
    // Size in hundredths of a point and weight identify the font, so 9.5 bold has the key 950 and
    // true. The colour is left out because it is set on the painter.
    const auto key = std::make_pair(qRound(style.size * 100), style.bold);
    const auto found = _fonts.find(key);
    if (found != _fonts.end())
        return found->second;
    QFont f;
    f.setFamilies(_theme.families);
    f.setPointSizeF(style.size);
    f.setWeight(style.bold ? QFont::Bold : QFont::Normal);
    // Hinting would fit glyphs to the device's pixel grid and change their widths, which the
    // layout relies on.
    f.setHintingPreference(QFont::PreferNoHinting);
    _fonts.emplace(key, f);
    return f;
}

// Breaks the text into lines at the width given in points and returns the height in points; in
// between it works in device units. Measuring and drawing both go through here, so a text is
// painted with the same line breaks its height was computed from. The callback gets each finished
// paragraph with its top in points.
qreal Context::layoutText(const QString& text, const TextStyle& style, Qt::Alignment align, qreal width, int maxLines,
                          const std::function<void(QTextLayout&, qreal)>& paragraph) const
{
    const QFont f = font(style);
    // Without the absolute flag Qt mirrors left and right for text that runs from right to left,
    // so a left-aligned Arabic text would end up on the right.
    QTextOption option(Qt::Alignment(align & Qt::AlignHorizontal_Mask) | Qt::AlignAbsolute);
    // A word wider than the line, such as a long number in a narrow column, is broken inside
    // instead of running over the edge.
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    const qreal lineWidth = std::max<qreal>(0, width) * _scale;
    qreal top = 0;
    int lines = 0;
    for (const QString& part : text.split(QLatin1Char('\n'))) {
        if (maxLines > 0 && lines >= maxLines)
            break;
        QTextLayout layout(part, f, _device);
        layout.setTextOption(option);
        layout.setCacheEnabled(true);
        layout.beginLayout();
        qreal y = 0;
        // The limit counts lines over all paragraphs: with a limit of 3 and a first paragraph of 2
        // lines, the second gets one line and its remaining text is left out. A limit of 0 or less
        // means no limit.
        while (maxLines <= 0 || lines < maxLines) {
            QTextLine line = layout.createLine();
            if (!line.isValid())
                break;
            line.setLineWidth(lineWidth);
            line.setPosition(QPointF(0, y));
            y += line.height();
            ++lines;
        }
        layout.endLayout();
        if (paragraph)
            paragraph(layout, top);
        top += y / _scale;
    }
    return top;
}

// The width of the longest paragraph when nothing is wrapped; line breaks in the text still start
// new lines. TextBlock adds its slack on top of this.
qreal Context::textWidth(const QString& text, const TextStyle& style) const
{
    const QFont f = font(style);
    qreal widest = 0;
    for (const QString& part : text.split(QLatin1Char('\n'))) {
        QTextLayout layout(part, f, _device);
        QTextOption option;
        option.setWrapMode(QTextOption::NoWrap);
        layout.setTextOption(option);
        layout.beginLayout();
        QTextLine line = layout.createLine();
        if (line.isValid()) {
            // Wide enough not to limit the line; what counts is the natural width of the text and
            // not this value.
            line.setLineWidth(1e6);
            widest = std::max(widest, line.naturalTextWidth());
        }
        layout.endLayout();
    }
    return widest / _scale;
}

void Context::drawText(const QString& text, const TextStyle& style, Qt::Alignment align, const QRectF& rect,
                       int maxLines) const
{
    QPainter& p = painter();
    layoutText(text, style, align, rect.width(), maxLines, [&](QTextLayout& layout, qreal top) {
        p.save();
        // The layout is already in device units, while render leaves the painter scaled to points;
        // with that scale still set, text would be enlarged twice. The position is converted by
        // hand instead. A translation or rotation set by a block does not reach its text, so
        // rectangles must be given in page coordinates.
        p.resetTransform();
        p.setPen(style.color);
        layout.draw(&p, QPointF(rect.left() * _scale, (rect.top() + top) * _scale));
        p.restore();
    });
}

void Context::drawLine(const QPointF& from, const QPointF& to, const Line& line) const
{
    if (!line.visible())
        return;
    QPen pen(line.color, line.width);
    // A flat cap ends the line exactly at its end points; Qt's default square cap would lengthen
    // it by half the pen's width at both ends.
    pen.setCapStyle(Qt::FlatCap);
    if (line.dash > 0)
        pen.setDashPattern({line.dash / line.width, line.dash / line.width});
    QPainter& p = painter();
    p.save();
    p.setPen(pen);
    p.drawLine(from, to);
    p.restore();
}

// ---- Block constructors ----

std::optional<Block::Split> Block::split(const Context&, qreal, qreal, bool) const
{
    // No value means that the block cannot be divided. Pagination then moves it whole to a new
    // page, or lets it run off the bottom if it already starts one.
    return std::nullopt;
}

BlockPtr text(const QString& text, const TextStyle& style, Qt::Alignment align, int maxLines)
{
    return std::make_shared<TextBlock>(text, style, align, maxLines);
}
BlockPtr gap(qreal height) { return std::make_shared<GapBlock>(height, false); }
// The height of 0 keeps the gap out of all measurements; it gets its size from ColumnBlock when
// there is room to spare.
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
BlockPtr qrCode(const QByteArray& data, qreal size) { return std::make_shared<QrBlock>(QrCode::encode(data), size); }
BlockPtr row(QList<Cell> cells, qreal spacing, Qt::Alignment verticalAlign)
{
    return std::make_shared<RowBlock>(std::move(cells), spacing, verticalAlign);
}
BlockPtr table(Table table)
{
    // The table is moved into shared, constant storage because the parts made by splitting point
    // to the same rows and may outlive the first block.
    auto shared = std::make_shared<const Table>(std::move(table));
    const qsizetype rows = shared->rows.size();
    return std::make_shared<TableBlock>(shared, 0, rows, true, true);
}

// ---- Documents ----

PageFormat PageFormat::a4(const QMarginsF& margins, bool landscape)
{
    // A4, 210 by 297 millimetres, in points of 1/72 inch.
    const QSizeF portrait(595.28, 841.89);
    return {landscape ? portrait.transposed() : portrait, margins};
}

Document::Document(PageFormat format, Theme theme) : _format(std::move(format)), _theme(std::move(theme)) {}

void Document::add(BlockPtr block)
{
    // A null block is skipped, so callers can pass the result of an optional part without testing
    // it.
    if (block)
        _body << std::move(block);
}

QRectF Document::contentRect() const
{
    return QRectF(QPointF(0, 0), _format.size).marginsRemoved(_format.margins);
}

// The band is built anew for the page in question, since its content and height may depend on the
// page number and the count. A missing function or a null result takes no room.
qreal Document::bandHeight(const Context& ctx, const PagePart& part, const PageInfo& info) const
{
    if (!part)
        return 0;
    const BlockPtr band = part(info);
    return band ? band->height(ctx, contentRect().width()) : 0;
}

// Distributes the body over pages, with pageCount as the assumed total. The positions stored are
// relative to the lower edge of the page's header. The result may have another number of pages
// than assumed; render then calls again with the new number.
Document::Pages Document::paginate(const Context& ctx, int pageCount) const
{
    const QRectF content = contentRect();
    Pages pages(1);
    auto available = [&] {
        // The number of the page is the count of pages so far, so a new page must be appended
        // before its room is computed.
        const PageInfo info{int(pages.size()), pageCount};
        return content.height() - bandHeight(ctx, _header, info) - bandHeight(ctx, _footer, info);
    };
    qreal room = available();
    qreal y = 0;
    auto place = [&](const BlockPtr& block, qreal h) {
        pages.back().push_back({block, y, h});
        y += h;
    };
    auto newPage = [&] {
        pages.emplace_back();
        y = 0;
        room = available();
    };
    if (_singlePage) {
        // The body becomes one column at least as high as the page's room, so flexible gaps can
        // push what follows them to the bottom. Nothing is split here, and content that is too
        // high runs off the page.
        const BlockPtr body = column(_body);
        place(body, std::max(room, body->height(ctx, content.width())));
        return pages;
    }
    // The body's last block other than a gap ends on the last page, so that a band shown only there (a
    // signature row) never stands on a page of its own: on an earlier page it leaves at least its last part
    // (a table's last row) for the next one.
    BlockPtr tail;
    for (auto it = _body.crbegin(); it != _body.crend() && !tail; ++it)
        if (!(*it)->isGap())
            tail = *it;
    // A gap that would end a page is dropped and the next block starts the next page (no page for gaps alone).
    bool pageFull = false;
    std::deque<BlockPtr> queue(_body.begin(), _body.end());
    while (!queue.empty()) {
        const BlockPtr block = queue.front();
        queue.pop_front();
        const qreal h = block->height(ctx, content.width());
        if (block->isGap()) {
            // Gaps are also dropped at the top of later pages, so that these start flush; on the
            // first page a leading gap is kept.
            if (pageFull || (y <= 0 && pages.size() > 1))
                continue;
            if (y + h > room + kEpsilon)
                pageFull = true;
            else
                place(block, h);
            continue;
        }
        if (pageFull) {
            newPage();
            pageFull = false;
        }
        const bool pageIsEmpty = y <= 0;
        // An empty page ends the carrying on, or the tail would be moved forward again and again.
        // With an assumed count of 1 the condition is never met, so it takes effect only in later
        // passes.
        const bool carryOn = block == tail && int(pages.size()) < pageCount && !pageIsEmpty;
        if (y + h <= room + kEpsilon && !carryOn) {
            place(block, h);
            continue;
        }
        // When carrying on, one point less than the full height is offered, so that a table cannot
        // place its last row here: a tail 200 high with 300 left is split at 199.
        const qreal available = carryOn ? std::min(room - y, h - 1) : room - y;
        if (const auto parts = block->split(ctx, content.width(), available, pageIsEmpty)) {
            // The tail is recognised by its pointer and splitting makes new blocks, so the mark
            // has to move to the remaining part.
            if (block == tail)
                tail = parts->rest;
            if (parts->first)
                place(parts->first, parts->first->height(ctx, content.width()));
            if (parts->rest) {
                newPage();
                // Goes to the front of the queue so that the rest comes before the blocks that
                // follow it, and may be split again if it is longer than a page.
                queue.push_front(parts->rest);
            }
            continue;
        }
        if (!pageIsEmpty) {
            newPage();
            // Tried once more at the top of the new page. There it is either placed or split, or
            // it reaches the last case below, so this does not repeat.
            queue.push_front(block);
            continue;
        }
        place(block, h); // taller than a whole page: it runs off the bottom
    }
    return pages;
}

QSizeF Document::pageSize() const
{
    if (!_heightFromContent)
        return _format.size;
    QBuffer scratch;
    scratch.open(QIODevice::WriteOnly);
    // Nothing is written to this device; it only provides the metrics for the text. It is the same
    // kind that render uses, and neither sets a resolution, so heights measured here hold there
    // too.
    QPdfWriter measure(&scratch);
    const Context ctx(&measure, _theme);
    const qreal width = _format.size.width() - _format.margins.left() - _format.margins.right();
    const PageInfo only{1, 1};
    qreal height = _format.margins.top() + _format.margins.bottom() + bandHeight(ctx, _header, only)
        + bandHeight(ctx, _footer, only);
    for (const BlockPtr& block : _body)
        height += block->height(ctx, width);
    // A point to spare, so that rounding never pushes the last line onto a page of its own; past the longest
    // page a PDF reader shows (200 inches) the content flows on over further pages of that length.
    constexpr qreal longestPage = 14400;
    // A content height of 300.2 gives a page of 302: rounded up to 301, plus the spare point.
    return QSizeF(_format.size.width(), std::min(std::ceil(height) + 1, longestPage));
}

QByteArray Document::render() const
{
    if (_heightFromContent) {
        Document fitted(*this);
        // Cleared on the copy before it renders, so that the call below takes the ordinary path;
        // the height itself is computed by this document, where the flag is still set.
        fitted._heightFromContent = false;
        fitted._format.size = pageSize();
        return fitted.render();
    }
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    {
        QPdfWriter writer(&buffer);
        writer.setCreator(QStringLiteral("Quarvo"));
        writer.setTitle(_title);
        const bool landscape = _format.size.width() > _format.size.height();
        // QPageSize describes the upright sheet and the orientation turns it. A landscape page is
        // therefore turned upright first, or it would be swapped back.
        const QSizeF portrait = landscape ? _format.size.transposed() : _format.size;
        writer.setPageLayout(QPageLayout(QPageSize(portrait, QPageSize::Point),
                                         landscape ? QPageLayout::Landscape : QPageLayout::Portrait,
                                         QMarginsF(0, 0, 0, 0), QPageLayout::Point));
        QPainter painter;
        if (!painter.begin(&writer))
            throw AppException(QStringLiteral("Unable to write the PDF document."));
        const Context ctx(&writer, _theme, &painter);

        // Page n of m: lay the pages out with a guessed count until the count the bands assumed is the
        // count that came out (bands such as a last-page signature row can change it).
        int count = 1;
        Pages pages = paginate(ctx, count);
        // If a guess of 1 gives 3 pages, the next pass assumes 3 and the loop stops once 3 come
        // out. Bands can make the count swing between two values, so the passes are limited.
        for (int pass = 0; pass < 4 && int(pages.size()) != count; ++pass) {
            count = int(pages.size());
            pages = paginate(ctx, count);
        }
        // Painting goes by the pages that exist, even if the count did not settle, so the index
        // below stays in range.
        count = int(pages.size());

        const QRectF content = contentRect();
        for (int i = 0; i < count; ++i) {
            if (i > 0)
                writer.newPage();
            painter.resetTransform();
            // From here blocks draw in points. The reset before it keeps the scale from building
            // up from page to page.
            painter.scale(ctx.scale(), ctx.scale());
            const PageInfo info{i + 1, count};
            qreal top = content.top();
            if (const BlockPtr header = _header ? _header(info) : nullptr) {
                const qreal h = header->height(ctx, content.width());
                header->paint(ctx, QRectF(content.left(), top, content.width(), h));
                top += h;
            }
            // The header's height is added here because pagination counted from below it; without
            // a header the body starts at the top margin.
            for (const Placed& placed : pages[size_t(i)])
                placed.block->paint(ctx, QRectF(content.left(), top + placed.y, content.width(), placed.height));
            if (const BlockPtr footer = _footer ? _footer(info) : nullptr) {
                const qreal h = footer->height(ctx, content.width());
                // The footer hangs from the bottom margin, whatever the height of the body;
                // pagination has already kept its room free.
                footer->paint(ctx, QRectF(content.left(), content.bottom() - h, content.width(), h));
            }
        }
        // Ending the painter completes the PDF, which must happen before the buffer is read; a
        // failure here would otherwise return an incomplete document.
        if (!painter.end())
            throw AppException(QStringLiteral("Unable to write the PDF document."));
    }
    return buffer.data();
}

} // namespace pdf
