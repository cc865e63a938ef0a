#pragma once
// A test of the running program: the main frame opened as the splash opens it, with the help
// database and every real window registered, over the test's working database.

#include "platform/files/paths.h"
#include "shared/schema.h"
#include "shared/shared_variables.h"
#include "shell/program.h"
#include "shell/window_catalogue.h"
#include "support/fixtures.h"
#include "support/window_fixture.h"

#include <QCoreApplication>
#include <QEvent>

#include <gtest/gtest.h>

namespace support {

class ProgramTest : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        Shared.SecondConnection = db::Connection::open(files::assetPath(schema::kHelpFile));
        shell::registerProgramWindows();
        // Other tests may have put stand-ins under these names: the real windows again.
        registerRealWindows();
        // The frame's start may lay a fresh working database over the test's: data comes after.
        shell::openMainWindow();
        ASSERT_TRUE(shell::programFrame());
    }
    void TearDown() override
    {
        shell::closeProgram();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        DbTest::TearDown();
    }
};

} // namespace support
