/*
 * Assembles the manager's dialogs from the inside out: button() and wrapped() make the parts,
 * dialogPanel() lays them out, and dialogOf() sizes the panel and puts it in an overlay.
 * confirmation() runs that whole chain for a yes or no question. Opening the dialog and handling
 * its result stay with the caller.
 */
#include "presentation/shell/company_manager_parts.h"

#include "presentation/framework/desktop/overlay_dialog.h"
#include "presentation/widgets/field_message.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace CompanyManagerParts {

// A push button inside a QDialog becomes auto-default by itself, so this has to be switched off
// explicitly.
QPushButton* button(const QString& text, const QString& style)
{
    auto* b = new QPushButton(text);
    b->setAutoDefault(false);
    b->setDefault(false);
    if (!style.isEmpty())
        b->setStyleSheet(style);
    return b;
}

// The layouts make the panel the parent of the heading, the body and the buttons, so callers need
// not delete them. The buttons keep the order of the list, left to right.
QFrame* dialogPanel(const QString& title, QWidget* body, const QList<QPushButton*>& buttons)
{
    auto* panel = new QFrame;
    panel->setObjectName(QStringLiteral("dialogPanel"));
    panel->setStyleSheet(QStringLiteral("#dialogPanel { background: white; border-radius: 12px; }"));
    auto* heading = new QLabel(title);
    heading->setStyleSheet(QStringLiteral("font-size: 18px; font-weight: bold; color: #1f2937;"));
    auto* row = new QHBoxLayout;
    row->addStretch();
    for (QPushButton* b : buttons)
        row->addWidget(b);
    auto* column = new QVBoxLayout(panel);
    column->setContentsMargins(24, 20, 24, 20);
    column->setSpacing(14);
    column->addWidget(heading);
    column->addWidget(body);
    column->addLayout(row);
    return panel;
}

OverlayDialog* dialogOf(QWidget* context, QFrame* panel, int width, bool dismissible, const QString& name)
{
    panel->setFixedWidth(width);
    // As high as its wrapped texts need at that width (in their own fonts, once styled), which the size hint alone
    // underestimates.
    panel->ensurePolished();
    // heightForWidth gives -1 when nothing in the panel wraps; the size hint then decides.
    const int height = qMax(panel->sizeHint().height(), panel->heightForWidth(width));
    auto* dialog = new OverlayDialog(context, panel, QSize(width, height), dismissible);
    dialog->setObjectName(name);
    return dialog;
}

QLabel* wrapped(const QString& text, const QString& style)
{
    auto* label = new QLabel(text);
    label->setWordWrap(true);
    label->setStyleSheet(style);
    return label;
}

// The dialog comes back unopened with both buttons connected, so callers only call openWith and
// read the result. Cancel is returned as well so that it can be given the focus.
Confirmation confirmation(QWidget* context, const QString& title, const QString& question, const QString& textName,
                          const QString& action, int width, const QString& name)
{
    QLabel* text = wrapped(question, QStringLiteral("color: #1f2937;"));
    text->setObjectName(textName);
    QPushButton* cancel = button(QStringLiteral("Cancel"));
    QPushButton* confirm = button(action, kDanger);
    OverlayDialog* dialog = dialogOf(context, dialogPanel(title, text, {cancel, confirm}), width, true, name);
    QObject::connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
    QObject::connect(confirm, &QPushButton::clicked, dialog, &QDialog::accept);
    return {dialog, cancel};
}

FieldMessage* fieldMessage(int lines)
{
    // The restore dialog asks for three lines, since its message carries an error text.
    auto* label = new FieldMessage(nullptr, lines);
    label->setObjectName(QStringLiteral("fieldMessage"));
    label->setStyleSheet(QStringLiteral("color: #d32f2f; font-size: 12px;"));
    return label;
}

} // namespace CompanyManagerParts
