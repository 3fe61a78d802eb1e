/*
 * Measures blocks, spreads them over pages and paints them into PDF bytes held in memory. Context
 * lays text out in device units and hands results back in points; blocks use it both to measure
 * and to paint. In render(), paginate() first fixes the position of each body block from heights
 * alone, repeating while the assumed page count differs from the result, and only then are header,
 * body and footer painted page by page. Measuring and painting must therefore agree on fonts,
 * widths and resolution. A context made without a painter can only measure.
 */
#include "data/documents_out/pdf_builder.h"

#include "core/app_exception.h"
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

// Tolerance in points for sums of fractional heights, so that a block filling the page exactly is
// not pushed to the next one by rounding.
constexpr qreal kEpsilon = 0.01;

// Registers a font file of the asset folder once and returns its family name.
QString registerFont(const QString& fileName)
{
    static QHash<QString, QString> families;
    const auto found = families.constFind(fileName);
    if (found != families.constEnd())
        return found.value();
    QFile file(QDir(AppPaths::assetFolder()).filePath(QStringLiteral("fonts/") + fileName));
    if (!file.open(QIODevice::ReadOnly))
        throw AppException(QStringLiteral("Unable to load the font %1: %2").arg(fileName, file.errorString()));
    const int id = QFontDatabase::addApplicationFontFromData(file.readAll());
    const QStringList names = id < 0 ? QStringList() : QFontDatabase::applicationFontFamilies(id);
    if (names.isEmpty())
        throw AppException(QStringLiteral("Unable to load the font %1: not a usable font file").arg(fileName));
    // Only successes are stored; a file that failed throws above and is tried again on the next
    // call.
    families.insert(fileName, names.first());
    return names.first();
}

// Registers both faces but returns only the regular one's family name. The bold face is registered
// for its effect alone: Context::font() later asks for it by weight.
QString registerFontSet(FontSet set)
{
    struct Files {
        const char* regular;
        const char* bold;
    };
    static const QHash<int, Files> files = {
        {int(FontSet::NotoSans), {"NotoSansUnhinted-Regular.ttf", "NotoSansUnhinted-Bold.ttf"}},
        {int(FontSet::NotoSansArabic), {"NotoSansArabicUnhinted-Regular.ttf", "NotoSansArabicUnhinted-Bold.ttf"}},
        {int(FontSet::Tajawal), {"Tajawal_400Regular.ttf", "Tajawal_700Bold.ttf"}},
        {int(FontSet::Cairo), {"Cairo_400Regular.ttf", "Cairo_700Bold.ttf"}},
    };
    const Files f = files.value(int(set));
    registerFont(QString::fromLatin1(f.bold));
    return registerFont(QString::fromLatin1(f.regular));
}

} // namespace

// ---- Fonts ----

Theme theme(FontSet base)
{
    Theme t;
    t.families << registerFontSet(base);
    // With NotoSans as the base, the first fallback yields a name already in the list and is
    // skipped. The order matters, as earlier families are preferred for a glyph.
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
    // The size is keyed in hundredths of a point, so 9 and 9.004 both give 900 and share the font
    // made first. Colour is not part of the key because it is set on the pen when drawing.
    const auto key = std::make_pair(qRound(style.size * 100), style.bold);
    const auto found = _fonts.find(key);
    if (found != _fonts.end())
        return found->second;
    QFont f;
    f.setFamilies(_theme.families);
    f.setPointSizeF(style.size);
    f.setWeight(style.bold ? QFont::Bold : QFont::Normal);
    f.setHintingPreference(QFont::PreferNoHinting);
    _fonts.emplace(key, f);
    return f;
}

