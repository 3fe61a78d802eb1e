/*
 * Makes the small styled widgets that the configuration pages and dialogs share, so that their
 * colours and spacing are set in one place. The functions keep no state: each returns a new widget
 * owned by the parent passed in, or styles the one it is given.
 */
#include "presentation/setup/configuration_screen_parts.h"

#include "presentation/widgets/icons.h"

#include <QAction>
#include <QCheckBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace ConfigurationParts {

QLabel* sectionHeading(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setStyleSheet(QStringLiteral("font-weight: bold; font-size: 13px; color: #0f172a; letter-spacing: 1px;"));
    return label;
}

QLabel* note(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    // Wrapping lets a long explanation grow downwards instead of widening the page.
    label->setWordWrap(true);
    label->setStyleSheet(QStringLiteral("color: #64748b;"));
    return label;
}

QFrame* line(QFrame::Shape shape, QWidget* parent)
{
    auto* frame = new QFrame(parent);
    frame->setFrameShape(shape);
    frame->setStyleSheet(QStringLiteral("color: #e2e8f0;"));
    return frame;
}

QString redButtonStyle()
{
    return QStringLiteral("QPushButton { background: %1; color: white; font-weight: bold; padding: 8px 18px; border-radius: 4px; }"
                          "QPushButton:focus { outline: 2px solid #f59e0b; }").arg(kRed);
}

QCheckBox* switchBox(const QString& caption, const QString& explanation, QVBoxLayout* into, QWidget* parent)
{
    auto* box = new QCheckBox(caption, parent);
    box->setStyleSheet(QStringLiteral("QCheckBox { font-weight: bold; }"));
    into->addWidget(box);
    // Without an explanation no empty label is added, which would leave a gap in the layout.
    if (!explanation.isEmpty())
        into->addWidget(note(explanation, parent));
    return box;
}

QVBoxLayout* dialogFrame(QDialog* dialog, char16_t icon, const QString& colour, const QString& title)
{
    dialog->setModal(true);
    dialog->setWindowTitle(title);
    auto* layout = new QVBoxLayout(dialog);
    // The heading is rich text, so the title is escaped: an ampersand or angle bracket in it would
    // otherwise be read as markup. The window title above is plain text and takes it unchanged.
    auto* heading = new QLabel(Icons::html(icon, 22, QColor(colour)) + QStringLiteral("&nbsp;<b>%1</b>").arg(title.toHtmlEscaped()), dialog);
    heading->setStyleSheet(QStringLiteral("color: %1; font-size: 16px;").arg(colour));
    layout->addWidget(heading);
    return layout;
}

void markReadOnly(QLineEdit* edit, const QString& why)
{
    // Read-only rather than disabled: the text can still be selected and copied.
    edit->setReadOnly(true);
    edit->setToolTip(why);
    edit->setStyleSheet(QStringLiteral("QLineEdit { background: #f1f5f9; color: #475569; border: 1px solid #e2e8f0; }"));
    if (edit->actions().isEmpty())
        edit->addAction(Icons::icon(Icons::lock, kSlate), QLineEdit::TrailingPosition)->setToolTip(why);
}

} // namespace ConfigurationParts
