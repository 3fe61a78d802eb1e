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

} // namespace

QString messageHtml(const QString& message, int pixelSize)
{
    static const QHash<char32_t, char16_t> pictographs = {{U'🎉', celebration}, {U'✔', checkCircle}, {U'✓', check}, {U'⚠', warning},
                                                          {U'📝', editNote}, {U'🔍', search}};
    // Words and the blanks between them, each kept as it was.
    static const QRegularExpression pieces(QStringLiteral("\\s+|\\S+"));
    QStringList parts;
    for (auto it = pieces.globalMatch(message); it.hasNext();)
        parts << it.next().captured();
    QString html;
    for (qsizetype i = 0; i < parts.size(); ++i) {
        const QString& part = parts.at(i);
        if (part.at(0).isSpace()) {
            // A single blank between a currency and its figure does not break.
            const bool keepTogether = part == QLatin1String(" ") && i > 0 && i + 1 < parts.size()
                                      && namesAFigure(parts.at(i - 1)) && startsAFigure(parts.at(i + 1));
            if (keepTogether) {
                html += QStringLiteral("&nbsp;");
                continue;
            }
            for (const QChar c : part)
                html += c == QLatin1Char('\n') ? QStringLiteral("<br>") : QString(c);
            continue;
        }
        const bool breakable = part.size() > kBreakableWord;
        QString word;
        for (const char32_t c : part.toUcs4()) {
            if (const auto it = pictographs.constFind(c); it != pictographs.constEnd())
                word += Icons::html(it.value(), pixelSize);
            else
                word += QString::fromUcs4(&c, 1).toHtmlEscaped();
            if (breakable && (c == U'/' || c == U'\\' || c == U'_'))
                word += QChar(0x200B);
            // A short word holding a separator (a voucher number, a date) stays whole on its line: a word joiner.
            else if (!breakable && (c == U'/' || c == U'-' || c == U'\\'))
                word += QChar(0x2060);
        }
        html += word;
    }
    return html;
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
