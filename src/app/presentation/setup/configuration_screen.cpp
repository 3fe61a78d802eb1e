/*
 * Builds the tabbed configuration form and keeps it in step with a ConfigurationScreenState, which
 * holds the values, checks them and stores them. Typing and clicks go from the widgets into the
 * state; the state answers with its changed signal, and _syncFromState then copies the whole state
 * back into the widgets. The constructor wires both directions, sets a guard for leaving with
 * pending edits and queues the load for the next turn of the event loop. The pages have to be
 * built before the first sync, which uses their widgets without checking for null.
 */
#include "presentation/setup/configuration_screen.h"
#include "presentation/widgets/text_limit.h"
#include "presentation/framework/key_focus.h"
#include "presentation/widgets/field_message.h"
#include "core/tax_regime.h"

#include "presentation/framework/app_navigator.h"
#include "presentation/framework/leave_guard.h"
#include "presentation/setup/configuration_screen_parts.h"
#include "presentation/shell/screen_registry.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTabBar>
#include <QVBoxLayout>

QUARVO_REGISTER_SCREEN(ConfigurationScreen);

using namespace ConfigurationParts;

namespace {

// A file dialog of the program's own, sized to fit inside the window it is opened over.
QString pickFile(QWidget* owner, const QString& title, const QString& filter, QFileDialog::FileMode mode)
{
    // The empty directory argument leaves the starting folder to Qt. A cancelled dialog gives an
    // empty string, which the state's pick handlers take as "nothing chosen".
    QFileDialog dialog(owner, title, {}, filter);
    dialog.setFileMode(mode);
    if (mode == QFileDialog::Directory)
        dialog.setOption(QFileDialog::ShowDirsOnly);
    // The room is the part of the owner's window that lies on the available screen area, so a
    // window hanging over the screen's edge does not pull the dialog out of sight.
    QRect room = owner->window()->geometry();
    if (const QScreen* screen = owner->screen())
        room = room.intersected(screen->availableGeometry());
    // The order matters: first cut to the room less 48 pixels, then raised to the minimum, so the
    // minimum wins in a tiny window. A room of 800x500 gives 752x452, one of 1400x900 gives the
    // full 860x540, and one of 300x200 gives 320x240, larger than the room itself.
    const QSize size = QSize(860, 540).boundedTo(room.size() - QSize(48, 48)).expandedTo(QSize(320, 240));
    dialog.resize(size);
    dialog.move(room.center() - QPoint(size.width() / 2, size.height() / 2));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().constFirst();
}

// A text set from the company's values shows its start (a long address is read from its beginning); in the field the
// person is typing in, the cursor stays where it was.
void setTextKeepingCursor(QLineEdit* edit, const QString& text)
{
    // Setting an equal text would still move the cursor, and this runs for each bound field on
    // every sync, also while the person is typing.
    if (edit->text() == text)
        return;
    // The cursor is read before setText, which moves it to the end. A focused field gets it back,
    // cut to the new length: cursor 5 in a text that shrinks to 3 characters lands at 3.
    const int cursor = edit->cursorPosition();
    edit->setText(text);
    edit->setCursorPosition(edit->hasFocus() ? qMin(cursor, int(text.size())) : 0);
}

} // namespace

