#include "presentation/widgets/elided_label.h"

#include "presentation/widgets/icons.h"

#include <QEvent>
#include <QFontMetrics>
#include <QTextLayout>
#include <cmath>

namespace {

// A piece of the laid-out text as the person reads it: without the joins that kept its words whole.
QString readable(QString piece)
{
    piece.remove(QChar(0x2060)).remove(QChar(0x200B));
    return piece.replace(QChar(0x00A0), QLatin1Char(' '));
}

} // namespace

QStringList clampedLines(const QString& given, const QFont& font, int width, int lines, bool* cut)
{
    const QFontMetrics metrics(font);
    width = qMax(1, width);
    lines = qMax(1, lines);
    QStringList shown;
    bool left = false;
    // A voucher number, a date or a currency and its figure is never broken across lines (the joins go again from
    // the lines shown). A line break in the text starts a new line, as it does in a plain label.
    const QString text = Icons::messageText(given);
    QString laid = text;
    laid.replace(QLatin1Char('\n'), QChar::LineSeparator);
    QTextLayout layout(laid, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        if (shown.size() + 1 == lines) {
            // The last line holds the rest of the text, its line breaks read as spaces.
            const QString rest = readable(text.mid(line.textStart())).trimmed().replace(QLatin1Char('\n'), QLatin1Char(' '));
            const QString last = metrics.elidedText(rest, Qt::ElideRight, width);
            left = last != rest;
            shown << last;
            break;
        }
        shown << readable(text.mid(line.textStart(), line.textLength())).trimmed();
    }
    layout.endLayout();
    if (cut)
        *cut = left;
    return shown;
}

ElidedLabel::ElidedLabel(const QString& text, QWidget* parent, int lines) : QLabel(parent), _full(text), _lines(qMax(1, lines))
{
    setTextFormat(Qt::PlainText);
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    setMinimumWidth(0);
    fit();
}

void ElidedLabel::setFullText(const QString& text)
{
    if (_full == text)
        return;
    _full = text;
    updateGeometry(); // the width it asks for is the new text's
    fit();
}

QSize ElidedLabel::sizeHint() const
{
    const QMargins margins = contentsMargins();
    // Rounded up: a width rounded down would cut the text it was asked for.
    const int full = int(std::ceil(QFontMetricsF(font()).horizontalAdvance(_full)));
    return {full + margins.left() + margins.right(), minimumSizeHint().height()};
}

QSize ElidedLabel::minimumSizeHint() const
{
    const QMargins margins = contentsMargins();
    return {0, fontMetrics().lineSpacing() * _lines + margins.top() + margins.bottom()};
}

void ElidedLabel::resizeEvent(QResizeEvent* event)
{
    QLabel::resizeEvent(event);
    fit();
}

void ElidedLabel::changeEvent(QEvent* event)
{
    QLabel::changeEvent(event);
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange) {
        updateGeometry();
        fit();
    }
}

void ElidedLabel::fit()
{
    bool cut = false;
    const QString shown = clampedLines(_full, font(), contentsRect().width(), _lines, &cut).join(QLatin1Char('\n'));
    if (text() != shown)
        setText(shown);
    setToolTip(cut ? _full : QString());
}
