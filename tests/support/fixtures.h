#pragma once
// A fresh program folder per test, holding a working database copied from the template.

#include "support/qt_printers.h"
#include "platform/db/connection.h"
#include "platform/files/paths.h"
#include "shared/database_lifecycle.h"
#include "shared/schema.h"
#include "shared/shared_variables.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace support {

// The template copied to a path of the caller's choosing.
inline QString copyTemplate(const QString& to)
{
    QFile::remove(to);
    if (!QFile::copy(files::assetPath(schema::kTemplateFile), to))
        throw std::runtime_error("cannot copy the template");
    QFile(to).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    return to;
}

// A test with its own program folder and fresh shared variables.
class FolderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        // A test that started the database and ended without its exit leaves no state behind.
        lifecycle::ResetLifecycle();
        files::setProgramFolder(dir.path());
        resetSharedVariables();
    }
    void TearDown() override
    {
        resetSharedVariables();
        files::setProgramFolder(QString());
    }
    QString path(const QString& name) const { return dir.path() + QChar('/') + name; }

    QTemporaryDir dir;
};

// A test with an open working database in Shared.MainConnection.
class DbTest : public FolderTest {
protected:
    void SetUp() override
    {
        FolderTest::SetUp();
        copyTemplate(path(schema::kWorkingFile));
        Shared.MainConnection = db::Connection::open(path(schema::kWorkingFile));
    }
    db::Connection& db() { return *Shared.MainConnection; }
};

} // namespace support
