#pragma once

#include "model/update_info.h"

#include <QDialog>

class QLabel;
class QProgressBar;
class QPushButton;
class QStackedWidget;

// The download window: streams the update package with its progress, then the package is checked and installed.
// It can be closed only from its error view ("CLOSE WINDOW"); the program then goes on with its current version.
class UpdateDownloadModal : public QDialog {
    Q_OBJECT
public:
    struct State {
        double progress = 0.0;
        QString status = QStringLiteral("Connecting to the update server...");
        bool error = false;
        QString errorText;
    };

    UpdateDownloadModal(const QString& packageUrl, const PackageIntegrity& integrity, QWidget* parent = nullptr);

    const State& state() const { return _state; }
    // The progress as the window shows it, e.g. "42.5% COMPLETED".
    QString percentText() const;
    QPushButton* closeButton() const { return _close; }

    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void _setState(const std::function<void(State&)>& change);

    QString _packageUrl;
    PackageIntegrity _integrity;
    bool _started = false;
    State _state;
    QStackedWidget* _views;
    QLabel* _status;
    QProgressBar* _bar;
    QLabel* _percent;
    QLabel* _errorText;
    QPushButton* _close;
};