// Width and result are in points, but the lines are laid out in device units, so the width is
// multiplied by the scale and each paragraph's height divided by it. The callback gets a layout
// that is still in device units, and the layout lives only for that call.
qreal Context::layoutText(const QString& text, const TextStyle& style, Qt::Alignment align, qreal width, int maxLines,
                          const std::function<void(QTextLayout&, qreal)>& paragraph) const
{
    const QFont f = font(style);
    // AlignAbsolute keeps left as left in right-to-left paragraphs, where Qt would otherwise
    // mirror it.
    QTextOption option(Qt::Alignment(align & Qt::AlignHorizontal_Mask) | Qt::AlignAbsolute);
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    const qreal lineWidth = std::max<qreal>(0, width) * _scale;
    const QStringList parts = text.split(QLatin1Char('\n'));
    qreal top = 0;
    int lines = 0;
    for (qsizetype p = 0; p < parts.size(); ++p) {
        if (maxLines > 0 && lines >= maxLines)
            break;
        QString part = parts.at(p);
        QTextLayout layout(part, f, _device);
        layout.setTextOption(option);
        layout.setCacheEnabled(true);
        // Lays the paragraph out up to the lines left; tells whether text is left over and where the last line
        // laid out starts.
        const auto layOut = [&](int& count, qreal& y, int& lastStart) {
            count = 0;
            y = 0;
            lastStart = 0;
            bool more = false;
            layout.beginLayout();
            for (;;) {
                QTextLine line = layout.createLine();
                if (!line.isValid())
                    break;
                // The line is created before the limit is checked: a valid line beyond the limit
                // is what proves that text is left over.
                if (maxLines > 0 && lines + count >= maxLines) {
                    more = true;
                    break;
                }
                line.setLineWidth(lineWidth);
                line.setPosition(QPointF(0, y));
                y += line.height();
                lastStart = line.textStart();
                ++count;
            }
            layout.endLayout();
            return more;
        };
        int count = 0;
        qreal y = 0;
        int lastStart = 0;
        // A text cut at maxLines ends its last line with an ellipsis, so that a cut never passes for the whole.
        if ((layOut(count, y, lastStart) || (maxLines > 0 && lines + count >= maxLines && p + 1 < parts.size())) && count > 0) {
            // The last line is refilled with everything from its start onwards, paragraphs joined
            // by spaces, and then shortened to the width. Text that fits stays whole: "a\nb\nc"
            // with maxLines 2 gives "a" and "b c".
            const QString rest = (QStringList{part.mid(lastStart)} + parts.mid(p + 1)).join(QLatin1Char(' ')).trimmed();
            part = part.left(lastStart) + QFontMetricsF(f, _device).elidedText(rest, Qt::ElideRight, lineWidth);
            layout.setText(part);
            // lines has not been advanced yet, so this second pass works under the same limit and
            // replaces the count and height of the first.
            layOut(count, y, lastStart);
        }
        lines += count;
        if (paragraph)
            paragraph(layout, top);
        top += y / _scale;
    }
    return top;
}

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
            // Far wider than any real text; naturalTextWidth() then reports the space the text
            // really uses, not this width.
            line.setLineWidth(1e6);
            widest = std::max(widest, line.naturalTextWidth());
        }
        layout.endLayout();
    }
    return widest / _scale;
}

// Only the rectangle's left, top and width are used. Its height does not clip, so a longer text
// runs on below it unless maxLines stops it.
void Context::drawText(const QString& text, const TextStyle& style, Qt::Alignment align, const QRectF& rect,
                       int maxLines) const
{
    QPainter& p = painter();
    layoutText(text, style, align, rect.width(), maxLines, [&](QTextLayout& layout, qreal top) {
        p.save();
        // The layout is already in device units, so the painter's point scale has to go or the
        // text would be scaled twice. Any other transform set on the painter is dropped for text
        // as well.
        p.resetTransform();
        p.setPen(style.color);
        layout.draw(&p, QPointF(rect.left() * _scale, (rect.top() + top) * _scale));
        p.restore();
    });
}

void Context::drawLine(const QPointF& from, const QPointF& to, const Line& line) const
{
    // Also keeps a zero width out of the dash division below.
    if (!line.visible())
        return;
    QPen pen(line.color, line.width);
    // A flat cap ends the stroke exactly at its end points and does not lengthen the dashes into
    // their gaps.
    pen.setCapStyle(Qt::FlatCap);
    // Qt counts dash patterns in pen widths: a dash of 3 points on a 0.5 point line becomes 6.
    if (line.dash > 0)
        pen.setDashPattern({line.dash / line.width, line.dash / line.width});
    QPainter& p = painter();
    p.save();
    p.setPen(pen);
    p.drawLine(from, to);
    p.restore();
}

// ---- Documents ----

PageFormat PageFormat::a4(const QMarginsF& margins, bool landscape)
{
    const QSizeF portrait(595.28, 841.89);
    return {landscape ? portrait.transposed() : portrait, margins};
}

Document::Document(PageFormat format, Theme theme) : _format(std::move(format)), _theme(std::move(theme)) {}

void Document::add(BlockPtr block)
{
    // Null blocks are dropped here, which lets the layout code dereference the body's entries
    // unchecked.
    if (block)
        _body << std::move(block);
}

QRectF Document::contentRect() const
{
    return QRectF(QPointF(0, 0), _format.size).marginsRemoved(_format.margins);
}

// Builds the band just to measure it. The height may differ with page number and count, so it is
// asked for page by page.
qreal Document::bandHeight(const Context& ctx, const PagePart& part, const PageInfo& info) const
{
    if (!part)
        return 0;
    const BlockPtr band = part(info);
    return band ? band->height(ctx, contentRect().width()) : 0;
}

