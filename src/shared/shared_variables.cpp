/*
 * Holds the single shared state object, resets it and hands out its main database connection.
 */
#include "shared/shared_variables.h"

SharedVariables Shared;

void resetSharedVariables()
{
    Shared = SharedVariables();
}

db::Connection& mainDb()
{
    if (!Shared.MainConnection || !Shared.MainConnection->isOpen())
        throw db::Error(QStringLiteral("База данных не открыта"));
    return *Shared.MainConnection;
}
