/*
 * Builds a modal window that offers a newer version and turns the user's answer into the next
 * step. showUpdateNotificationPrompt creates the dialog, opens it without blocking and calls
 * `closed` from the finished signal, so control returns to the caller at once. "UPDATE NOW" and
 * the postpone button both end in done(), which emits that signal. For a mandatory update the
 * postpone button is never made and reject() does nothing, which leaves updating as the one answer
 * that closes the window.
 */
#include "presentation/shell/update_prompt_dialog.h"

#include "presentation/shell/update_download_modal.h"
#include "presentation/widgets/icons.h"
#include "presentation/framework/screen_parts.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

QLabel* wrapped(const QString& text, const QString& style = QString())
{
    auto* label = new QLabel(text);
    label->setWordWrap(true);
    label->setStyleSheet(style);
    return label;
}

} // namespace

UpdatePromptDialog::UpdatePromptDialog(const UpdateInfo& info, QWidget* parent) : QDialog(parent), _info(info)
{
    setObjectName(QStringLiteral("updatePrompt"));
    setWindowTitle(info.title.toUpper());
    setModal(true);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(24, 20, 24, 16);
    // The icon is markup, so the label is read as rich text and the title has to be escaped to
    // show characters such as "<" as written.
    auto* title = new QLabel(Icons::html(Icons::systemUpdate, 22, QColor(QStringLiteral("#2563eb"))) + QStringLiteral("&nbsp;&nbsp;")
                             + info.title.toUpper().toHtmlEscaped());
    title->setStyleSheet(QStringLiteral("font-size: 16px; font-weight: bold; color: #0f172a;"));
    column->addWidget(title);

    auto* body = new QWidget;
    body->setFixedWidth(420);
    auto* lines = new QVBoxLayout(body);
    lines->setContentsMargins(0, 8, 0, 8);
    lines->addWidget(wrapped(QStringLiteral("Version : ") + info.version, QStringLiteral("font-weight: bold;")));
    lines->addWidget(wrapped(info.announcement));
    if (!info.changelog.isEmpty())
        lines->addWidget(wrapped(info.changelog, QStringLiteral("font-style: italic; color: #475569;")));
    if (!info.changes.isEmpty()) {
        lines->addSpacing(6);
        lines->addWidget(wrapped(QStringLiteral("WHAT'S NEW"), QStringLiteral("font-weight: bold; color: #0f172a;")));
        for (const QString& change : info.changes) {
            auto* line = wrapped(Icons::html(Icons::check, 14, QColor(QStringLiteral("#16a34a"))) + QStringLiteral("&nbsp;")
                                 + change.toHtmlEscaped());
            // Set outright because each line mixes icon markup with an escaped change.
            line->setTextFormat(Qt::RichText);
            line->setObjectName(QStringLiteral("updateChange"));
            lines->addWidget(line);
        }
    }
    lines->addSpacing(6);
    lines->addWidget(wrapped(QStringLiteral("Database Version : %1").arg(info.databaseVersion), QStringLiteral("color: #475569;")));
    lines->addWidget(wrapped(QStringLiteral("Release Date : ") + info.releaseDate, QStringLiteral("color: #475569;")));
    column->addWidget(body);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    // With a mandatory update _postpone stays null, so a caller of postponeButton() must check it.
    if (!info.mandatory) {
        _postpone = new QPushButton(QStringLiteral("REJECT && POSTPONE"));
        connect(_postpone, &QPushButton::clicked, this, [this] { done(QDialog::Rejected); });
        buttons->addWidget(_postpone);
    }
    _update = new QPushButton(QStringLiteral("UPDATE NOW"));
    _update->setStyleSheet(primaryButtonStyle());
    _update->setDefault(true);
    connect(_update, &QPushButton::clicked, this, &UpdatePromptDialog::_updateNow);
    buttons->addWidget(_update);
    column->addLayout(buttons);
    _update->setFocus();
}

// Escape and the window's close button both arrive here through QDialog, so ignoring the call
// keeps a mandatory offer open.
void UpdatePromptDialog::reject()
{
    if (!_info.mandatory)
        QDialog::reject();
}

void UpdatePromptDialog::_updateNow()
{
    // The parent is the prompt's own parent, not the prompt: the prompt deletes itself on closing
    // and would take a child window with it.
    auto* download = new UpdateDownloadModal(_info.patchUrl, _info.integrity, parentWidget());
    download->setAttribute(Qt::WA_DeleteOnClose);
    download->open();
    // open() has already returned, so finished, and with it `closed`, runs while the download
    // window is still up.
    done(QDialog::Accepted);
}

void showUpdateNotificationPrompt(QWidget* context, const UpdateInfo& info, std::function<void()> closed)
{
    // The top-level window is the parent, so the prompt belongs to the whole window even when
    // `context` is a small widget inside it. A null `context` gives a prompt without a parent.
    auto* prompt = new UpdatePromptDialog(info, context ? context->window() : nullptr);
    prompt->setAttribute(Qt::WA_DeleteOnClose);
    // The result code is dropped: `closed` learns that the user answered, not which answer it was.
    // An empty function is allowed.
    QObject::connect(prompt, &QDialog::finished, prompt, [closed](int) {
        if (closed)
            closed();
    });
    prompt->open();
}
