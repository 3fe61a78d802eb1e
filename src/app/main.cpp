/*
 * Builds the root view of the application and runs its start-up. quarvo_app_main sets the names,
 * loads the SQLite driver and the fonts, connects the failure toasts and returns a QuarvoApp,
 * whose first page is an AppBootRouter. The router waits for the update check, runs the boot
 * service, pauses and then puts the company manager in place of the start-up screen. These steps
 * are chained by callbacks and timers, so the router may be gone when one of them runs, which is
 * why they hold it through a QPointer.
 */
#include "main.h"

#include "services/service_endpoints.h"

#include "data/company_file/database_helper.h"
#include "presentation/framework/app_style.h"
#include "presentation/framework/app_utils.h"
#include "presentation/framework/desktop_toast.h"
#include "services/application_boot_service.h"
#include "services/update_manager.h"
#include "presentation/shell/update_prompt_dialog.h"
#include "presentation/shell/company_manager_screen.h"
#include "presentation/framework/app_navigator.h"
#include "presentation/framework/window_close.h"
#include "presentation/widgets/icons.h"

#include <QApplication>
#include <QDebug>
#include <QPointer>
#include <QSqlDatabase>
#include <QVBoxLayout>

QuarvoApp::QuarvoApp(QWidget* parent) : QWidget(parent), _pages(new QStackedWidget(this))
{
    setWindowTitle(QStringLiteral("Quarvo"));
    setLocale(QLocale(QLocale::English, QLocale::UnitedStates));
    // The control that has the keyboard is plain to see on every screen.
    AppStyle::apply(this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(_pages, 1);
    // Kept for the toasts a screen has no free place for.
    layout->addWidget(new ToastStrip(this));
    AppNavigator::attach(_pages);
    AppNavigator::setRoot(new AppBootRouter);
    watchWindow();
}

bool QuarvoApp::event(QEvent* event)
{
    // When the host puts the view into its own window, window() changes, and the guard has to move
    // along.
    if (event->type() == QEvent::ParentChange)
        watchWindow();
    return QWidget::event(event);
}

void QuarvoApp::watchWindow()
{
    // Without this check the same window would be guarded again at each call that finds it
    // unchanged.
    if (_window == window())
        return;
    if (_window)
        WindowClose::unguard(_window);
    _window = window();
    // It closes only when no screen keeps unsaved entries, and a dialog that blocks it is asked first.
    WindowClose::guard(_window);
}

QuarvoApp::~QuarvoApp()
{
    if (_window)
        WindowClose::unguard(_window); // the screens it asks go with the view
    // Child widgets would otherwise be deleted by the QWidget destructor, after this body, and the
    // screens would outlive the database connection closed on the next line.
    delete _pages;
    DatabaseHelper::instance().closeCurrentDatabase();
}

StartupScreen::StartupScreen(QWidget* parent) : QWidget(parent), _message(new QLabel), _bar(new QProgressBar)
{
    setAutoFillBackground(true);
    setStyleSheet(QStringLiteral("StartupScreen { background: #0f172a; } QLabel { color: #e2e8f0; }"));
    // A QWidget subclass paints a style sheet background only with this attribute. The selector
    // above matches the class by name, so renaming the class means changing it too.
    setAttribute(Qt::WA_StyledBackground);
    auto* column = new QWidget;
    column->setMaximumWidth(430);
    auto* v = new QVBoxLayout(column);
    auto* title = new QLabel(QStringLiteral("Quarvo"));
    title->setStyleSheet(QStringLiteral("color: white; font-size: 36px; font-weight: bold;"));
    title->setAlignment(Qt::AlignCenter);
    auto* tagline = new QLabel(QStringLiteral("Accounting & Business Solution"));
    tagline->setStyleSheet(QStringLiteral("color: #94a3b8;"));
    tagline->setAlignment(Qt::AlignCenter);
    _message->setAlignment(Qt::AlignCenter);
    _bar->setRange(0, 1000);
    _bar->setTextVisible(false);
    _bar->setFixedHeight(6);
    auto* spinner = new QProgressBar;
    // An empty range turns a progress bar into a busy indicator that moves without a value.
    spinner->setRange(0, 0);
    spinner->setTextVisible(false);
    spinner->setFixedSize(18, 18);
    v->addWidget(title);
    v->addWidget(tagline);
    v->addSpacing(24);
    v->addWidget(_message);
    v->addWidget(_bar);
    v->addWidget(spinner, 0, Qt::AlignHCenter);
    auto* outer = new QVBoxLayout(this);
    outer->addStretch();
    outer->addWidget(column, 0, Qt::AlignHCenter);
    outer->addStretch();
}

void StartupScreen::setStatus(const QString& message, double progress)
{
    _message->setText(message);
    // The bar counts in thousandths: 0.1 becomes 100, and progress() turns it back into 0.1.
    // QProgressBar ignores values outside its range, so callers pass 0 to 1.
    _bar->setValue(static_cast<int>(progress * 1000));
}

QString StartupScreen::message() const
{
    return _message->text();
}

double StartupScreen::progress() const
{
    return _bar->value() / 1000.0;
}

AppBootRouter::AppBootRouter(QWidget* parent)
    : QWidget(parent), _layout(new QStackedLayout(this)), _startup(new StartupScreen)
{
    _layout->addWidget(_startup);
    // Shows the initial values from the member declarations until the first real update a few
    // lines below.
    _startup->setStatus(_statusMessage, _progress);
    _pause.setSingleShot(true);
    _pause.setInterval(150);
    connect(&_pause, &QTimer::timeout, this, &AppBootRouter::finishBoot);
    // The sequence starts once the page is set up and is not awaited by it.
    _updateStartupProgress(ServiceEndpoints::hasUpdateServer()
                               ? QStringLiteral("Checking for application updates...")
                               : QStringLiteral("This build has no update service: no update check is made."),
                           0.1);
    // The zero timer fires from the event loop, after the constructor has returned; with `this` as
    // its context it is dropped if the router is deleted first.
    QTimer::singleShot(0, this, &AppBootRouter::_startApplication);
}

void AppBootRouter::_updateStartupProgress(const QString& message, double value)
{
    _statusMessage = message;
    // Clamped here because setStatus does not do it; the screen, the getters and the signal then
    // all carry the same value.
    _progress = std::clamp(value, 0.0, 1.0);
    _startup->setStatus(_statusMessage, _progress);
    emit progressChanged(_statusMessage, _progress);
}

void AppBootRouter::_startApplication()
{
    QPointer<AppBootRouter> self(this);
    try {
        UpdateManager::instance().checkForUpdates([self](std::optional<UpdateInfo> info) {
            if (!self)
                return;
            if (info) {
                try {
                    showUpdateNotificationPrompt(self, *info, [self] {
                        if (self)
                            self->afterUpdateCheck();
                    });
                    // The prompt continues the sequence when it closes; falling through here would
                    // start the boot a second time.
                    return;
                } catch (const std::exception& e) {
                    // A prompt that cannot be shown does not hold up the start: the failure is
                    // logged and the boot goes on below.
                    qDebug().noquote() << QStringLiteral("Startup update check skipped: %1").arg(QString::fromStdString(e.what()));
                }
            }
            self->afterUpdateCheck();
        });
    } catch (const std::exception& e) {
        // Reached when the check itself throws; the start goes on without it.
        qDebug().noquote() << QStringLiteral("Startup update check skipped: %1").arg(QString::fromStdString(e.what()));
        afterUpdateCheck();
    }
}

void AppBootRouter::afterUpdateCheck()
{
    QPointer<AppBootRouter> self(this);
    ApplicationBootService::boot([self](const QString& message, double value) {
        if (self)
            self->_updateStartupProgress(message, value);
    });
    // The router may have been deleted while the boot service ran, and its members must not be
    // touched then.
    if (!self)
        return;
    _updateStartupProgress(QStringLiteral("Loading company manager..."), 1.0);
    // The single-shot pause of 150 ms returns to the event loop, so the last status can be painted
    // before finishBoot runs.
    _pause.start();
}

void AppBootRouter::finishBoot()
{
    // finishBoot is public and may be called before the timer fires; the flag keeps a second call
    // from adding another company manager.
    if (!_booting)
        return;
    _booting = false;
    auto* manager = new CompanyManagerScreen;
    _layout->addWidget(manager);
    _layout->setCurrentWidget(manager);
}

namespace {

// Receives the application object's handlerFailed signal, which is connected by its name: the host declares it.
class HandlerFailureToasts : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

public slots:
    // The connection is made by signature text, so a change to these parameters is noticed only at
    // run time, when connecting fails.
    void show(const QString& operation, const QString& message)
    {
        Q_UNUSED(operation) // the host has written it to the console
        AppUtils::toastError(nullptr, QStringLiteral("An unexpected error stopped this action: ") + message);
    }
};

} // namespace