// Builds the form, connects it to the state and queues the load. Widgets used by _syncFromState
// must exist before the call near the end of this body.
ConfigurationScreen::ConfigurationScreen(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("ConfigurationScreen"));
    // The reporter is handed over before the load is queued, since a failed load already reports
    // through it.
    _state.setUserReport(&_toasts);
    // The pickers are replaceable members, so a caller can swap them after construction; the
    // lambdas here are only the defaults.
    pickLogoFile = [](QWidget* owner) {
        return pickFile(owner, QStringLiteral("Select Company Logo Image"), QStringLiteral("Images (*.jpg *.jpeg *.png *.bmp)"),
                        QFileDialog::ExistingFile);
    };
    pickBackupFolder = [](QWidget* owner) {
        return pickFile(owner, QStringLiteral("Select Backup Folder"), {}, QFileDialog::Directory);
    };
    // QCoreApplication::exit only tells the event loop to end: code after the call still runs
    // until control returns to the loop.
    closeApplication = [] { QCoreApplication::exit(0); };

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(dashboardTitleBar(this, QStringLiteral("CONFIGURATION SETTINGS")));
    _tabs = new QTabBar(this);
    _tabs->setObjectName(QStringLiteral("configurationTabs"));
    _tabs->setExpanding(false);
    // The tab index is cast to Tab and back, so this order, the order in which the pages are added
    // to _pages below and the values of the Tab enum must agree. Change one and the others have to
    // follow.
    for (const char* tab : {"COMPANY", "TAX ENGINE", "PRINTING", "BACKUPS"})
        _tabs->addTab(QString::fromLatin1(tab));
    _tabs->setStyleSheet(QStringLiteral("QTabBar::tab { padding: 8px 22px; font-weight: bold; }"
                                        "QTabBar::tab:selected { color: #1d4ed8; border-bottom: 3px solid #1d4ed8; }"));
    layout->addWidget(_tabs);

    _body = new QStackedWidget(this);
    // The busy page must stay at index 0 and the form at index 1: _syncFromState picks between
    // them by number from isLoading.
    _body->addWidget(busyPage(_body));
    auto* content = new QWidget(_body);
    auto* contentLayout = new QVBoxLayout(content);
    contentLayout->setContentsMargins(0, 0, 0, 0);
    // After a failed load the form holds no stored values: it says why and takes no edits, and COMMIT stays off.
    _loadFailure = new QLabel(content);
    _loadFailure->setObjectName(QStringLiteral("loadFailure"));
    _loadFailure->setWordWrap(true);
    _loadFailure->setStyleSheet(QStringLiteral("background: #fef2f2; color: %1; border: 1px solid %1; border-radius: 6px; "
                                               "padding: 10px; font-weight: bold;").arg(kRed));
    _loadFailure->hide();
    contentLayout->addWidget(_loadFailure);
    auto* scroll = new QScrollArea(content);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* canvas = new QWidget(scroll);
    auto* canvasLayout = new QHBoxLayout(canvas);
    auto* card = new QFrame(canvas);
    card->setObjectName(QStringLiteral("configurationCard"));
    card->setStyleSheet(QStringLiteral("#configurationCard { background: white; border: 1px solid #e2e8f0; border-radius: 8px; }"));
    card->setMaximumWidth(1100);
    auto* cardLayout = new QVBoxLayout(card);
    cardLayout->setContentsMargins(28, 22, 28, 22);
    // Each page is added at the index of its tab. The stack is switched by _syncFromState, not by
    // the tab bar directly.
    _pages = new QStackedWidget(card);
    _pages->addWidget(_buildCompanyProfileTab());
    _pages->addWidget(_buildTaxConfigurationTab());
    _pages->addWidget(_buildPrintAutomationTab());
    _pages->addWidget(_buildDataSecurityTab());
    cardLayout->addWidget(_pages);
    canvasLayout->addWidget(card, 0, Qt::AlignTop | Qt::AlignHCenter);
    scroll->setWidget(canvas);
    contentLayout->addWidget(scroll, 1);

    auto* footer = new QHBoxLayout;
    footer->setContentsMargins(12, 8, 12, 4);
    footer->addStretch();
    _discard = new QPushButton(QStringLiteral("DISCARD MODIFICATIONS"), content);
    _discard->setFlat(true);
    // The doubled ampersand shows as one; a single one would be taken as the marker of a keyboard
    // shortcut.
    _commit = new QPushButton(QStringLiteral("COMMIT && UPDATE MASTER PROFILES"), content);
    _commit->setObjectName(QStringLiteral("commitConfiguration"));
    _commit->setStyleSheet(primaryButtonStyle());
    KeyFocus::leaving(_discard);
    footer->addWidget(_discard);
    footer->addWidget(_commit);
    contentLayout->addLayout(footer);
    _body->addWidget(content);
    layout->addWidget(_body, 1);

    // This fires for clicks, keyboard moves and setCurrentIndex calls alike, so the state hears of
    // a tab change however it came about.
    connect(_tabs, &QTabBar::currentChanged, this, [this](int index) { _state.setCurrentTab(static_cast<Tab>(index)); });
    // A tab clicked: its page, with the keyboard in its first field (never left on a button of the page before).
    connect(_tabs, &QTabBar::tabBarClicked, this, [this](int index) {
        // Qt reports -1 for a click on the bar that hits no tab.
        if (index < 0 || !_tabs->isTabEnabled(index))
            return;
        // Qt announces the click before it changes the tab itself. Changing it here first runs the
        // state and the sync at once, so _pages already shows the new page when the focus is
        // placed.
        _tabs->setCurrentIndex(index);
        if (!KeyFocus::toFirstField(_pages->currentWidget()))
            KeyFocus::toStart(_pages->currentWidget());
    });
    // "DISCARD MODIFICATIONS" leaves as the "Dashboard" button does: edits not committed are asked about first.
    connect(_discard, &QPushButton::clicked, this, [this] { AppNavigator::close(this); });
    // The signal's checked argument is dropped and the result is not needed: the state reports
    // failures itself and asks for the page to close on success.
    connect(_commit, &QPushButton::clicked, this, [this] { _state._saveModifiedConfigurations(); });
    // The state takes its new committed snapshot before it emits this, so a finished commit does
    // not count as pending edits when the page closes.
    connect(&_state, &ConfigurationScreenState::closeRequested, this, [this] { AppNavigator::close(this); });
    connect(&_state, &ConfigurationScreenState::changed, this, &ConfigurationScreen::_syncFromState);
    addScreenKey(this, QKeySequence(Qt::Key_Escape), [this] { AppNavigator::close(this); });
    // Leaving by Escape or the "Dashboard" button with edits not committed asks first.
    LeaveGuard::set(this, [this] {
        if (!_state.hasUncommittedEdits())
            return true;
        if (!LeaveGuard::askToDrop(this, LeaveGuard::entries(0, true)))
            return false;
        // The form keeps its values, but they now count as committed, so a further attempt to
        // leave does not ask again.
        _state.discardEdits();
        return true;
    });

    // Brings the widgets to the state's initial values; later syncs arrive through the changed
    // signal.
    _syncFromState();
    // The load starts once the page is on its way to the screen.
    QMetaObject::invokeMethod(this, [this] { _state._loadAllCurrentSystemData(); }, Qt::QueuedConnection);
}

