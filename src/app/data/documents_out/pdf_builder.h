#pragma once

#include <QByteArray>
#include <QColor>
#include <QFont>
#include <QImage>
#include <QList>
#include <QMarginsF>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <functional>
#include <map>
#include <memory>
#include <optional>

class QPainter;
class QPaintDevice;
class QTextLayout;

// The program's own PDF layout engine on QPdfWriter + QPainter. A document is a page format, a theme (the
// font family), an optional page header and footer built per page (they know the page number and the page
// count), and a body of blocks that flows over as many pages as it needs; only tables break between pages,
// between whole rows. Blocks are small immutable trees: text, gaps, rules, rows, columns, boxes, images,
// QR codes and tables. Every length is in PDF points (1/72 inch). Every document, voucher, receipt and
// report layout of the program is written with these blocks.
namespace pdf {

// ---- Fonts -----------------------------------------------------------------------------------------------

// The font families shipped in the asset folder ("fonts" below AppPaths::assetFolder()).
enum class FontSet { NotoSans, NotoSansArabic, Tajawal, Cairo };

// A document's fonts: the base family (regular and bold faces) and the families that supply glyphs the
// base family lacks.
struct Theme {
    QStringList families;
};

// The theme of a font set, registering its regular and bold faces on first use. Noto Sans and Noto Sans
// Arabic follow as fallbacks, so Latin, Arabic and the currency signs always come from shipped fonts.
// Throws AppException when a font file is missing or unreadable.
Theme theme(FontSet base);

// ---- Styles ----------------------------------------------------------------------------------------------

struct TextStyle {
    qreal size = 9;
    bool bold = false;
    QColor color = Qt::black;
};

inline TextStyle style(qreal size, bool bold = false, const QColor& color = Qt::black)
{
    return {size, bold, color};
}

// A stroke: no stroke when the width is 0; dashed when dash (the length of each dash and of each gap) is set.
struct Line {
    qreal width = 0;
    QColor color = Qt::black;
    qreal dash = 0;
    bool visible() const { return width > 0; }
};

// ---- Measuring and painting --------------------------------------------------------------------------------

// What blocks measure and paint with: the output device's font metrics and, while painting, the painter.
// Shapes are painted in points (the painter is scaled); text goes through drawText, which lays it out at
// the device's full resolution.
class Context {
public:
    Context(QPaintDevice* device, Theme theme, QPainter* painter = nullptr);

    QFont font(const TextStyle& style) const;
    // Device units per point.
    qreal scale() const { return _scale; }
    QPainter& painter() const { return *_painter; }
    QPaintDevice* device() const { return _device; }

    // Lays out a text wrapped to a width (points), one QTextLayout per paragraph, and returns its height.
    // Stops after maxLines lines when maxLines > 0, the last of them ending with "…" when text is left out.
    // `paragraph` receives each laid-out paragraph with its
    // top (points, from the text's top).
    qreal layoutText(const QString& text, const TextStyle& style, Qt::Alignment align, qreal width, int maxLines,
                     const std::function<void(QTextLayout&, qreal top)>& paragraph = {}) const;
    // The width of the widest paragraph of a text set on one line.
    qreal textWidth(const QString& text, const TextStyle& style) const;
    // Paints a text wrapped into a rectangle (points).
    void drawText(const QString& text, const TextStyle& style, Qt::Alignment align, const QRectF& rect, int maxLines) const;
    // Strokes a straight line (points).
    void drawLine(const QPointF& from, const QPointF& to, const Line& line) const;

private:
    QPaintDevice* _device;
    Theme _theme;
    QPainter* _painter;
    qreal _scale;
    mutable std::map<std::pair<int, bool>, QFont> _fonts;
};

// ---- Blocks ------------------------------------------------------------------------------------------------

class Block;
using BlockPtr = std::shared_ptr<const Block>;

class Block {
public:
    virtual ~Block() = default;
    // The width the block takes when nothing limits it (a text on one line, the sum of a row's cells).
    virtual qreal naturalWidth(const Context& ctx) const = 0;
    virtual qreal height(const Context& ctx, qreal width) const = 0;
    virtual void paint(const Context& ctx, const QRectF& rect) const = 0;