void showHandlerFailuresAsToasts(QObject* application)
{
    // Looking for an existing direct child makes repeated calls harmless: a second receiver would
    // show each failure twice.
    if (!application || application->metaObject()->indexOfSignal("handlerFailed(QString,QString)") < 0
        || application->findChild<HandlerFailureToasts*>(QString(), Qt::FindDirectChildrenOnly))
        return;
    // The application object is the parent and deletes the receiver with itself.
    auto* toasts = new HandlerFailureToasts(application);
    QObject::connect(application, SIGNAL(handlerFailed(QString,QString)), toasts, SLOT(show(QString,QString)));
}

extern "C" Q_DECL_EXPORT QWidget* quarvo_app_main(int /*argc*/, char** /*argv*/)
{
    // The command-line arguments are not interpreted by the application.
    if (QCoreApplication::organizationName().isEmpty())
        QCoreApplication::setOrganizationName(QStringLiteral("Holvane"));
    // Set before the view is built, because Qt derives settings and standard data locations from
    // these names.
    QCoreApplication::setApplicationName(QStringLiteral("Quarvo"));
    {
        // Load the SQLite driver on this thread before any database is opened.
        QSqlDatabase probe = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("probe"));
        probe.setDatabaseName(QStringLiteral(":memory:"));
        probe.open();
        probe.close();
    }
    // The probe has to be out of scope by now: Qt warns about a connection that is removed while a
    // QSqlDatabase still refers to it.
    QSqlDatabase::removeDatabase(QStringLiteral("probe"));
    Icons::loadBundledFonts();
    showHandlerFailuresAsToasts(QCoreApplication::instance());
    return new QuarvoApp;
}

#include "main.moc"