// Moves only the tab bar. Its currentChanged signal carries the choice to the state, and the sync
// that follows turns the page; asking for the tab already shown sends no signal.
void ConfigurationScreen::showTab(Tab tab)
{
    _tabs->setCurrentIndex(static_cast<int>(tab));
}

// Makes one line edit with its caption and message line and enters all three under the same key,
// by which _syncFromState finds them again. A second call with the same key would replace the
// entries, leaving the earlier widgets without updates.
QWidget* ConfigurationScreen::_field(Text field, const QString& caption, const QString& hint)
{
    auto* edit = new QLineEdit(this);
    edit->setPlaceholderText(hint);
    TextLimit::showStartWhenLeft(edit);
    _edits.insert(field, edit);
    // textEdited fires for the user's typing but not for setText, so values written by
    // _syncFromState do not come back to the state as edits.
    connect(edit, &QLineEdit::textEdited, this, [this, field](const QString& text) { _state.setText(field, text); });
    auto* box = new QWidget(this);
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    QWidget* captionedEdit = captioned(caption, edit, box);
    // Takes the first label directly inside the captioned box. _syncFromState rewrites the
    // captions of the tax number and the bank code through this entry, as their wording depends on
    // the regime.
    _captions.insert(field, captionedEdit->findChild<QLabel*>(QString(), Qt::FindDirectChildrenOnly));
    layout->addWidget(captionedEdit);
    // Two lines of its own: a long message (a folder's path) wraps inside the box and nothing moves when it comes.
    auto* error = new FieldMessage(box, 2);
    _errors.insert(field, error);
    layout->addWidget(error);
    layout->addStretch();
    return box;
}

void ConfigurationScreen::_pickCustomBackupDirectory()
{
    _state.backupFolderPicked(pickBackupFolder(this));
}

// Checks the markup, asks, then runs. The value read at the start is used both in the question and
// in the run, so what is confirmed is what is applied.
void ConfigurationScreen::_triggerBulkPricingRecalculationRoutine()
{
    const std::optional<double> markup = _state.repricingMarkup();
    if (!markup)
        return;
    if (!confirm(this, QStringLiteral("BULK PRICING OVERWRITE"), ConfigurationScreenState::repricingQuestion(*markup),
                 QStringLiteral("RUN GLOBAL RE-PRICE")))
        return;
    _state._runBulkRepricing(*markup);
}

