#include "presentation/jobs/service_charges_screen.h"

#include "presentation/framework/app_navigator.h"
#include "presentation/services/service_document_layout.h"
#include "presentation/services/service_workspace_panel.h"
#include "presentation/shell/screen_registry.h"
#include "presentation/widgets/date_picker_dialog.h"
#include "presentation/widgets/return_desk_widgets.h"
#include "presentation/widgets/screen_parts.h"

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

JobCardPickDialog::JobCardPickDialog(ServiceChargesScreenState& state, QWidget* parent)
    : QDialog(parent), _state(state), _search(new QLineEdit(this)), _list(new QListWidget(this)),
      _empty(new QLabel(QStringLiteral("No matching Job Cards found."), this))
{
    setWindowTitle(QStringLiteral("Select Target Job Card Reference"));
    resize(500, 450);
    auto* layout = new QVBoxLayout(this);
    auto* title = new QLabel(QStringLiteral("Select Target Job Card Reference"));
    title->setStyleSheet(QStringLiteral("font-weight: bold; font-size: 15px;"));
    layout->addWidget(title);
    _search->setPlaceholderText(QStringLiteral("Search by Job # or Project Title..."));
    _search->setClearButtonEnabled(true);
    layout->addWidget(_search);
    _list->setStyleSheet(QStringLiteral("QListWidget::item { border-bottom: 1px solid #e2e8f0; }"
                                        "QListWidget::item:selected { background: #dbeafe; }"));
    _list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    layout->addWidget(_list, 1);
    _empty->setAlignment(Qt::AlignCenter);
    _empty->setStyleSheet(QStringLiteral("color: #64748b;"));
    layout->addWidget(_empty, 1);
    connect(_search, &QLineEdit::textChanged, this, &JobCardPickDialog::refill);
    connect(_list, &QListWidget::itemActivated, this, [this](QListWidgetItem* item) {
        _state.selectJob(_shown.value(_list->row(item)));
        accept();
    });
    connect(_list, &QListWidget::itemClicked, _list, &QListWidget::itemActivated);
    // Enter in the search field picks the highlighted job card.
    connect(_search, &QLineEdit::returnPressed, this, [this] {
        if (_list->currentItem())
            emit _list->itemActivated(_list->currentItem());
    });
    refill();
}

void JobCardPickDialog::refill()
{
    _shown = _state.filterJobs(_search->text());
    _list->clear();
    for (const QVariantMap& job : _shown) {
        auto* item = new QListWidgetItem(_list);
        auto* label = new QLabel(QStringLiteral("<span style=\"font-family: monospace; font-weight: bold;\">%1</span><br>"
                                                "<span style=\"color: #475569;\">%2</span>")
                                     .arg(job.value(QStringLiteral("job_no")).toString().toHtmlEscaped(),
                                          QStringLiteral("Title: %1 | Cust Code: %2")
                                              .arg(job.value(QStringLiteral("job_title")).toString(),
                                                   job.value(QStringLiteral("customer_code")).toString())
                                              .toHtmlEscaped()));
        label->setWordWrap(true);
        label->setContentsMargins(6, 4, 6, 4);
        label->setAttribute(Qt::WA_TransparentForMouseEvents);
        item->setSizeHint(label->sizeHint() + QSize(0, 8));
        _list->setItemWidget(item, label);
    }
    _list->setVisible(!_shown.isEmpty());
    _empty->setVisible(_shown.isEmpty());
    if (!_shown.isEmpty())
        _list->setCurrentRow(0);
}

ServiceChargesScreen::ServiceChargesScreen(QWidget* parent)
    : QWidget(parent), _report([this](ToastType type, const QString& message) {
          _layout->messageBar()->showMessage(type, message);
      })
{
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(dashboardTitleBar(this, QStringLiteral("SERVICE CHARGES ENTRY")));
    _body = new QStackedWidget;
    _body->addWidget(busyPage(_body));
    _layout = new ServiceDocumentLayout(_state.document(), nullptr, _body);
    _body->addWidget(_layout);
    layout->addWidget(_body, 1);
    _state.setUserReport(&_report);

    ServiceWorkspacePanel* workspace = _layout->workspace();
    connect(workspace, &ServiceWorkspacePanel::saveRequested, this, [this] { _state._commitServiceVoucherTransaction(); });
    connect(workspace, &ServiceWorkspacePanel::printRequested, this, [this] { _state._executePrintLogMapping(this); });
    connect(workspace, &ServiceWorkspacePanel::newRequested, this, [this] { _state.startNew(); });
    connect(workspace, &ServiceWorkspacePanel::jobCardRequested, this, &ServiceChargesScreen::_openJobCardSearchSelectionModal);
    connect(workspace, &ServiceWorkspacePanel::postingDateRequested, this, &ServiceChargesScreen::pickPostingDate);
    connect(&_state, &ServiceChargesScreenState::changed, this, &ServiceChargesScreen::refresh);
    addScreenKey(this, QKeySequence(Qt::Key_Escape), [this] { AppNavigator::close(this); });
    refresh();
}

void ServiceChargesScreen::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (_started)
        return;
    _started = true;
    _state._bootstrapServiceChargesEngine();
}

void ServiceChargesScreen::refresh()
{
    _body->setCurrentIndex(_state.isBusy() ? 0 : 1);
    _layout->workspace()->saveButton()->setEnabled(!_state.isBusy());
}

void ServiceChargesScreen::_openJobCardSearchSelectionModal()
{
    JobCardPickDialog dialog(_state, this);
    dialog.exec();
}

void ServiceChargesScreen::pickPostingDate()
{
    DatePickerDialog dialog(this, QStringLiteral("Posting Date"), _state.document().postingDate(), QDate(2025, 1, 1), QDate(2035, 1, 1));
    if (dialog.exec() == QDialog::Accepted)
        _state.document().setPostingDate(dialog.selectedDate());
}

QUARVO_REGISTER_SCREEN(ServiceChargesScreen);