    // A gap: dropped at the top of a page and where it would end a page.
    virtual bool isGap() const { return false; }
    // A flexible gap: takes the spare height of a column that is given more height than it needs.
    virtual bool isFlex() const { return false; }
    // Breaks the block so that its first part fits the available height. No first part: nothing fits
    // (the block moves to the next page). Blocks that cannot break return nothing.
    struct Split {
        BlockPtr first;
        BlockPtr rest;
    };
    virtual std::optional<Split> split(const Context& ctx, qreal width, qreal available, bool pageIsEmpty) const;
};

// A text; "\n" starts a new line. Wraps at word boundaries to the width it is given. Right-to-left scripts
// are shaped and ordered by the text layout; the alignment is visual (left stays left).
BlockPtr text(const QString& text, const TextStyle& style = {}, Qt::Alignment align = Qt::AlignLeft, int maxLines = 0);
// Empty vertical space.
BlockPtr gap(qreal height);
// Vertical space that takes the spare height of a column of fixed height (a single-page layout).
BlockPtr flexGap();
// A horizontal rule across the width; its height is the line's width.
BlockPtr rule(const Line& line);
// Children one below the other, each across the full width.
BlockPtr column(QList<BlockPtr> children);
// The child at its natural width (at most the width given), placed left, centred or right.
BlockPtr align(BlockPtr child, Qt::Alignment alignment);
// The child in a fixed width and/or height.
BlockPtr sized(BlockPtr child, std::optional<qreal> width, std::optional<qreal> height = std::nullopt);

struct BoxStyle {
    QMarginsF padding = {};
    QColor fill = Qt::transparent;
    Line border = {};
    qreal radius = 0;
};
// The child with inner space, a fill and a border.
BlockPtr box(BlockPtr child, const BoxStyle& style);
// The child set in from the left and right edges, or in a fixed width after the left inset; unlike a box it
// breaks between pages where its child does (a table).
BlockPtr inset(BlockPtr child, qreal left, qreal right, std::optional<qreal> width = std::nullopt);
// An image scaled to fit a box of the given size (aspect kept), placed in the box by the alignment.
BlockPtr image(const QImage& image, const QSizeF& size, Qt::Alignment alignment = Qt::AlignCenter);
// A QR code of the bytes (smallest version, error correction L, square modules, no quiet zone).
// Throws AppException when the data cannot be encoded.
BlockPtr qrCode(const QByteArray& data, qreal size);

// One cell of a row: a fixed width, a share of the width left over (flex), or its natural width.
struct Cell {
    BlockPtr block;
    qreal width = 0;
    qreal flex = 0;
};
inline Cell fixed(BlockPtr block, qreal width) { return {std::move(block), width, 0}; }
inline Cell flex(BlockPtr block, qreal parts = 1) { return {std::move(block), 0, parts}; }
inline Cell natural(BlockPtr block) { return {std::move(block), 0, 0}; }
// Cells side by side with a space between them; the row is as tall as its tallest cell, the others are
// placed by the vertical alignment.
BlockPtr row(QList<Cell> cells, qreal spacing = 0, Qt::Alignment verticalAlign = Qt::AlignTop);

// ---- Tables --------------------------------------------------------------------------------------------------

struct TableColumn {
    qreal width = 0; // fixed width, or
    qreal flex = 0;  // a share of the width the fixed columns leave
};
struct TableRow {
    QList<BlockPtr> cells;
    QColor fill = Qt::transparent; // overrides the stripe
    Line ruleAbove = {};           // rules of this row alone, drawn over the table's own
    Line ruleBelow = {};
};
struct TableStyle {
    QMarginsF cellPadding{4, 6, 4, 6};
    Qt::Alignment verticalAlign = Qt::AlignVCenter;
    QColor headerFill = Qt::transparent;
    QColor stripeFill = Qt::transparent; // the second, fourth, ... body rows
    Line headerRule;                      // under the caption row
    Line rowRule;                         // between body rows
    Line bottomRule;                      // under the last row of the table
    Line frame;                           // around each part of the table
    Line columnRule;                      // between columns
    bool repeatHeader = false;            // the caption row again at the top of every continued part
};
struct Table {
    QList<TableColumn> columns;
    std::optional<TableRow> header;
    QList<TableRow> rows;
    TableStyle style;
};
// A table that breaks between whole rows when it runs over a page.
BlockPtr table(Table table);

// ---- Documents ------------------------------------------------------------------------------------------------

struct PageFormat {
    QSizeF size;
    QMarginsF margins;
    // A4, 595.28 × 841.89 pt in portrait.
    static PageFormat a4(const QMarginsF& margins, bool landscape = false);
};

struct PageInfo {
    int number = 1; // counted from 1
    int count = 1;
    bool isLast() const { return number == count; }
};
// Builds the header or footer of one page; may return nothing for an empty band.
using PagePart = std::function<BlockPtr(const PageInfo&)>;

class Document {
public:
    Document(PageFormat format, Theme theme);

    void setHeader(PagePart header) { _header = std::move(header); }
    void setFooter(PagePart footer) { _footer = std::move(footer); }
    void setTitle(const QString& title) { _title = title; }
    // The header and footer may differ on the last page (PageInfo::isLast); the body's last block always ends
    // on the last page, so a last-page band never stands on a page without body.
    // Lays the body on exactly one page: flexible gaps take the spare height and whatever does not fit runs
    // off the page. Without it the body flows over as many pages as it needs.
    void setSinglePage(bool singlePage) { _singlePage = singlePage; }
    // Makes the page exactly as long as its header, body and footer (a roll of paper cut after the content),
    // up to 200 inches, past which the body flows over further pages of that length; the page format's height
    // is then ignored.
    void setHeightFromContent(bool fit) { _heightFromContent = fit; }
    // The page size render() uses: the format's, or with setHeightFromContent the width and the content's height.
    QSizeF pageSize() const;
    // Appends a block to the body.
    void add(BlockPtr block);

    // The finished PDF. Throws AppException when it cannot be written.
    QByteArray render() const;

private:
    struct Placed {
        BlockPtr block;
        qreal y;
        qreal height;
    };
    using Pages = std::vector<std::vector<Placed>>;
    Pages paginate(const Context& ctx, int pageCount) const;
    qreal bandHeight(const Context& ctx, const PagePart& part, const PageInfo& info) const;
    QRectF contentRect() const;

    PageFormat _format;
    Theme _theme;
    PagePart _header;
    PagePart _footer;
    QString _title;
    bool _singlePage = false;
    bool _heightFromContent = false;
    QList<BlockPtr> _body;
};

} // namespace pdf
