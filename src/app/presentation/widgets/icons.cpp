#include "presentation/widgets/icons.h"

#include "core/app_paths.h"

#include <QDir>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QHash>
#include <QPainter>
#include <QPixmap>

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

QString messageHtml(const QString& message, int pixelSize)
{
    static const QHash<char32_t, char16_t> pictographs = {{U'🎉', celebration}, {U'✔', checkCircle}, {U'✓', check}, {U'⚠', warning},
                                                          {U'📝', editNote}, {U'🔍', search}};
    QString html;
    for (const char32_t c : message.toUcs4()) {
        if (const auto it = pictographs.constFind(c); it != pictographs.constEnd())
            html += Icons::html(it.value(), pixelSize);
        else if (c == U'\n')
            html += QStringLiteral("<br>");
        else
            html += QString::fromUcs4(&c, 1).toHtmlEscaped();
        // A folder path or a file name has no blank to break at: it may break after a separator, so that it wraps
        // inside its box rather than running past the edge.
        if (c == U'/' || c == U'\\' || c == U'_')
            html += QChar(0x200B);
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