// Positions are relative to the bottom of the page's header. pageCount is the total the bands are
// told; the number of pages returned may differ, and render() compares the two.
Document::Pages Document::paginate(const Context& ctx, int pageCount) const
{
    const QRectF content = contentRect();
    Pages pages(1);
    auto available = [&] {
        // The page being filled is always the last in the list, so the list's size is its number.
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
        const BlockPtr body = column(_body);
        // The body gets at least the free height, which its flexible gaps can share out; a taller
        // body keeps its own height and overflows.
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
            // A gap at the top of the first page is kept; on later pages it is dropped.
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
        // Holds only while the assumed count promises a later page. An empty page is exempt,
        // otherwise a tail that cannot break would move on for ever.
        const bool carryOn = block == tail && int(pages.size()) < pageCount && !pageIsEmpty;
        if (y + h <= room + kEpsilon && !carryOn) {
            place(block, h);
            continue;
        }
        // Offering one point less than the full height forces a break even where the block would
        // fit: with 500 points free and a height of 200, split() is offered 199.
        const qreal available = carryOn ? std::min(room - y, h - 1) : room - y;
        // On an empty page split() has to return a first part or nothing at all; a rest alone
        // would open page after page.
        if (const auto parts = block->split(ctx, content.width(), available, pageIsEmpty)) {
            // The remainder takes over as the tail, so the last-page rule follows it.
            if (block == tail)
                tail = parts->rest;
            if (parts->first)
                place(parts->first, parts->first->height(ctx, content.width()));
            if (parts->rest) {
                newPage();
                queue.push_front(parts->rest);
            }
            continue;
        }
        if (!pageIsEmpty) {
            newPage();
            // Queued again and measured afresh, since the new page may have a different amount of
            // room.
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
    // Left at the default resolution like the writer in render(), so that text breaks into the
    // same lines here as when painted.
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
    // A content height of 412.3 gives a page of 414 points.
    return QSizeF(_format.size.width(), std::min(std::ceil(height) + 1, longestPage));
}

QByteArray Document::render() const
{
    if (_heightFromContent) {
        Document fitted(*this);
        fitted._heightFromContent = false;
        // pageSize() is asked of this document, whose flag is still set; the copy, with its flag
        // cleared, would return the old format. The cleared flag also ends the recursion after one
        // step.
        fitted._format.size = pageSize();
        return fitted.render();
    }
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    {
        QPdfWriter writer(&buffer);
        writer.setCreator(QStringLiteral("Quarvo"));
        writer.setTitle(_title);
        // QPageSize is given in portrait and turned by the orientation, so a short receipt of 226
        // by 150 points is passed as 150 by 226 in landscape.
        const bool landscape = _format.size.width() > _format.size.height();
        const QSizeF portrait = landscape ? _format.size.transposed() : _format.size;
        // Set before the painter begins so that it applies to the first page. The margins are zero
        // because contentRect() already takes them off.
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
        // If the first layout, assuming 1, gives 3 pages, the next assumes 3 and the loop stops
        // once 3 come out. The limit of four repeats ends it when the counts keep alternating.
        for (int pass = 0; pass < 4 && int(pages.size()) != count; ++pass) {
            count = int(pages.size());
            pages = paginate(ctx, count);
        }
        // The bands are painted with the number of pages actually laid out, whatever the last pass
        // assumed.
        count = int(pages.size());

        const QRectF content = contentRect();
        for (int i = 0; i < count; ++i) {
            // Beginning the painter has already opened the first page.
            if (i > 0)
                writer.newPage();
            painter.resetTransform();
            painter.scale(ctx.scale(), ctx.scale());
            const PageInfo info{i + 1, count};
            qreal top = content.top();
            // The band functions run again here after pagination, so they must give the same
            // height for the same page info or the body would shift against the space reserved for
            // it.
            if (const BlockPtr header = _header ? _header(info) : nullptr) {
                const qreal h = header->height(ctx, content.width());
                header->paint(ctx, QRectF(content.left(), top, content.width(), h));
                top += h;
            }
            for (const Placed& placed : pages[size_t(i)])
                placed.block->paint(ctx, QRectF(content.left(), top + placed.y, content.width(), placed.height));
            if (const BlockPtr footer = _footer ? _footer(info) : nullptr) {
                const qreal h = footer->height(ctx, content.width());
                // Anchored to the bottom margin, however little body the page holds.
                footer->paint(ctx, QRectF(content.left(), content.bottom() - h, content.width(), h));
            }
        }
        if (!painter.end())
            throw AppException(QStringLiteral("Unable to write the PDF document."));
    }
    // Read after the inner scope has closed, when painter and writer are gone and the PDF is
    // complete in the buffer.
    return buffer.data();
}

} // namespace pdf
