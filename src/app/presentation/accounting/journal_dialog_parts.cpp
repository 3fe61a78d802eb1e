#include "presentation/accounting/journal_dialog_parts.h"

#include "presentation/widgets/icons.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

namespace JournalDialogParts {

QHBoxLayout* titleStrip(QDialog* dialog, char16_t icon, const QString& title, const QString& subtitle)
{
    auto* strip = new QHBoxLayout;
    auto* glyph = new QLabel(Icons::text(icon), dialog);
    glyph->setStyleSheet(Icons::style(24));
    strip->addWidget(glyph);
    auto* texts = new QVBoxLayout;
    auto* heading = new QLabel(title, dialog);
    heading->setStyleSheet(QStringLiteral("font-weight: bold; font-size: 15px; color: #0f172a;"));
    texts->addWidget(heading);
    if (!subtitle.isEmpty()) {
        auto* under = new QLabel(subtitle, dialog);
        under->setStyleSheet(QStringLiteral("color: #64748b;"));
        texts->addWidget(under);
    }
    strip->addLayout(texts, 1);
    auto* close = new QToolButton(dialog);
    close->setText(Icons::text(Icons::close));
    close->setStyleSheet(Icons::style(20));
    close->setToolTip(QStringLiteral("Close"));
    close->setAutoRaise(true);
    QObject::connect(close, &QToolButton::clicked, dialog, &QDialog::reject);
    strip->addWidget(close);
    return strip;
}

QString sideWord(int sign)
{
    return sign == 1 ? QStringLiteral("DEBIT") : QStringLiteral("CREDIT");
}

QString colour(const QColor& c)
{
    return QStringLiteral("color: %1; font-weight: bold;").arg(c.name());
}

} // namespace JournalDialogParts
