/*
 * Shows the registry's companies by name under an error line that stays empty unless the read
 * fails; the constructor ends with a first reload, so the list is filled as soon as the widget
 * exists.
 */
#include "presentation/company_manager_screen.h"

#include "data/app_exception.h"
#include "data/registry_database_helper.h"

#include <QVBoxLayout>

CompanyManagerScreen::CompanyManagerScreen(QWidget* parent)
    : QWidget(parent), _list(new QListWidget), _error(new QLabel)
{
    auto* layout = new QVBoxLayout(this);
    auto* title = new QLabel(QStringLiteral("Companies"));
    title->setStyleSheet(QStringLiteral("font-size: 22px; font-weight: bold;"));
    _error->setStyleSheet(QStringLiteral("color: #b91c1c;"));
    _error->setWordWrap(true);
    layout->addWidget(title);
    layout->addWidget(_error);
    layout->addWidget(_list);
    reload();
}

void CompanyManagerScreen::reload()
{
    _list->clear();
    _error->clear();
    try {
        _companies = RegistryDatabaseHelper::instance().getCompanies();
    } catch (const std::exception& e) {
        // A failed read leaves the old list in place, so it is emptied here to keep companies() in
        // step with the empty widget.
        _companies.clear();
        _error->setText(QString::fromStdString(e.what()));
        return;
    }
    for (const CompanyInfo& company : _companies)
        _list->addItem(company.companyName);
}
