#pragma once

#include "model/update_info.h"

#include <QDialog>
#include <functional>

class QPushButton;

// The offer of a newer version: what it brings, "REJECT & POSTPONE" (not for a mandatory update) and "UPDATE NOW",
// which opens the download window over the same window without waiting for it.
class UpdatePromptDialog : public QDialog {
    Q_OBJECT
public:
    explicit UpdatePromptDialog(const UpdateInfo& info, QWidget* parent = nullptr);

    QPushButton* postponeButton() const { return _postpone; }
    QPushButton* updateButton() const { return _update; }

    // A mandatory update cannot be dismissed (Escape does nothing).
    void reject() override;

private:
    void _updateNow();

    UpdateInfo _info;
    QPushButton* _postpone = nullptr;
    QPushButton* _update = nullptr;
};

// Shows the offer over `context`; `closed` runs when the user has answered. "UPDATE NOW" opens the download window
// without waiting for it.
void showUpdateNotificationPrompt(QWidget* context, const UpdateInfo& info, std::function<void()> closed);
