#pragma once

#include "presentation/jobs/service_charges_screen_state.h"

#include <QDialog>
#include <QWidget>

class QLabel;
class QLineEdit;
class QListWidget;
class QStackedWidget;
class ServiceDocumentLayout;
struct JobCardPickOptions;

// "SERVICE CHARGES ENTRY": labour on one job card as lines of hours × rate, posted as a labour voucher (the job's
// LABOUR cost, project expenses against workers payable) and printed as a job voucher before posting.
class ServiceChargesScreen : public QWidget {
    Q_OBJECT
public:
    explicit ServiceChargesScreen(QWidget* parent = nullptr);

    ServiceChargesScreenState& state() { return _state; }
    ServiceDocumentLayout* desk() const { return _layout; }

    // The job card picker over the screen's job cards.
    static JobCardPickOptions jobPickOptions(ServiceChargesScreenState& state);
    void _openJobCardSearchSelectionModal();
    void pickPostingDate();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void refresh();

    ServiceChargesScreenState _state;
    QStackedWidget* _body;
    ServiceDocumentLayout* _layout;
    bool _started = false;
};