// Copies the state to the widgets in one pass. It is safe to call at any moment after construction
// and holds no values of its own.
void ConfigurationScreen::_syncFromState()
{
    // Setting widgets can emit signals that change the state and lead back here, for example
    // through currentChanged of the tab bar. The flag ends such a nested call at once; the outer
    // pass is already writing the values.
    if (_syncing)
        return;
    _syncing = true;
    _body->setCurrentIndex(_state.isLoading ? 0 : 1);
    for (auto it = _edits.cbegin(); it != _edits.cend(); ++it)
        setTextKeepingCursor(it.value(), _state.text(it.key()));
    // setPlainText resets the cursor and the undo history, so it is called only when the text
    // really differs.
    if (_footerMemo->toPlainText() != _state.text(Text::FooterMemo))
        _footerMemo->setPlainText(_state.text(Text::FooterMemo));
    for (auto it = _errors.cbegin(); it != _errors.cend(); ++it) {
        // Fields without an entry get an empty text, which takes the place of a message from an
        // earlier check.
        it.value()->showMessage(_state.fieldErrors.value(it.key()));
    }
    _tabs->setCurrentIndex(static_cast<int>(_state.currentTab));
    _pages->setCurrentIndex(static_cast<int>(_state.currentTab));

    // findText gives -1 for a stored type the list does not hold, and the box then shows no choice
    // instead of a wrong one.
    _industry->setCurrentIndex(_industry->findText(_state.industryType));
    const QList<std::pair<QString, qint64>> choices = _state.settlementChoices();
    // Refilling drops the selection, so the list is rebuilt only when the number of choices
    // differs; the selection is set again right after, by code and not by position.
    if (_settlement->count() != choices.size()) {
        _settlement->clear();
        for (const auto& [label, code] : choices)
            _settlement->addItem(label, code);
    }
    _settlement->setCurrentIndex(_state.selectedBankCode ? _settlement->findData(*_state.selectedBankCode) : -1);
    // The bank details are stored with the settlement account: without one they would be lost, so they wait for it.
    const bool bankChosen = _state.selectedBankCode.has_value();
    for (Text field : {Text::BankName, Text::BranchName, Text::AccountNumber, Text::Ifsc, Text::AccountHolder, Text::UpiId}) {
        QLineEdit* edit = _edits.value(field);
        edit->setEnabled(bankChosen);
        edit->setToolTip(bankChosen ? QString() : QStringLiteral("Choose the settlement bank first: its details are stored with it."));
    }

    _taxSwitch->setChecked(_state.taxEnabled);
    _regime->setText(ConfigurationScreenState::regimeShown(_state.taxRegime));
    _taxNumberBox->setVisible(_state.taxEnabled);
    _captions.value(Text::TaxNumber)->setText(ConfigurationScreenState::taxNumberLabel(_state.taxRegime));
    _edits.value(Text::TaxNumber)->setPlaceholderText(ConfigurationScreenState::taxNumberHint(_state.taxRegime));
    // The bank's branch code by the regime; a UPI ID only for an Indian company.
    _captions.value(Text::Ifsc)->setText(TaxRegime::bankCodeLabel(_state.taxRegime));
    // The box has no member of its own and is found by its object name, so that name must match
    // the one given where the box is built.
    if (QWidget* upi = findChild<QWidget*>(QStringLiteral("upiIdBox")))
        upi->setVisible(TaxRegime::isIndia(_state.taxRegime));

    _printMode->setCurrentIndex(_printMode->findData(_state.invoicePrintMode));
    _printLayout->setCurrentIndex(_printLayout->findData(_state.printLayout));
    _silentPrint->setChecked(_state.silentAutoPrint);

    const bool busy = _state.isSaving || _state.isBackingUp;
    _loadFailure->setText(_state.loadError ? QStringLiteral("The configuration could not be loaded: %1\nNothing here can be "
                                                            "committed. Close this page and open it again.").arg(*_state.loadError)
                                           : QString());
    _loadFailure->setVisible(_state.loadError.has_value());
    // Qt keeps the children of a disabled widget disabled, so the setEnabled calls below cannot
    // bring back a control on these pages after a failed load. The commit button lies outside them
    // and needs its own condition.
    _pages->setEnabled(!_state.loadError);
    _commit->setEnabled(!busy && !_state.loadError && !_state.isLoading);
    _reprice->setEnabled(!busy);
    _wipe->setEnabled(!_state.isBackingUp);
    _backup->setEnabled(!busy);
    _backup->setText(_state.isBackingUp ? QStringLiteral("BACKUP IN PROGRESS...") : QStringLiteral("CREATE BACKUP NOW"));
    _syncing = false;
}
