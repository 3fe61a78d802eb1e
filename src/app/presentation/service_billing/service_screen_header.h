#pragma once

#include "presentation/framework/lookup/lookup_column.h"
#include "presentation/widgets/elided_label.h"

#include <QWidget>
#include <functional>
#include <initializer_list>
#include <utility>

class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QVBoxLayout;
class ServiceScreenFrame;
class ServiceScreenState;

// The header of the service quotation, delivery order and invoice screens: a row of tiles (the document's date,
// which opens the date picker, its number, and the target the document is for, which opens the screen's picker; two,
// two and four parts wide), then the rows of fields the screen adds below.
class ServiceScreenHeader : public QWidget {
    Q_OBJECT
public:
    struct Tiles {
        QString date;
        QString number;
        char16_t targetIcon;
        QString target;
    };

    ServiceScreenHeader(ServiceScreenFrame& screen, const Tiles& captions, std::function<void()> pickTarget);

    ElidedLabel* numberValue() const { return _numberValue; }
    ElidedLabel* targetValue() const { return _targetValue; }

    // The white-on-blue import button at the end of the tiles.
    QPushButton* addImportButton(const QString& caption);
    // A line edit with `hint` as its placeholder.
    QLineEdit* field(const QString& hint);
    // A row below the tiles, for the screen to fill.
    QHBoxLayout* addRow();
    // The references row of the quotation and the delivery order: "Ref. Doc No." (typed into the state), "Ref. Doc
    // Date" (picked), "Contact Person" and "Contact Number" (dialable), equally wide; the contacts go to the setters.
    struct References {
        QLineEdit* number;
        QLineEdit* date;
        QLineEdit* contactPerson;
        QLineEdit* contactNumber;
    };
    void addReferences(ServiceScreenState& state, std::function<void(const QString&)> setContactPerson,
                       std::function<void(const QString&)> setContactNumber);
    // The references row (all null without one).
    const References& references() const { return _references; }
    // The state's reference number and date and these contacts in the references row, as showTexts does.
    void showReferences(const ServiceScreenState& state, const QString& contactPerson, const QString& contactNumber);

    // The date (dd-MMM-yyyy) and number of the state's document and the target's text on their tiles.
    void showDocument(const ServiceScreenState& state, const QString& target);
    // Each field takes its value unless it shows it already (so that typing keeps its cursor), shown from its start.
    static void showTexts(std::initializer_list<std::pair<QLineEdit*, QString>> fields);

private:
    ServiceScreenFrame& _screen;
    QVBoxLayout* _layout;
    QHBoxLayout* _tiles;
    ElidedLabel* _dateValue = nullptr;
    ElidedLabel* _numberValue = nullptr;
    ElidedLabel* _targetValue = nullptr;
    References _references{};
};

// OPEN on a service screen: the stored documents of the state's type, numbered, dated, with their customer (and
// job where asked) and amount in the company's currency. With `none` an empty history is told in red instead; a
// history that cannot be read is reported by the state. The picked id goes to `load` while the screen lives.
struct ServiceHistoryView {
    QString failurePrefix{};
    QString none{};
    QString title{};
    QString number{};
    QString date{};
    QString job{}; // empty: no job column
    QString customer{};
    QString amount{};
    bool conversionStatus = false;
};
void openServiceHistory(QWidget* screen, const ServiceScreenState& state, const ServiceHistoryView& view,
                        std::function<void(qint64 id)> load);
