/*
 * Supplies the parts that journal dialogs have in common: title strip, button row, Enter shortcuts
 * and small style texts. The widgets are children of the dialog and are destroyed with it.
 * titledDialog comes first, as it installs the dialog's main layout, which the caller then fills.
 * The action button is returned unconnected, so the caller ties both it and applyOnEnter to its
 * own apply.
 */
#include "presentation/accounting/journal_dialog_parts.h"

#include "presentation/accounting/voucher_screen_frame.h"
#include "presentation/framework/key_focus.h"
#include "presentation/widgets/icons.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QShortcut>
#include <QToolButton>
#include <QVBoxLayout>

namespace JournalDialogParts {

QVBoxLayout* titledDialog(QDialog* dialog, const QSize& size, char16_t icon, const QString& title, const QString& subtitle)
{
    dialog->setModal(true);
    dialog->setWindowTitle(title);
    dialog->resize(size);
    // Built on the dialog, this becomes its only top-level layout, so the function is meant to be
    // called once per dialog.
    auto* layout = new QVBoxLayout(dialog);
    auto* strip = new QHBoxLayout;
    auto* glyph = new QLabel(Icons::text(icon), dialog);
    glyph->setStyleSheet(Icons::style(24));
    strip->addWidget(glyph);
    auto* texts = new QVBoxLayout;
    texts->addWidget(boldHeading(title, 15, dialog));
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
    // reject is virtual, so a dialog that overrides it, for instance to ask before dropping
    // changes, is also asked here.
    QObject::connect(close, &QToolButton::clicked, dialog, &QDialog::reject);
    KeyFocus::leaving(close);
    strip->addWidget(close);
    layout->addLayout(strip);
    return layout;
}

void applyOnEnter(QDialog* dialog, std::function<void()> apply)
{
    // Return and the keypad's Enter are separate keys in Qt, so each needs its own shortcut.
    for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Enter}) {
        auto* enter = new QShortcut(QKeySequence(key), dialog);
        enter->setContext(Qt::WindowShortcut);
        QObject::connect(enter, &QShortcut::activated, dialog, apply);
    }
}

QString darkButtonStyle()
{
    return QStringLiteral("QPushButton { background: #0f172a; color: white; font-weight: bold; padding: 6px 14px; }");
}

QPushButton* addCancelAndAction(QDialog* dialog, QHBoxLayout* row, const QString& action)
{
    auto* cancel = new QPushButton(QStringLiteral("CANCEL"), dialog);
    KeyFocus::leaving(cancel);
    auto* button = new QPushButton(action, dialog);
    button->setAutoDefault(false);
    button->setStyleSheet(darkButtonStyle());
    row->addWidget(cancel);
    row->addWidget(button);
    QObject::connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
    return button;
}

QString sideWord(int sign)
{
    // As elsewhere in these dialogs, a sign other than 1 counts as credit.
    return sign == 1 ? QStringLiteral("DEBIT") : QStringLiteral("CREDIT");
}

QString colour(const QColor& c)
{
    return QStringLiteral("color: %1; font-weight: bold;").arg(c.name());
}

} // namespace JournalDialogParts
