/*
 * Shows the progress of an update download in a modal window and starts that download when the
 * window first appears. The update manager reports through callbacks, and each of them changes the
 * state through _setState(), which then redraws the whole window. One of two views is visible:
 * progress, or an error with a close button. The error flag decides both which view is shown and
 * whether the window may be dismissed.
 */
#include "presentation/shell/update_download_modal.h"

#include "services/update_manager.h"
#include "presentation/widgets/icons.h"
#include "presentation/framework/screen_parts.h"

#include <QFrame>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

// Only builds the window and keeps the package details; the download waits for showEvent(). The
// normal view must be added before the error view, because _setState() picks them by index 0 and
// 1.
UpdateDownloadModal::UpdateDownloadModal(const QString& packageUrl, const PackageIntegrity& integrity, QWidget* parent)
    : QDialog(parent), _packageUrl(packageUrl), _integrity(integrity), _views(new QStackedWidget), _status(new QLabel),
      _bar(new QProgressBar), _percent(new QLabel), _errorText(new QLabel), _close(new QPushButton(QStringLiteral("CLOSE WINDOW")))
{
    setObjectName(QStringLiteral("updateDownload"));
    setWindowTitle(QStringLiteral("QUARVO UPDATE"));
    setModal(true);
    setFixedWidth(440);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(24, 20, 24, 20);
    auto* header = new QLabel(Icons::html(Icons::systemUpdate, 22, QColor(QStringLiteral("#2563eb"))) + QStringLiteral("&nbsp;&nbsp;QUARVO UPDATE"));
    header->setStyleSheet(QStringLiteral("font-size: 16px; font-weight: bold; color: #0f172a;"));
    column->addWidget(header);
    auto* divider = new QFrame;
    divider->setFrameShape(QFrame::HLine);
    divider->setStyleSheet(QStringLiteral("color: #e2e8f0;"));
    column->addWidget(divider);

    auto* normal = new QWidget;
    auto* normalColumn = new QVBoxLayout(normal);
    normalColumn->setContentsMargins(0, 8, 0, 0);
    _status->setWordWrap(true);
    normalColumn->addWidget(_status);
    _bar->setTextVisible(false);
    _bar->setFixedHeight(8);
    normalColumn->addWidget(_bar);
    _percent->setAlignment(Qt::AlignRight);
    _percent->setStyleSheet(QStringLiteral("color: #475569; font-weight: bold; font-size: 11px;"));
    normalColumn->addWidget(_percent);
    auto* note = new QLabel(Icons::html(Icons::info, 16, QColor(QStringLiteral("#2563eb"))) + QStringLiteral("&nbsp;")
                            + QStringLiteral("Once the download is complete, Quarvo will close and reopen automatically. Please wait."));
    note->setWordWrap(true);
    note->setStyleSheet(QStringLiteral("background: #eff6ff; color: #1e3a8a; border-radius: 6px; padding: 8px;"));
    normalColumn->addWidget(note);
    _views->addWidget(normal);

    auto* failed = new QWidget;
    auto* failedColumn = new QVBoxLayout(failed);
    failedColumn->setContentsMargins(0, 8, 0, 0);
    auto* panel = new QFrame;
    panel->setObjectName(QStringLiteral("updateErrorPanel"));
    panel->setStyleSheet(QStringLiteral("#updateErrorPanel { background: #fef2f2; border: 1px solid #fca5a5; border-radius: 6px; }"));
    auto* panelColumn = new QVBoxLayout(panel);
    auto* heading = new QLabel(Icons::html(Icons::errorIcon, 18, QColor(QStringLiteral("#dc2626"))) + QStringLiteral("&nbsp;UPDATE ERROR"));
    heading->setStyleSheet(QStringLiteral("color: #b91c1c; font-weight: bold;"));
    panelColumn->addWidget(heading);
    _errorText->setWordWrap(true);
    _errorText->setTextInteractionFlags(Qt::TextSelectableByMouse);
    _errorText->setStyleSheet(QStringLiteral("color: #7f1d1d;"));
    panelColumn->addWidget(_errorText);
    failedColumn->addWidget(panel);
    _close->setStyleSheet(primaryButtonStyle());
    // Calls the base version directly, so the button closes the window without passing through the
    // check in this class's reject().
    connect(_close, &QPushButton::clicked, this, [this] { QDialog::reject(); });
    failedColumn->addWidget(_close, 0, Qt::AlignRight);
    _views->addWidget(failed);
    column->addWidget(_views);
    // A change that does nothing, used to draw the initial state through the same path as later
    // updates.
    _setState([](State&) {});
}

// Progress is a fraction, so 0.4567 reads "45.7% COMPLETED".
QString UpdateDownloadModal::percentText() const
{
    return QStringLiteral("%1% COMPLETED").arg(QString::number(_state.progress * 100.0, 'f', 1));
}

// Escape and the window's own close button both end up here through QDialog. Until an error is set
// the call does nothing, which keeps the window open during the download.
void UpdateDownloadModal::reject()
{
    // Only the error view's button closes the window.
    if (_state.error)
        QDialog::reject();
}

void UpdateDownloadModal::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // A window can receive several show events, for example when it is hidden and shown again.
    // Without this flag each of them would start another download.
    if (_started)
        return;
    _started = true;
    UpdateManager::DownloadCallbacks callbacks;
    // None of the callbacks sets error back to false, so once the error view appears, later
    // progress or status reports do not bring the normal view back.
    callbacks.error = [this](const QString& text) { _setState([&](State& s) { s.error = true; s.errorText = text; }); };
    callbacks.progress = [this](double value) { _setState([&](State& s) { s.progress = value; }); };
    callbacks.status = [this](const QString& text) { _setState([&](State& s) { s.status = text; }); };
    // Installing did not end the program: say so, so the window can be closed.
    callbacks.completed = [this](const QString& reason) {
        _setState([&reason](State& s) {
            s.error = true;
            s.errorText = QStringLiteral("The update could not be installed. Quarvo goes on with its current version.\n")
                + reason;
        });
    };
    UpdateManager::instance().initializeStreamingDownloadPipeline(this, _packageUrl, _integrity, callbacks);
}

// Applies the change first and then rewrites every widget from the state, so the text, bar and
// view cannot disagree.
void UpdateDownloadModal::_setState(const std::function<void(State&)>& change)
{
    change(_state);
    _status->setText(_state.status);
    // A range of 0 to 0 makes Qt show a busy indicator, used until the first real progress
    // arrives.
    if (_state.progress <= 0.0) {
        _bar->setRange(0, 0);
    } else {
        // The range has to be restored after the busy state. A scale of 1000 gives steps of a
        // tenth of a percent: 0.4567 becomes 456, as the conversion cuts off the rest.
        _bar->setRange(0, 1000);
        _bar->setValue(int(_state.progress * 1000));
    }
    _percent->setText(percentText());
    _errorText->setText(_state.errorText);
    // The view is switched before the focus is set, since the close button lies on the error view
    // and is hidden until then.
    _views->setCurrentIndex(_state.error ? 1 : 0);
    if (_state.error)
        _close->setFocus();
}
