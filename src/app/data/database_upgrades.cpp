#include "data/database_helper.h"

// Brings a company file of an older format to the current one, one version step at a time.
void DatabaseHelper::_onUpgrade(QSqlDatabase& /*db*/, int /*oldVersion*/, int /*newVersion*/)
{
}
