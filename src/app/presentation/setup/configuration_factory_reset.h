#pragma once

#include <QDialog>

class FieldMessage;
class QLabel;
class QLineEdit;
class QPushButton;

// The dialog that guards the factory reset: it closes as accepted only once "RESET" is typed.
class FactoryResetDialog : public QDialog {
    Q_OBJECT
public:
    explicit FactoryResetDialog(QWidget* parent = nullptr);
    QLineEdit* keywordField() const { return _keyword; }
    FieldMessage* mismatchLabel() const { return _mismatch; }
    QPushButton* purgeButton() const { return _purge; }

private:
    QLineEdit* _keyword;
    FieldMessage* _mismatch;
    QPushButton* _purge;
};
