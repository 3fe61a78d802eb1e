#include "presentation/widgets/icons.h"

#include "core/app_paths.h"

#include <QDir>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QHash>
#include <QPainter>
#include <QPixmap>
#include <QRegularExpression>

#include <algorithm>

namespace Icons {

QString family()
{
    return QStringLiteral("Material Icons");
}

void loadBundledFonts()
{
    static bool loaded = false;
    if (loaded)
        return;
    loaded = true;
    const QDir fonts(QDir(AppPaths::assetFolder()).filePath(QStringLiteral("fonts")));
    for (const QString& file : fonts.entryList({QStringLiteral("*.ttf")}, QDir::Files))
        QFontDatabase::addApplicationFont(fonts.filePath(file));
}

QString text(char16_t icon)
{
    return QString(QChar(icon));
}

QFont font(int pixelSize)
{
    QFont f(family());
    f.setPixelSize(pixelSize);
    f.setStyleStrategy(QFont::NoFontMerging);
    return f;
}

QString style(int pixelSize)
{
    return QStringLiteral("font-family: '%1'; font-size: %2px; font-weight: normal;").arg(family()).arg(pixelSize);
}

QString html(char16_t icon, int pixelSize, const QColor& color)
{
    const QString colour = color.isValid() ? QStringLiteral(" color: %1;").arg(color.name()) : QString();
    return QStringLiteral("<span style=\"font-family: '%1'; font-size: %2px; font-weight: normal;%3\">&#x%4;</span>")
        .arg(family())
        .arg(pixelSize)
        .arg(colour)
        .arg(int(icon), 0, 16);
}

namespace {

// A word of a message (what lies between blanks) longer than this may break after a separator: a folder path or a
// file name has no blank to break at, and wraps inside its box rather than running past the edge. A shorter one, as
// a voucher number "PUR/26-27/0001", is never broken.
constexpr int kBreakableWord = 24;

bool startsAFigure(const QString& word)
{
    const int digit = word.startsWith(QLatin1Char('-')) || word.startsWith(QLatin1Char('+')) ? 1 : 0;
    return word.size() > digit && word.at(digit).isDigit();
}

// A currency symbol or code, or another short word before a figure ("₹", "AED", "RO", "Qty"): kept on the line of
// the figure it names.
bool namesAFigure(const QString& word)
{
    return !word.isEmpty() && word.size() <= 4 && std::none_of(word.cbegin(), word.cend(), [](QChar c) { return c.isDigit(); });
}

// A message as its words and the blanks between them, each kept as it was, handed to `blank(text, keepTogether)`
// (a single blank between a currency and its figure keeps them together) and to `character(c, after)` for each
// character of a word, with what may follow it: a break (a separator of a long word: a folder path or a file name
// wraps inside its box), a word joiner (a separator of a short word: a voucher number, a date, stays whole) or nothing.
enum class After { nothing, mayBreak, joined };

template <typename Blank, typename Character>
void eachPiece(const QString& message, Blank&& blank, Character&& character)
{
    static const QRegularExpression pieces(QStringLiteral("\\s+|\\S+"));
    QStringList parts;
    for (auto it = pieces.globalMatch(message); it.hasNext();)
        parts << it.next().captured();
    for (qsizetype i = 0; i < parts.size(); ++i) {
        const QString& part = parts.at(i);
        if (part.at(0).isSpace()) {
            blank(part, part == QLatin1String(" ") && i > 0 && i + 1 < parts.size() && namesAFigure(parts.at(i - 1))
                            && startsAFigure(parts.at(i + 1)));
            continue;
        }
        const bool breakable = part.size() > kBreakableWord;
        for (const char32_t c : part.toUcs4()) {
            After after = After::nothing;
            if (breakable && (c == U'/' || c == U'\\' || c == U'_'))
                after = After::mayBreak;
            else if (!breakable && (c == U'/' || c == U'-' || c == U'\\'))
                after = After::joined;
            character(c, after);
        }
    }
}

QString afterText(After after)
{
    return after == After::mayBreak ? QString(QChar(0x200B)) : after == After::joined ? QString(QChar(0x2060)) : QString();
}

} // namespace

QString messageHtml(const QString& message, int pixelSize)
{
    static const QHash<char32_t, char16_t> pictographs = {{U'🎉', celebration}, {U'✔', checkCircle}, {U'✓', check}, {U'⚠', warning},
                                                          {U'📝', editNote}, {U'🔍', search}};
    QString html;
    eachPiece(
        message,
        [&html](const QString& blank, bool keepTogether) {
            if (keepTogether) {
                html += QStringLiteral("&nbsp;");
                return;
            }
            for (const QChar c : blank)
                html += c == QLatin1Char('\n') ? QStringLiteral("<br>") : QString(c);
        },
        [&html, pixelSize](char32_t c, After after) {
            if (const auto it = pictographs.constFind(c); it != pictographs.constEnd())
                html += Icons::html(it.value(), pixelSize);
            else
                html += QString::fromUcs4(&c, 1).toHtmlEscaped();
            html += afterText(after);
        });
    return html;
}

QString messageLine(const QString& message)
{
    QString text;
    eachPiece(
        message, [&text](const QString&, bool keepTogether) { text += keepTogether ? QChar(0x00A0) : QLatin1Char(' '); },
        [&text](char32_t c, After after) { text += QString::fromUcs4(&c, 1) + afterText(after); });
    return text;
}

QString messageText(const QString& message)
{
    QString text;
    eachPiece(
        message, [&text](const QString& blank, bool keepTogether) { text += keepTogether ? QString(QChar(0x00A0)) : blank; },
        [&text](char32_t c, After after) { text += QString::fromUcs4(&c, 1) + afterText(after); });
    return text;
}

namespace {
QPixmap glyph(char16_t icon, const QColor& color, int pixelSize)
{
    const qreal dpr = qGuiApp ? qGuiApp->devicePixelRatio() : 1.0;
    QPixmap pixmap(QSize(pixelSize, pixelSize) * dpr);
    pixmap.setDevicePixelRatio(dpr);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setFont(font(pixelSize));
    painter.setPen(color);
    painter.drawText(QRect(0, 0, pixelSize, pixelSize), Qt::AlignCenter, text(icon));
    return pixmap;
}
} // namespace

QIcon icon(char16_t icon, const QColor& color, int pixelSize, const QColor& checkedColor)
{
    QIcon result(glyph(icon, color, pixelSize));
    if (checkedColor.isValid())
        result.addPixmap(glyph(icon, checkedColor, pixelSize), QIcon::Normal, QIcon::On);
    return result;
}

} // namespace Icons
